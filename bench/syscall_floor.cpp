// The system calls kavronel must make, with no work between them: the listing read in blocks of
// 512 bytes, the module written in blocks of 512 bytes and standard output written once per
// print call. Its time is the least any run under those rules can take on this host.
//
// Usage: syscall_floor LISTING MODULE-BYTES STDOUT-BYTES PRINT-CALLS OUTPUT
// MODULE-BYTES and STDOUT-BYTES are files holding the bytes to write (the peer's results);
// they are read whole before the measured calls begin.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kBlock = 512;

std::string Contents(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
  return write(fd, bytes, count) == static_cast<ssize_t>(count);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t prints = 0;
  if (argc != 6 ||
      std::from_chars(argv[4], argv[4] + std::strlen(argv[4]), prints).ec != std::errc() ||
      prints == 0) {
    std::fputs("usage: syscall_floor LISTING MODULE-BYTES STDOUT-BYTES PRINT-CALLS OUTPUT\n",
               stderr);
    return 2;
  }
  const std::string module = Contents(argv[2]);
  const std::string shown = Contents(argv[3]);
  int listing = open(argv[1], O_RDONLY);
  int output = open(argv[5], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (listing < 0 || output < 0) return 1;

  char block[kBlock];
  while (read(listing, block, kBlock) > 0) {
  }
  for (std::size_t at = 0; at < module.size(); at += kBlock) {
    if (!WriteAll(output, module.data() + at, std::min(kBlock, module.size() - at))) return 1;
  }
  // The standard-output bytes cut into as many writes as there are print calls.
  for (std::size_t call = 0; call < prints; ++call) {
    std::size_t from = shown.size() * call / prints;
    std::size_t to = shown.size() * (call + 1) / prints;
    (void)WriteAll(STDOUT_FILENO, shown.data() + from, to - from);
  }
  return close(output) == 0 ? 0 : 1;
}
