#include "platform/host/standard_output.h"

#include <windows.h>

#include <mutex>
#include <string_view>

#include "platform/host/windows/file_status.h"
#include "platform/host/windows/write_all.h"

namespace kavronel::platform {
namespace {

// The console's control handler runs on a thread of its own: the lock keeps it from meeting a
// write of the held bytes half done, and the end of the run from freeing them under it.
std::mutex gLock;

}  // namespace

HostHandle StandardOutput::Handle() {
  return reinterpret_cast<HostHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

OutputFound StandardOutput::FindOutput(HostHandle output) {
  DWORD mode = 0;
  OutputFound found;
  found.terminal = GetConsoleMode(reinterpret_cast<HANDLE>(output), &mode) != FALSE;
  found.drawnByCalls = found.terminal;
  found.regularFile =
      !found.terminal && GetFileType(reinterpret_cast<HANDLE>(output)) == FILE_TYPE_DISK;
  if (!found.terminal)
    found.identity = DiskIdentity(reinterpret_cast<HANDLE>(output), found.volumeKnown);
  return found;
}

void StandardOutput::WriteOutput(HostHandle output, const char* bytes, std::size_t count) {
  // A failed write (a closed pipe among them) is ignored.
  WriteAll(reinterpret_cast<HANDLE>(output), std::string_view(bytes, count));
}

void StandardOutput::StartHeldWrite(bool /*regularFile*/) { gLock.lock(); }

void StandardOutput::EndHeldWrite(bool /*regularFile*/) { gLock.unlock(); }

bool StandardOutput::EnterLastFlush() {
  gLock.lock();
  return true;
}

void StandardOutput::LeaveLastFlush() { gLock.unlock(); }

}  // namespace kavronel::platform
