// The one way kavronel-exports reports a fault: what() is why, in words for the user, and the
// caller that catches it names the subject (the DLL, the library path, the output) before it.
#pragma once

#include <stdexcept>

namespace kavronel::exports {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kavronel::exports
