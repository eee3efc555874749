// The upper-case hex digits, indexed by their value: the failure location, the \xNN of a shown
// byte and kavronel-exports' hints and addresses all write hex this way.
#pragma once

namespace kavronel::platform {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace kavronel::platform
