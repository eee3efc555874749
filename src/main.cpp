#include "generator/export_conversion.h"
#include "platform/host.h"
#include "runtime/frame.h"

namespace {

int Convert(kavronel::platform::Dos& dos, kavronel::platform::Video& video,
            kavronel::platform::Console& console) {
  kavronel::runtime::Frame frame(dos, video, console);
  kavronel::generator::ExportConversion conversion(frame.services());
  return frame.Run(conversion);
}

}  // namespace

int main() { return kavronel::platform::RunOnHost(Convert); }
