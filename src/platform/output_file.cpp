// The -o file's decisions, the same on every host: the file a link names, never the input, a
// directory or a read-only file; a file that is not a regular one written straight; a regular
// one, or none, replaced whole through a temporary file beside it.
#include "platform/output_host.h"
#include "platform/path_files.h"

namespace kavronel::platform {

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  file_ = HostFile();
  if (temporary_.empty()) return;
  RemoveTemporary(temporary_);
  temporary_.clear();
}

HostError OutputFile::Open(const std::string& path, const FileIdentity& input,
                           OutputRefusal& refusal) {
  refusal = OutputRefusal::kNone;
  target_ = path;
  OutputTarget target;
  if (const HostError error = DescribeOutput(target_, target)) return error;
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
      const HostError error = OpenStraight(target_, file_);
      if (error != 0 && target.kind == FileKind::kPipe && MeansNoReader(error)) {
        refusal = OutputRefusal::kNoReader;
        return 0;
      }
      return error;
    }
  }
  replacing_ = true;
  return CreateTemporaryBeside(target_, target.kept, file_, temporary_);
}

HostError OutputFile::Write(std::string_view bytes) { return WriteOut(file_, bytes); }

HostError OutputFile::Finish() {
  if (const HostError error = FlushAndClose()) return error;
  return RenameIntoPlace();
}

HostError OutputFile::FlushAndClose() {
  if (replacing_) {
    if (const HostError error = FlushToDisk(file_)) return error;
  }
  return file_.Close();
}

HostError OutputFile::RenameIntoPlace() {
  if (!replacing_) return 0;
  if (const HostError error = RenameOver(temporary_, target_)) return error;
  temporary_.clear();
  return 0;
}

}  // namespace kavronel::platform
