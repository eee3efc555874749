// The key prompt on the Windows console, apart from the rest of the console so that its rules
// are tested.
#pragma once

#include <windows.h>

namespace kavronel::platform {

// Whether a key event ends the key prompt: a key pressed that is not a lone Shift, Ctrl, Alt or
// lock key.
bool IsPromptKey(bool keyDown, unsigned short virtualKey);
// The console input mode of the key prompt, from the mode found: no line editing, no echo, and
// processed input off so that Ctrl-C arrives as a key.
unsigned long KeyPromptMode(unsigned long found);

// The wait for the one key. Ctrl-C and Ctrl-Break end it as a key would, also where they come
// as console control events rather than keys: Windows raises Ctrl-Break as an event whatever
// the input mode, and Wine's console on a terminal does so for Ctrl-C too.
class KeyPromptWait {
 public:
  // Puts the wait's control handler ahead of the run's, which still gets every other event.
  KeyPromptWait();
  ~KeyPromptWait();
  KeyPromptWait(const KeyPromptWait&) = delete;
  KeyPromptWait& operator=(const KeyPromptWait&) = delete;

  // What the control handler does with an event: an interrupt key ends the wait and is handled
  // (true); the others are left to the next handler (false).
  static bool Control(DWORD event);
  // Until input, the console's input handle, gives a prompt key, or an interrupt key came since
  // the wait was made.
  void Wait(HANDLE input);
};

// Reads one key from the console input in the key prompt's mode, and puts the mode back.
void ReadPromptKey(HANDLE input);

}  // namespace kavronel::platform
