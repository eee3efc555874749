// Forced before each POSIX host source by check_posix_names.sh: the system headers are read once,
// then the names that Linux has and other POSIX systems (macOS, OpenBSD) lack are taken away, so
// the build shows that the host compiles without them.
#include <errno.h>
#include <signal.h>

#undef ENOMEDIUM
#undef EMEDIUMTYPE
#undef SIGRTMIN
#undef SIGRTMAX
#undef SIGPWR
#undef SIGSTKFLT
