// The library path kavronel-exports writes into the listing: its default, the check of one the
// user gives, and the ready name made from a DLL's file name.
#include "exports/library_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "exports/failure.h"

namespace kavronel::exports {
namespace {

// Why the library path is refused, or none when it is taken.
std::optional<std::string> LibraryPathFault(const std::string& path) {
  try {
    CheckLibraryPath(path);
    return std::nullopt;
  } catch (const Failure& fault) {
    return fault.what();
  }
}

TEST(LibraryPath, DefaultIsTheFileNameRaised) {
  EXPECT_EQ(DefaultLibraryPath("build/dlls/mathx.dll"), "MATHX.DLL");
  EXPECT_EQ(DefaultLibraryPath("C:\\Libs\\MathX.Dll"), "MATHX.DLL");
  EXPECT_EQ(DefaultLibraryPath("c:mathx.dll"), "MATHX.DLL");
  EXPECT_EQ(DefaultLibraryPath("\xE9t\xE9.dll"), "\xE9T\xE9.DLL");
}

TEST(LibraryPath, AcceptsWhatKavronelCanUseAndSaysWhyNot) {
  // A long part without a dot is cut, as kavronel cuts it.
  for (const char* good :
       {"MATHX.DLL", "C:\\LIBS\\MATHX.DLL", "c:/libs/mathx.dll", "A.DLL",
        "C:\\Program Files\\Vendor\\X.DLL", "D:MATHX.DLL", "C:\\LONGDIRECTORY\\LIBSSP-0.DLL"}) {
    EXPECT_EQ(LibraryPathFault(good), std::nullopt) << good;
  }
  const std::pair<const char*, const char*> bad[] = {
      {" MATHX.DLL", "begins with a blank"},
      {"\tMATHX.DLL", "begins with a blank"},
      {"MATHX.DLL ", "ends in a space"},
      {"MATH\rX.DLL", "control byte"},
      {"MATH,X.DLL", "comma"},
      {"MAT\"HX.DLL", "quotation mark"},
      {"A.DL", "shorter than 5"},
      {"MATHX", "no extension of exactly three"},
      {"MATHX.DL", "no extension of exactly three"},
      {"C:\\LIB.X\\MATHX", "no extension of exactly three"},
      // What the DOS name rules refuse, in their words, every rule broken once.
      {"D3DCOMPILER_42.DLL", "it has more than eight characters before a dot"},
      {"LIBSTDC++-6.DLL",
       "it has more than eight characters before a dot and holds '+', a character no DOS name "
       "can hold"},
      {"C:\\A[1]\\X|Y.DLL", "it holds '[', ']', '|', characters no DOS name can hold"},
      {"C:\\A.B.C\\MATHX.DLL", "it has a second dot in one part"},
      {"C:\\.LIBS\\MATHX.DLL", "it has a part that begins with a dot"},
      {"C:\\..\\MATHX.DLL", "it goes above the root with .."},
      {"MATHX.DLL\\*.DLL", "it has a wildcard (* or ?) in its file name"},
      // Found by the round trip once it ran DosFiles.
      {"d*\\my libs\\caf\x82.dll", "it has a wildcard (* or ?) in a directory"},
      {"C:\\LIB?\\MATHX.DLL", "it has a wildcard (* or ?) in a directory"},
      {"d:\\my libs\\\\af\x82.dll", "it has an empty directory"},
      {"C:/LIBS//MATHX.DLL", "it has an empty directory"},
      {"\\\\SERVER\\LIBS\\MATHX.DLL", "it has an empty directory"},
      {"C:\\.A\\..\\..\\B;.C.D\\E?.DLL",
       "it has a part that begins with a dot, goes above the root with .., has a second dot in "
       "one part, has a wildcard (* or ?) in its file name and holds ';', a character no DOS "
       "name can hold"},
      {"NUL.DLL", "names a device"},
      {"C:\\LIBS\\con.dll", "names a device"},
      {"KYBD:X.DLL", "names a device"},
      {"LPT1:X.DLL", "names a device"},
      {"PIPE:X.DLL", "names a device"},
      {"1:\\MATHX.DLL", "invalid drive"},
  };
  for (const auto& [path, why] : bad) {
    const std::optional<std::string> fault = LibraryPathFault(path);
    ASSERT_TRUE(fault) << path;
    EXPECT_NE(fault->find(why), std::string::npos) << path << ": " << *fault;
  }
  // The full name may be 129 characters at most.
  std::string deep = "C:";
  while (deep.size() < 130) deep += "\\ABCDEFGH";
  EXPECT_EQ(LibraryPathFault(deep + "\\X.DLL"),
            "it is longer than a full DOS name can be (129 characters)");
}

TEST(LibraryPath, ReadyNameIsEightThreeAndAVisualBasicModuleName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll", "LIBGCC_S.DLL"},
      {"libstdc++-6.dll", "LIBSTDC6.DLL"},
      {"libcrypto-3-x64.dll", "LIBCRYPT.DLL"},
      {"python311.dll", "PYTHON31.DLL"},
      {"C:\\Py\\_ctypes.pyd", "LIBRARY.DLL"},  // a leading underscore
      {"Lib.Ocx", "LIB.OCX"},
      {"a-b.c-d", "AB.DLL"},
      {"mathx.dl", "MATHX.DLL"},
      {"nodot", "NODOT.DLL"},
      {"\xE9t\xE9.dll", "T.DLL"},
      {"+++.dll", "LIBRARY.DLL"},
      {"7zip-x64.dll", "LIBRARY.DLL"},
      {"print.dll", "LIBRARY.DLL"},  // a reserved word
      {"con.dll", "LIBRARY.DLL"},
      {"aux-1.dll", "AUX1.DLL"},
      {"lpt-1.dll", "LIBRARY.DLL"},
      {"Com9.dll", "LIBRARY.DLL"},
  };
  for (const auto& [file, ready] : cases) {
    EXPECT_EQ(ReadyLibraryPath(file), ready) << file;
    EXPECT_EQ(LibraryPathFault(ready), std::nullopt) << ready;
  }
}

}  // namespace
}  // namespace kavronel::exports
