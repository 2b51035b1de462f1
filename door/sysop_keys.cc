#include "door/sysop_keys.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/child_process.h"
#include "door/key_codes.h"
#include "door/kit_state.h"
#include "door/line.h"
#include "door/output.h"
#include "door/status_line.h"

namespace door_internal {

void draw_status_line() {
  if (!kit.status_shown) {
    return;
  }
  StatusLineFields fields;
  fields.user_name = kit.caller.user_name;
  fields.program_name = kit.caller.program_name;
  fields.security_level = kit.caller.security_level;
  fields.connect_speed = kit.caller.connect_speed;
  fields.fossil = kit.caller.fossil;
  fields.time_on = minutes_on();
  fields.time_left = minutes_left();
  kit.status_time_on = fields.time_on;
  const auto rows = status_line_rows(fields, kit.key_view);
  // Redrawn at every key wait, but sent only when it changed, so that typing
  // a line does not repaint it after every key.
  if (rows[0] + rows[1] == kit.status_drawn) {
    return;
  }
  kit.status_drawn = rows[0] + rows[1];
  std::string bytes = "\0337";
  bytes += "\033[24;1H\033[0;30;47m" + rows[0];
  bytes += "\033[25;1H" + rows[1];
  bytes += "\0338";
  emit_local(bytes);
}

namespace {

// The allowance comes from the drop file, and some BBS software writes a
// number near the 32-bit limit for "no limit": the sysop's five minutes are
// held there instead of wrapping round to a call that is over.
int held_minutes(int64_t minutes) {
  return static_cast<int>(std::clamp<int64_t>(minutes, INT_MIN, INT_MAX));
}

void restore_screen(const ScreenModel& saved) {
  kit.screen = saved;
  emit_local(saved.redraw(kit.caller.ansi));
  kit.status_drawn.clear();
  draw_status_line();
}

void chat() {
  kit.in_chat = true;
  if (!kit.caller.ansi) {
    put_text("\nChat mode entered..........\n");
    while (true) {
      const int key = next_key();
      if (key == kEscape) {
        break;
      }
      if (key == '\r') {
        put_char('\n');
      } else if (key == 8 || key == 127) {
        put_text("\b \b");
      } else if (is_printable(key)) {
        put_char(static_cast<char>(key));
      }
    }
    put_text("\nChat mode ended..........\n");
    kit.in_chat = false;
    return;
  }
  const ScreenModel saved = kit.screen;
  // The sysop writes above the divider; what is typed shows at once.
  constexpr int kDividerRow = 12;
  want_colour(7, 0);
  if (clear_screen()) {
    draw_status_line();
  }
  go_to(1, kDividerRow);
  want_colour(15, 1);
  std::string divider(ScreenModel::kColumns, static_cast<char>(0xCD));
  const std::string title = "[ Chat Mode ]";
  divider.replace(ScreenModel::kColumns / 2 - title.size() / 2, title.size(), title);
  emit(divider);
  want_colour(14, 0);
  go_to(1, 1);
  int row = 1;
  auto next_row = [&row]() {
    if (++row >= kDividerRow) {
      for (int clear = 1; clear < kDividerRow; ++clear) {
        go_to(1, clear);
        emit("\033[K");
      }
      row = 1;
    }
    go_to(1, row);
  };
  while (true) {
    const int key = next_key();
    if (key == kEscape) {
      break;
    }
    const int column = kit.screen.column();
    if (key == '\r') {
      next_row();
    } else if ((key == 8 || key == 127) && column > 1) {
      emit("\b \b");
    } else if (is_printable(key)) {
      if (column >= ScreenModel::kColumns) {
        next_row();
      }
      put_char(static_cast<char>(key));
    }
  }
  restore_screen(saved);
  kit.in_chat = false;
}

void drop_to_shell() {
  want_colour(14, 0);
  put_text("\nYour sysop has dropped to DOS.....\n");
  const ScreenModel saved = kit.screen;
  emit_local("\033[r\033[0m\033[2J\033[H");
  emit_local("Type EXIT to return to the door.....\r\n");
  char here[PATH_MAX];
  const bool have_directory = getcwd(here, sizeof here) != nullptr;
  const char* shell = getenv("SHELL");
  const std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  run_child(program.c_str(), {program});
  if (have_directory && chdir(here) != 0) {
    // The game directory went away under the shell; the game's own file
    // checks report what is missing.
  }
  emit_local("\033[1;23r");
  restore_screen(saved);
}

}  // namespace

void handle_sysop_key(int key) {
  if (key == door_key_f6) {
    kit.caller.minutes_allowed = held_minutes(static_cast<int64_t>(kit.caller.minutes_allowed) - 5);
    draw_status_line();
  } else if (key == door_key_f7) {
    kit.caller.minutes_allowed = held_minutes(static_cast<int64_t>(kit.caller.minutes_allowed) + 5);
    draw_status_line();
  } else if (key == door_key_f9) {
    end_call(DoorEndReason::sysop);
  } else if (key == door_key_f10) {
    if (!kit.in_chat) {
      chat();
    }
  } else if (key == door_key_alt_d) {
    drop_to_shell();
  } else if (key == door_key_home) {
    kit.key_view = !kit.key_view;
    draw_status_line();
  }
}

}  // namespace door_internal
