// The declaration modules kavronel-exports writes for today's Visual Basic in place of the
// listing: which exports they declare and which they leave out, at most kDeclarationsPerModule
// to a module, and the notes for standard error in the modules' terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exports/declaration.h"
#include "exports/export_table.h"
#include "exports/module_name.h"
#include "exports/procedure_names.h"

namespace kavronel::exports {

// Visual Basic's table of DLL declarations holds about 1,500 in a module.
inline constexpr std::size_t kDeclarationsPerModule = 1000;

class ModuleSet {
 public:
  // The modules of the export table read from a DLL's bytes, each name classified as the reader
  // checks it.
  ModuleSet(std::span<const std::uint8_t> dll, const Dialect& dialect);
  // The same for a table held whole, as a test gives it.
  ModuleSet(ExportTable table, const Dialect& dialect);
  // The names refer to the set by where it is.
  ModuleSet(const ModuleSet&) = delete;
  ModuleSet& operator=(const ModuleSet&) = delete;

  // How many modules the declarations fill.
  std::size_t files() const;
  std::size_t declarations() const { return named_.size() + byOrdinal_.size(); }
  // Names the modules from stem, and the procedures; before Write, ModuleName and Notes.
  void NameModules(std::string_view stem);
  std::string ModuleName(std::size_t file) const { return modules_->NameOf(file); }

  // The bytes of the module in file (from 0), every line ended by CR LF, handed to write in
  // blocks; library is the path each declaration's Lib quotes.
  void Write(std::size_t file, std::string_view library,
             const std::function<void(std::string_view)>& write) const;

  // The notes, one line each without a line end; the summary last.
  std::vector<std::string> Notes() const;

 private:
  class Classifier;
  void Settle(Classifier& classifier);
  DeclaredExport Declared(std::size_t declaration) const;
  Parameters ParametersOf(const DeclaredExport& entry) const;

  ExportTable table_;
  const Dialect* dialect_;
  // The declarations' exports: the names, read in place, then the ordinals of those by ordinal
  // only.
  std::vector<std::string_view> named_;
  std::vector<std::uint64_t> byOrdinal_;
  std::vector<bool> identifiers_;  // whether each declaration's export name is an identifier
  std::optional<ModuleNames> modules_;
  std::optional<ProcedureNames> names_;
  std::vector<std::string> leftOutNotes_;
  std::size_t dataExports_ = 0;
  std::size_t leftOut_ = 0;  // other than data
};

}  // namespace kavronel::exports
