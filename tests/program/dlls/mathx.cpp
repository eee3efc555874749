// The exports the tests of kavronel-exports expect in the DLLs built from this file; the .def
// files name them, the 32-bit one with the @N that stdcall adds.
extern "C" {
int AddNumbers(int a, int b) { return a + b; }
int MulNumbers(int a, int b) { return a * b; }
int Hidden(void) { return 7; }
int Table[4] = {1, 2, 3, 4};
int _Underscore(void) { return 0; }
int Open(void) { return 0; }
int Value(void) { return 1; }
int VALUE(void) { return 2; }
int Get$Text(void) { return 3; }
int __stdcall Stdcall(int a, int b) { return a - b; }
int LongNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameNameName(
    void) {
  return 4;
}
}
int Twice(int x) { return 2 * x; }
