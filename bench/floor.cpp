// The conversion as a plain C++ program would do it for well-formed listings (no commas, quotes,
// tabs or control codes), under the same input and output rules as kavronel: the listing read and
// the module written in blocks of 512 bytes, standard output written 64 KiB at a time. It gives
// the same module and standard output as kavronel and the awk peer; its time is the least the work
// itself takes here, the limit kavronel is measured against.
//
// Usage: KAVRONEL_DRIVE_C=DIR floor
// Reads DIR/Temp/Temp.EXP and writes the module where its second line names it, under DIR.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kStreamBlock = 64 * 1024;
constexpr int kWidth = 80;
constexpr int kZone = 14;

void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Bytes gathered and written out in blocks of a fixed size.
class BlockWriter {
 public:
  BlockWriter(int fd, std::size_t block) : fd_(fd), block_(block) { bytes_.reserve(2 * block); }
  ~BlockWriter() { WriteAll(fd_, bytes_.data(), bytes_.size()); }
  void Add(std::string_view text) {
    bytes_.append(text);
    if (bytes_.size() < block_) return;
    const std::size_t whole = bytes_.size() / block_ * block_;
    WriteAll(fd_, bytes_.data(), whole);
    bytes_.erase(0, whole);
  }

 private:
  int fd_;
  std::size_t block_;
  std::string bytes_;
};

// The listing line by line (CR LF ends), read 512 bytes at a time.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  bool Next(std::string& line) {
    line.clear();
    while (true) {
      if (position_ == valid_) {
        const ssize_t count = read(fd_, buffer_, kBlock);
        if (count <= 0) return !line.empty();
        valid_ = static_cast<std::size_t>(count);
        position_ = 0;
      }
      if (afterReturn_ && buffer_[position_] == '\n') ++position_;
      afterReturn_ = false;
      const char* start = buffer_ + position_;
      const std::size_t left = valid_ - position_;
      if (const void* found = std::memchr(start, '\r', left)) {
        const char* cr = static_cast<const char*>(found);
        line.append(start, cr);
        position_ += static_cast<std::size_t>(cr - start) + 1;
        afterReturn_ = true;
        return true;
      }
      line.append(start, left);
      position_ = valid_;
    }
  }

 private:
  int fd_;
  char buffer_[kBlock];
  std::size_t position_ = 0;
  std::size_t valid_ = 0;
  bool afterReturn_ = false;
};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Stream output in 14-column zones on an 80-column line, as the console lays it out.
class Zones {
 public:
  explicit Zones(BlockWriter& out) : out_(out) {}
  void Show(std::string_view text) {
    if (!Fits(text.size()) && column_ > 0) NewLine();
    out_.Add(text);
    column_ = (column_ + static_cast<int>(text.size())) % 256;
  }
  void ShowInZone(std::string_view text) {
    Show(text);
    const int pad = kZone - column_ % kZone;
    if (Fits(static_cast<std::size_t>(pad + kZone))) {
      out_.Add(std::string_view("              ", static_cast<std::size_t>(pad)));
      column_ += pad;
    } else if (column_ > 0) {
      NewLine();
    }
  }
  void NewLine() {
    out_.Add("\r\n");
    column_ = 0;
  }

 private:
  bool Fits(std::size_t n) const {
    return n <= 255 && column_ <= kWidth && static_cast<std::size_t>(kWidth - column_) >= n;
  }
  BlockWriter& out_;
  int column_ = 0;
};

}  // namespace

int main() {
  const char* driveVariable = std::getenv("KAVRONEL_DRIVE_C");
  const std::string drive = driveVariable != nullptr ? driveVariable : ".";
  const int listing = open((drive + "/Temp/Temp.EXP").c_str(), O_RDONLY);
  if (listing < 0) return 1;
  LineReader lines(listing);
  BlockWriter stream(STDOUT_FILENO, kStreamBlock);
  Zones zones(stream);

  std::string line;
  if (!lines.Next(line) || !lines.Next(line)) return 1;
  const std::string library(Trimmed(line).substr(13));
  const std::string modulePath = library.substr(0, library.size() - 3) + "BAS";
  const std::string moduleName = modulePath.substr(0, modulePath.size() - 4);
  do {
    if (!lines.Next(line)) return 1;
  } while (line.find("hint") == std::string::npos);
  lines.Next(line);
  zones.Show(modulePath);
  zones.Show(" = ");
  zones.Show(moduleName);
  zones.NewLine();

  std::string hostPath = modulePath.substr(2);
  for (char& byte : hostPath) {
    if (byte == '\\') byte = '/';
  }
  const int moduleFd =
      open((drive + hostPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (moduleFd < 0) return 1;
  {
    BlockWriter module(moduleFd, kBlock);
    module.Add("Attribute VB_Name = \"" + moduleName + "\"\r\n");
    const std::string tail = " Lib \"" + library + "\" (ByVal X)\r\n";
    while (true) {
      if (!lines.Next(line)) break;
      const std::string_view item = Trimmed(line);
      if (item.empty()) break;
      // The third space-separated word.
      std::size_t start = 0;
      for (int word = 1; word < 3 && start != std::string_view::npos; ++word) {
        start = item.find(' ', start);
        if (start != std::string_view::npos) start = item.find_first_not_of(' ', start);
      }
      std::string_view name;
      if (start != std::string_view::npos) name = item.substr(start, item.find(' ', start) - start);
      module.Add("Declare Sub ");
      module.Add(name);
      module.Add(tail);
      zones.ShowInZone(name);
      if (name.empty()) break;
    }
  }
  close(moduleFd);
  close(listing);
  return 0;
}
