// The failure reports in what a run wrote: CR LF, the text, " in module KAVRONEL at address ",
// the code base and the position as four upper-case hexadecimal digits each, CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavronel::support {

struct Report {
  std::string text;
  std::string codeBase;
  std::string position;
  std::size_t begin = 0;  // where its bytes start (the CR LF before the text)
  std::size_t end = 0;    // and where they end, after the closing CR LF
};

inline bool IsHex4(std::string_view digits) {
  if (digits.size() != 4) return false;
  for (char digit : digits) {
    if (!((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'))) return false;
  }
  return true;
}

// The reports in bytes, in order: each a whole line, text and location as above.
inline std::vector<Report> ReportsIn(std::string_view bytes) {
  constexpr std::string_view kMiddle = " in module KAVRONEL at address ";
  std::vector<Report> reports;
  for (std::size_t at = bytes.find(kMiddle); at != std::string_view::npos;
       at = bytes.find(kMiddle, at + 1)) {
    const std::size_t start = bytes.rfind("\r\n", at);
    const std::string_view location = bytes.substr(at + kMiddle.size());
    if (start == std::string_view::npos || location.size() < 11 || location[4] != ':' ||
        location.substr(9, 2) != "\r\n" || !IsHex4(location.substr(0, 4)) ||
        !IsHex4(location.substr(5, 4))) {
      continue;
    }
    reports.push_back({std::string(bytes.substr(start + 2, at - start - 2)),
                       std::string(location.substr(0, 4)), std::string(location.substr(5, 4)),
                       start, at + kMiddle.size() + 11});
  }
  return reports;
}

// A screen row that shows the report of text.
inline bool ShowsReport(std::string_view row, std::string_view text) {
  const std::vector<Report> reports = ReportsIn("\r\n" + std::string(row) + "\r\n");
  return reports.size() == 1 && reports[0].text == text;
}

}  // namespace kavronel::support
