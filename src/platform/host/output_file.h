// The -o file's decisions, the same on every host: the file a link names, never the input, a
// directory or a read-only file; a file that is not a regular one written straight; a regular
// one, or none, replaced whole through a temporary file beside it.
//
// The host (output_host.h) is a template parameter, as for DosFiles; the product's
// OutputFile<OutputHost> is made once, in output_file.cpp, and a test makes its own over a host
// whose calls it can make fail.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/host/output_host.h"
#include "platform/host/path_files.h"
#include "platform/host/system_error.h"

namespace kavronel::platform {

// Why a file cannot take the listing, told in plain words where the host's error would mislead.
enum class OutputRefusal { kNone, kInput, kDirectory, kReadOnly, kNoDirectory, kNoReader };

// Where a listing goes by name. Links are followed to the file they name. A file that is not a
// regular one (a device, a console, a FIFO with a reader) is written straight; a regular file,
// or none, is replaced through a temporary file beside it that is flushed to the disk and then
// renamed over it, keeping its permission bits. The temporary file goes on every failure and
// when the run is ended by SIGINT, SIGTERM, SIGHUP or a console event.
template <typename Host>
class OutputFile {
 public:
  explicit OutputFile(Host& host) : host_(host) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // input is the identity of the file being read, which is never the one written.
  SystemError Open(const std::string& path, const FileIdentity& input, OutputRefusal& refusal);
  // Whether the file is replaced through a temporary one (after Open, even when that failed).
  bool replacing() const { return replacing_; }
  SystemError Write(std::string_view bytes);
  // Flushed, closed, and renamed into place.
  SystemError Finish();
  // Finish in two steps, so that several files all reach the disk before any is renamed: the
  // bytes flushed to the disk and the file closed, then the replacement renamed into place.
  SystemError FlushAndClose();
  SystemError RenameIntoPlace();

 private:
  void Discard();

  Host& host_;
  OwnedHandle file_;
  bool replacing_ = false;
  std::string target_;
  std::string temporary_;
};

template <typename Host>
OutputFile<Host>::~OutputFile() {
  Discard();
}

template <typename Host>
void OutputFile<Host>::Discard() {
  file_ = OwnedHandle();
  if (temporary_.empty()) return;
  host_.RemoveTemporary(temporary_);
  temporary_.clear();
}

template <typename Host>
SystemError OutputFile<Host>::Open(const std::string& path, const FileIdentity& input,
                                   OutputRefusal& refusal) {
  refusal = OutputRefusal::kNone;
  target_ = path;
  OutputTarget target;
  if (const SystemError error = host_.DescribeOutput(target_, target)) return error;
  if (target.presence == OutputTarget::Presence::kNoDirectory) {
    refusal = OutputRefusal::kNoDirectory;
    return 0;
  }
  if (target.presence == OutputTarget::Presence::kExists) {
    if (target.identity == input)
      refusal = OutputRefusal::kInput;
    else if (target.kind == FileKind::kDirectory)
      refusal = OutputRefusal::kDirectory;
    else if (target.readOnly)
      refusal = OutputRefusal::kReadOnly;
    if (refusal != OutputRefusal::kNone) return 0;
    if (target.kind != FileKind::kRegular) {
      const SystemError error = host_.OpenStraight(target_, file_);
      if (error != 0 && target.kind == FileKind::kPipe && host_.MeansNoReader(error)) {
        refusal = OutputRefusal::kNoReader;
        return 0;
      }
      return error;
    }
  }
  replacing_ = true;
  return host_.CreateTemporaryBeside(target_, target.kept, file_, temporary_);
}

template <typename Host>
SystemError OutputFile<Host>::Write(std::string_view bytes) {
  return host_.WriteOut(file_, bytes);
}

template <typename Host>
SystemError OutputFile<Host>::Finish() {
  if (const SystemError error = FlushAndClose()) return error;
  return RenameIntoPlace();
}

template <typename Host>
SystemError OutputFile<Host>::FlushAndClose() {
  if (replacing_) {
    if (const SystemError error = host_.FlushToDisk(file_)) return error;
  }
  return host_.Close(file_);
}

template <typename Host>
SystemError OutputFile<Host>::RenameIntoPlace() {
  if (!replacing_) return 0;
  if (const SystemError error = host_.RenameOver(temporary_, target_)) return error;
  temporary_.clear();
  return 0;
}

extern template class OutputFile<OutputHost>;

}  // namespace kavronel::platform
