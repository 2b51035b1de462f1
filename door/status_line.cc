/*
 * Lays out the two status rows as strings of 80 characters. Each row starts blank and texts are
 * written over it at fixed or centred columns, so a later text replaces an earlier one where they
 * overlap. No state is kept and nothing is sent from here.
 */
#include "door/status_line.h"

#include <cstdio>

namespace {

constexpr size_t kWidth = 80;

// Writes text into the row from column `column` (1-based); what would pass
// column 80 is cut off. Control characters show as blanks.
void place(std::string& row, int column, const std::string& text) {
  // A long centred text can ask for a column left of the row: 100 characters centred on 40 give 40
  // - 50 = -10, which becomes column 1.
  if (column < 1) {
    column = 1;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = static_cast<size_t>(column - 1) + i;
    if (at >= kWidth) {
      break;
    }
    // Unsigned, so that bytes from 128 up are not negative where char is signed and blanked as if
    // below 32.
    const auto byte = static_cast<uint8_t>(text[i]);
    row[at] = byte < 32 || byte == 127 ? ' ' : text[i];
  }
}

std::string formatted(const char* format, long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int centred(int centre, const std::string& text) {
  return centre - static_cast<int>(text.size()) / 2;
}

}  // namespace

std::array<std::string, 2> status_line_rows(const StatusLineFields& fields, bool key_view) {
  std::array<std::string, 2> rows = {std::string(kWidth, ' '), std::string(kWidth, ' ')};
  if (key_view) {
    place(rows[0], 2, "[F6] Take 5 Minutes");
    place(rows[0], 30, "[ALT]+[D] Drop To DOS");
    place(rows[0], 65, "[F9] Quit Door");
    place(rows[1], 2, "[F7] Give 5 Minutes");
    place(rows[1], 30, "[F10] Chat Mode");
    return rows;
  }
  place(rows[0], 2, fields.user_name);
  place(rows[0], centred(40, fields.program_name), fields.program_name);
  place(rows[0], 66, formatted("Time On  : %3ld", fields.time_on));
  place(rows[1], 2, formatted("Security Level: %ld", fields.security_level));
  place(rows[1], 33, "[HOME] For Help");
  std::string speed = "(LOCAL)";
  if (fields.connect_speed != 0) {
    speed = formatted("(%ld", fields.connect_speed) + (fields.fossil ? "F)" : ")");
  }
  place(rows[1], centred(55, speed), speed);
  place(rows[1], 66, formatted("Time Left: %3ld", fields.time_left));
  return rows;
}
