#include "exports/declaration.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kavronel::exports {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBreak = " _\r\n";
constexpr std::size_t kBreakMark = 2;  // " _", before the line end

constexpr std::string_view kLib = "Lib \"";
constexpr std::string_view kAlias = "Alias \"";
constexpr std::string_view kQuote = "\"";

// A clause on a line of its own, followed by a break.
bool FitsAlone(std::size_t clause) { return clause + kBreakMark <= kLongestLine; }

void PutParameter(std::string& out, std::uint64_t number, bool last) {
  out += "ByVal a";
  out += std::to_string(number);
  out += " As Long";
  out += last ? ')' : ',';
}

}  // namespace

bool LibraryFits(std::string_view library) {
  return FitsAlone(kLib.size() + library.size() + kQuote.size());
}

bool AliasFits(std::string_view alias) {
  return FitsAlone(kAlias.size() + alias.size() + kQuote.size());
}

DeclarationWriter::DeclarationWriter(const Dialect& dialect, std::string_view library)
    : dialect_(dialect),
      library_(library),
      middle_(" " + std::string(kLib) + library_ + std::string(kQuote) + " " + std::string(kAlias)),
      placeholderEnd_(std::string(kQuote) + " (" + std::string(dialect.placeholder) + ")" +
                      std::string(kLineEnd)) {}

char* DeclarationWriter::Put(char* out, std::string_view name, std::string_view alias,
                             Parameters parameters) const {
  // The usual declaration, with its placeholder on one line, in five pieces.
  if (parameters.placeholder && dialect_.opening.size() + name.size() + middle_.size() +
                                        alias.size() + placeholderEnd_.size() <=
                                    kLongestLine + kLineEnd.size()) {
    for (const std::string_view piece : {dialect_.opening, name, std::string_view(middle_), alias,
                                         std::string_view(placeholderEnd_)}) {
      out = std::copy(piece.begin(), piece.end(), out);
    }
    return out;
  }
  std::string laidOut;
  PutLaidOut(laidOut, name, alias, parameters);
  return std::copy(laidOut.begin(), laidOut.end(), out);
}

void DeclarationWriter::PutLaidOut(std::string& out, std::string_view name, std::string_view alias,
                                   Parameters parameters) const {
  const Dialect& dialect = dialect_;
  const std::string_view library = library_;
  const std::size_t start = out.size();
  out += dialect.opening;
  out += name;
  out += middle_;
  out += alias;
  out += kQuote;
  out += " (";
  if (parameters.placeholder) {
    out += dialect.placeholder;
    out += ')';
  } else {
    if (parameters.longs == 0) out += ')';
    for (std::uint64_t k = 1; k <= parameters.longs; ++k) {
      if (k != 1) out += ' ';
      PutParameter(out, k, k == parameters.longs);
    }
  }
  if (out.size() - start <= kLongestLine) {
    out += kLineEnd;
    return;
  }
  // Too long for one line: the clauses and parameters, as many to a line as fit, each space
  // between them a place for a break. With the name, the library and the Alias each fitting a
  // line and at most 60 parameters, that is a few lines, far from the 24 breaks a declaration may
  // have.
  const std::string logical = out.substr(start);
  out.resize(start);
  std::vector<std::string_view> pieces;
  const std::string_view text = logical;
  const std::size_t lib = dialect.opening.size() + name.size() + 1;
  const std::size_t aliasAt = lib + kLib.size() + library.size() + kQuote.size() + 1;
  const std::size_t parametersAt = aliasAt + kAlias.size() + alias.size() + kQuote.size() + 1;
  pieces.push_back(text.substr(0, lib - 1));
  pieces.push_back(text.substr(lib, aliasAt - 1 - lib));
  pieces.push_back(text.substr(aliasAt, parametersAt - 1 - aliasAt));
  for (std::size_t at = parametersAt; at < text.size();) {
    const std::size_t comma = text.find(", ", at);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma + 1;
    pieces.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::size_t line = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    const std::size_t room = last ? kLongestLine : kLongestLine - kBreakMark;
    if (i != 0 && line + 1 + pieces[i].size() > room) {
      out += kBreak;
      line = 0;
    } else if (i != 0) {
      out += ' ';
      ++line;
    }
    out += pieces[i];
    line += pieces[i].size();
  }
  out += kLineEnd;
}

}  // namespace kavronel::exports
