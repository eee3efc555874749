// The key prompt on a terminal: one key read with echo, line editing and the interrupt keys off,
// and the terminal's settings put back after it, also by a signal that ends or stops the run
// while it waits.
#pragma once

namespace kavronel::platform {

class GatheredOutput;

// Reads one key from the terminal on standard input. output is flushed again after every signal
// meanwhile: once continued after a stop, the screen that the shell drew over is repainted.
void ReadPromptKey(GatheredOutput& output);

// For the signal handlers, async-signal-safe; outside the prompt they do nothing. The settings
// found before the prompt, before the terminal is handed back:
void PutBackFoundSettings();
// and the prompt's own again once the run takes the terminal after a stop.
void TakePromptSettings();

}  // namespace kavronel::platform
