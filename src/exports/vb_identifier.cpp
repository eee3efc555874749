#include "exports/vb_identifier.h"

#include <algorithm>
#include <string>

namespace kavronel::exports {
namespace {

// The words Visual Basic for Applications reserves, in upper case. Words it only gives a meaning
// in one place (Alias, Lib, PtrSafe, Binary...) can still name a procedure.
constexpr std::string_view kReservedWords[] = {
    "ADDRESSOF", "AND",     "ANY",      "AS",        "BOOLEAN",    "BYREF",      "BYTE",
    "BYVAL",     "CALL",    "CASE",     "CBOOL",     "CBYTE",      "CCUR",       "CDATE",
    "CDBL",      "CDEC",    "CINT",     "CLNG",      "CLNGLNG",    "CLNGPTR",    "CLOSE",
    "CONST",     "CSNG",    "CSTR",     "CURRENCY",  "CVAR",       "CVERR",      "DATE",
    "DECIMAL",   "DECLARE", "DEFBOOL",  "DEFBYTE",   "DEFCUR",     "DEFDATE",    "DEFDBL",
    "DEFDEC",    "DEFINT",  "DEFLNG",   "DEFLNGLNG", "DEFLNGPTR",  "DEFOBJ",     "DEFSNG",
    "DEFSTR",    "DEFVAR",  "DIM",      "DO",        "DOUBLE",     "EACH",       "ELSE",
    "ELSEIF",    "EMPTY",   "END",      "ENDIF",     "ENUM",       "EQV",        "ERASE",
    "ERROR",     "EVENT",   "EXIT",     "FALSE",     "FOR",        "FRIEND",     "FUNCTION",
    "GET",       "GLOBAL",  "GOSUB",    "GOTO",      "IF",         "IMP",        "IMPLEMENTS",
    "IN",        "INPUT",   "INTEGER",  "IS",        "LET",        "LIKE",       "LINE",
    "LOCK",      "LONG",    "LONGLONG", "LONGPTR",   "LOOP",       "LSET",       "ME",
    "MOD",       "NAME",    "NEW",      "NEXT",      "NOT",        "NOTHING",    "NULL",
    "ON",        "OPEN",    "OPTION",   "OPTIONAL",  "OR",         "PARAMARRAY", "PRESERVE",
    "PRINT",     "PRIVATE", "PROPERTY", "PUBLIC",    "PUT",        "RAISEEVENT", "REDIM",
    "REM",       "RESUME",  "RETURN",   "RSET",      "SEEK",       "SELECT",     "SET",
    "SINGLE",    "STATIC",  "STEP",     "STOP",      "STRING",     "SUB",        "THEN",
    "TO",        "TRUE",    "TYPE",     "TYPEOF",    "UNLOCK",     "UNTIL",      "VARIANT",
    "WEND",      "WHILE",   "WIDTH",    "WITH",      "WITHEVENTS", "WRITE",      "XOR",
};

bool IsLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}
bool IsDigit(char character) { return character >= '0' && character <= '9'; }

bool IsReserved(std::string_view name) {
  std::string raised(name);
  for (char& character : raised) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return std::find(std::begin(kReservedWords), std::end(kReservedWords), raised) !=
         std::end(kReservedWords);
}

}  // namespace

bool IsVbIdentifier(std::string_view name) {
  constexpr std::size_t kLongestName = 255;
  if (name.empty() || name.size() > kLongestName || !IsLetter(name.front())) return false;
  for (char character : name) {
    if (!IsLetter(character) && !IsDigit(character) && character != '_') return false;
  }
  return !IsReserved(name);
}

}  // namespace kavronel::exports
