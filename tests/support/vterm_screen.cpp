#include "support/vterm_screen.h"

#include <vterm.h>

#include <cstdint>

namespace kavronel::support {
namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    static_cast<VtermScreen::Events*>(user)->cursorVisible = value->boolean != 0;
  }
  return 1;
}

int OnBell(void* user) {
  ++static_cast<VtermScreen::Events*>(user)->bells;
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = OnTermProp,
    .bell = OnBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

VtermScreen::VtermScreen(int columns, int rows)
    : terminal_(vterm_new(rows, columns)), screen_(nullptr), columns_(columns) {
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &events_);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(terminal_); }

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(terminal_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    // The second cell of a wide character holds none of its own.
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(text, cell.chars[i]);
    }
  }
  return text;
}

std::string VtermScreen::TrimmedRowText(int row) const {
  std::string text = RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

platform::ScreenPosition VtermScreen::CursorPosition() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return {position.row + 1, position.col};
}

}  // namespace kavronel::support
