// A program's arguments as the host gives them, kept as UTF-8 text on Windows (taken from the
// UTF-16 command line, so that no code page mapping touches them) and as bytes on POSIX.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronel::platform {

// The arguments after the program's own name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether a lone argument is the host's own way to ask a console program for help: "/?" on
// Windows; none on POSIX, where "/?" is a file name like any other.
bool AsksHostHelp(std::string_view argument);

// An argument as a DOS name: on Windows its form in the OEM code page, with no best fit; on POSIX
// its bytes as they are. None when a character has no such form; refused is then that
// character, as the argument spells it.
std::optional<std::string> DosNameOf(std::string_view argument, std::string& refused);

// A DOS name as text of the arguments' kind, so that a message shows it as it was typed: its
// characters in UTF-8 on Windows, its bytes on POSIX.
std::string ArgumentTextOf(std::string_view dosName);

// An argument as a Declare statement's library path: on Windows its form in the ANSI code page,
// with no best fit; on POSIX, where no code page is known, its bytes when they are ASCII. None
// otherwise, refused being the first character without a form.
std::optional<std::string> LibraryNameOf(std::string_view argument, std::string& refused);

}  // namespace kavronel::platform
