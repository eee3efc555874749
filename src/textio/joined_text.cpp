#include "textio/joined_text.h"

#include "textio/run_time_error.h"

namespace kavronel::textio {

void JoinedText::Claim() const {
  if (length_ > kMaxTextLength || length_ > space_.Capacity() - space_.Used()) {
    // Which limit the first part that does not fit meets.
    const std::size_t left = space_.Capacity() - space_.Used();
    std::size_t length = 0;
    for (std::string_view part : Parts()) {
      if (part.size() > kMaxTextLength - length) RaiseError(kIllegalFunctionCall);
      if (part.size() > left - length) RaiseError(kOutOfStringSpace);
      length += part.size();
    }
  }
  space_.Claim(length_);
}

}  // namespace kavronel::textio
