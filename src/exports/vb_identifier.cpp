#include "exports/vb_identifier.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kavronel::exports {
namespace {

// The identifiers Visual Basic for Applications reserves, in upper case and sorted: the
// statement, marker and operator keywords, the special forms, the reserved names, types and
// literals, and those kept for the implementation (Attribute, CDecl, LineInput, the VB_
// attribute names). Words it only gives a meaning in one place (Alias, Lib, PtrSafe, Binary...)
// can still name a procedure.
constexpr std::string_view kReservedWords[] = {
    "ABS",
    "ADDRESSOF",
    "AND",
    "ANY",
    "ARRAY",
    "AS",
    "ATTRIBUTE",
    "BOOLEAN",
    "BYREF",
    "BYTE",
    "BYVAL",
    "CALL",
    "CASE",
    "CBOOL",
    "CBYTE",
    "CCUR",
    "CDATE",
    "CDBL",
    "CDEC",
    "CDECL",
    "CINT",
    "CIRCLE",
    "CLNG",
    "CLNGLNG",
    "CLNGPTR",
    "CLOSE",
    "CONST",
    "CSNG",
    "CSTR",
    "CURRENCY",
    "CVAR",
    "CVERR",
    "DATE",
    "DEBUG",
    "DECIMAL",
    "DECLARE",
    "DEFBOOL",
    "DEFBYTE",
    "DEFCUR",
    "DEFDATE",
    "DEFDBL",
    "DEFDEC",
    "DEFINT",
    "DEFLNG",
    "DEFLNGLNG",
    "DEFLNGPTR",
    "DEFOBJ",
    "DEFSNG",
    "DEFSTR",
    "DEFVAR",
    "DIM",
    "DO",
    "DOEVENTS",
    "DOUBLE",
    "EACH",
    "ELSE",
    "ELSEIF",
    "EMPTY",
    "END",
    "ENDIF",
    "ENUM",
    "EQV",
    "ERASE",
    "ERROR",
    "EVENT",
    "EXIT",
    "FALSE",
    "FIX",
    "FOR",
    "FRIEND",
    "FUNCTION",
    "GET",
    "GLOBAL",
    "GOSUB",
    "GOTO",
    "IF",
    "IMP",
    "IMPLEMENTS",
    "IN",
    "INPUT",
    "INPUTB",
    "INT",
    "INTEGER",
    "IS",
    "LBOUND",
    "LEN",
    "LENB",
    "LET",
    "LIKE",
    "LINE",
    "LINEINPUT",
    "LOCK",
    "LONG",
    "LONGLONG",
    "LONGPTR",
    "LOOP",
    "LSET",
    "ME",
    "MOD",
    "NAME",
    "NEW",
    "NEXT",
    "NOT",
    "NOTHING",
    "NULL",
    "ON",
    "OPEN",
    "OPTION",
    "OPTIONAL",
    "OR",
    "PARAMARRAY",
    "PRESERVE",
    "PRINT",
    "PRIVATE",
    "PROPERTY",
    "PSET",
    "PUBLIC",
    "PUT",
    "RAISEEVENT",
    "REDIM",
    "REM",
    "RESUME",
    "RETURN",
    "RSET",
    "SCALE",
    "SEEK",
    "SELECT",
    "SET",
    "SGN",
    "SHARED",
    "SINGLE",
    "SPC",
    "STATIC",
    "STEP",
    "STOP",
    "STRING",
    "SUB",
    "TAB",
    "THEN",
    "TO",
    "TRUE",
    "TYPE",
    "TYPEOF",
    "UBOUND",
    "UNLOCK",
    "UNTIL",
    "VARIANT",
    "VB_BASE",
    "VB_CONTROL",
    "VB_CREATABLE",
    "VB_CUSTOMIZABLE",
    "VB_DESCRIPTION",
    "VB_EXPOSED",
    "VB_EXT_KEY",
    "VB_GLOBALNAMESPACE",
    "VB_HELPID",
    "VB_INVOKE_FUNC",
    "VB_INVOKE_PROPERTY",
    "VB_INVOKE_PROPERTYPUT",
    "VB_INVOKE_PROPERTYPUTREF",
    "VB_MEMBERFLAGS",
    "VB_NAME",
    "VB_PREDECLAREDID",
    "VB_PROCDATA",
    "VB_TEMPLATEDERIVED",
    "VB_USERMEMID",
    "VB_VARDESCRIPTION",
    "VB_VARHELPID",
    "VB_VARMEMBERFLAGS",
    "VB_VARPROCDATA",
    "VB_VARUSERMEMID",
    "WEND",
    "WHILE",
    "WIDTH",
    "WITH",
    "WITHEVENTS",
    "WRITE",
    "XOR",
};
constexpr std::size_t kLongestReserved = 24;  // VB_INVOKE_PROPERTYPUTREF

static_assert(std::is_sorted(std::begin(kReservedWords), std::end(kReservedWords)));

// For each length, a bit for each letter that a reserved word of that length begins with: most
// names are settled by it without a search.
constexpr auto kReservedStarts = [] {
  std::array<std::uint32_t, kLongestReserved + 1> starts{};
  for (const std::string_view word : kReservedWords) starts[word.size()] |= 1U << (word[0] - 'A');
  return starts;
}();

char Raised(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

constexpr bool IsLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// The bytes an identifier is made of after its first letter, by a table: most names are long.
constexpr auto kWordBytes = [] {
  std::array<bool, 256> word{};
  for (int byte = 0; byte < 256; ++byte) {
    word[byte] = IsLetter(static_cast<char>(byte)) || (byte >= '0' && byte <= '9') || byte == '_';
  }
  return word;
}();

// For a name that begins with a letter.
bool IsReserved(std::string_view name) {
  if (name.size() > kLongestReserved) return false;
  if ((kReservedStarts[name.size()] >> (Raised(name.front()) - 'A') & 1) == 0) return false;
  std::array<char, kLongestReserved> raised{};
  std::transform(name.begin(), name.end(), raised.begin(), Raised);
  return std::binary_search(std::begin(kReservedWords), std::end(kReservedWords),
                            std::string_view(raised.data(), name.size()));
}

}  // namespace

bool IsVbIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kLongestVbName || !IsLetter(name.front())) return false;
  for (const char character : name) {
    if (!kWordBytes[static_cast<unsigned char>(character)]) return false;
  }
  return !IsReserved(name);
}

bool IsVbReservedWord(std::string_view name) { return IsReserved(name); }

}  // namespace kavronel::exports
