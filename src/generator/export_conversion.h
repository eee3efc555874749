// The conversion of the export listing into a Visual Basic declaration module.
#pragma once

#include <cstdint>

#include "generator/services.h"
#include "runtime/conversion.h"
#include "runtime/service_calls.h"
#include "textio/text.h"

namespace kavronel::generator {

// The variables of the conversion; they live for the whole run.
struct ConversionVariables {
  explicit ConversionVariables(textio::StringSpace& space)
      : lineText(space),
        modulePath(space),
        libraryPath(space),
        moduleName(space),
        collectedText(space),
        scratch(space) {}
  textio::Text lineText;
  textio::Text modulePath;
  textio::Text libraryPath;
  textio::Text moduleName;
  long fieldCount = 0;
  textio::Text collectedText;
  textio::CharacterCell currentChar;
  textio::CharacterCell previousChar;
  textio::Text scratch;  // the items read and ignored
};

class ExportConversion final : public runtime::Conversion {
 public:
  explicit ExportConversion(const runtime::ConversionServices& services);

  void ClearVariables() override;
  void Enter() override;
  std::uint16_t CodeBase() const override;

 private:
  void ExportPass();

  Services services_;
  ConversionVariables variables_;
};

}  // namespace kavronel::generator
