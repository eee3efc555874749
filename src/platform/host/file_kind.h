// What kind of file a host handle or path reaches, for every file service of the platform.
#pragma once

namespace kavronel::platform {

// kTerminal, a terminal or a console, is told from another device only where a caller asks.
enum class FileKind { kRegular, kDirectory, kDevice, kTerminal, kPipe };

}  // namespace kavronel::platform
