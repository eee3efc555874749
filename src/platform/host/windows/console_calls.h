// The calls a console painter makes on the screen buffer, in the buffer's own coordinates: the
// console API itself on the host, a fake of it in tests (a console cannot be had under Wine
// without a terminal).
#pragma once

#include <windows.h>

namespace kavronel::platform {

class ConsoleCalls {
 public:
  virtual BOOL WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) = 0;
  virtual BOOL Scroll(const SMALL_RECT& moved, const SMALL_RECT& clip, COORD to,
                      const CHAR_INFO& fill) = 0;
  virtual BOOL SetCursorPosition(COORD position) = 0;
  virtual BOOL SetCursorInfo(const CONSOLE_CURSOR_INFO& shape) = 0;
  virtual void Bell() = 0;

 protected:
  ~ConsoleCalls() = default;
};

// The console API on a screen buffer.
class Win32ConsoleCalls final : public ConsoleCalls {
 public:
  explicit Win32ConsoleCalls(HANDLE console) : console_(console) {}

  BOOL WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    return WriteConsoleOutputW(console_, cells, size, COORD{0, 0}, &region);
  }
  BOOL Scroll(const SMALL_RECT& moved, const SMALL_RECT& clip, COORD to,
              const CHAR_INFO& fill) override {
    return ScrollConsoleScreenBuffer(console_, &moved, &clip, to, &fill);
  }
  BOOL SetCursorPosition(COORD position) override {
    return SetConsoleCursorPosition(console_, position);
  }
  BOOL SetCursorInfo(const CONSOLE_CURSOR_INFO& shape) override {
    return SetConsoleCursorInfo(console_, &shape);
  }
  void Bell() override {
    DWORD written = 0;
    WriteConsoleW(console_, L"\a", 1, &written, nullptr);
  }

 private:
  HANDLE console_;
};

}  // namespace kavronel::platform
