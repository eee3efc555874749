// The key prompt's rules on the Windows console, apart from the console so that they are tested.
#pragma once

namespace kavronel::platform {

// Whether a key event ends the key prompt: a key pressed that is not a lone Shift, Ctrl, Alt or
// lock key.
bool IsPromptKey(bool keyDown, unsigned short virtualKey);
// The console input mode of the key prompt, from the mode found: no line editing, no echo, and
// processed input off so that Ctrl-C and Ctrl-Break arrive as keys.
unsigned long KeyPromptMode(unsigned long found);

}  // namespace kavronel::platform
