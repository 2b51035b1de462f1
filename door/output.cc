#include "door/output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "door/kit_state.h"
#include "door/line.h"

namespace door_internal {

void put_char(char c) {
  if (c == '\n') {
    emit("\n\r");
  } else {
    emit(std::string_view(&c, 1));
  }
}

void put_text(std::string_view text) {
  // The text between its line ends goes out as it is, in runs.
  size_t line_end;
  while ((line_end = text.find('\n')) != std::string_view::npos) {
    emit(text.substr(0, line_end));
    emit("\n\r");
    text.remove_prefix(line_end + 1);
  }
  emit(text);
}

void go_to(int column, int row) {
  if (!kit.caller.ansi) {
    return;
  }
  char position[24];
  std::snprintf(position, sizeof position, "\033[%d;%dH", std::clamp(row, 1, kit.screen.rows()),
                std::clamp(column, 1, ScreenModel::kColumns));
  emit(position);
}

bool clear_screen() {
  static constexpr std::string_view kClear = "\033[2J\033[H";
  if (kit.caller.ansi && kit.output.ends_with(kClear)) {
    // Nothing has been drawn since the last clear, which is still waiting
    // in this very write: the screen is blank and the cursor home. Only a
    // new background has to be painted.
    const int wanted = kit.wanted_attribute < 0 ? kit.screen.attribute() : kit.wanted_attribute;
    if ((wanted >> 4) == (kit.screen.attribute() >> 4)) {
      return false;
    }
  }
  emit(kit.caller.ansi ? kClear : "\f");
  kit.status_drawn.clear();
  return true;
}

}  // namespace door_internal
