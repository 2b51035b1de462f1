#include "game/ansi_picture.h"

#include <algorithm>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/printer.h"
#include "records/text_files.h"

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// A number in a picture larger than any screen position or colour means
// nothing more; holding it here keeps the arithmetic in range.
constexpr int kMaxAnsiNumber = 9999;

bool is_final_letter(char c) {
  return std::string_view("HfABCDRsuJKmhlp").find(c) != std::string_view::npos;
}

// The leading decimal digits of a field; an empty field, or one that starts
// with something else, is 0.
int ansi_number(std::string_view field) {
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      break;
    }
    value = std::min(value * 10 + (c - '0'), kMaxAnsiNumber);
  }
  return value;
}

std::vector<std::string_view> split_fields(std::string_view parameters) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) {
      fields.push_back(parameters.substr(start));
      return fields;
    }
    fields.push_back(parameters.substr(start, end - start));
    start = end + 1;
  }
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to PC colour numbers.
constexpr int kAnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::vector<AnsiAction> parse_ansi_screen(std::string_view bytes) {
  std::vector<AnsiAction> actions;
  int foreground = 0;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool saved = false;
  std::string run;
  auto flush_run = [&]() {
    if (!run.empty()) {
      AnsiAction action;
      action.kind = AnsiAction::text;
      action.characters = std::move(run);
      actions.push_back(std::move(action));
      run.clear();
    }
  };
  auto add = [&](AnsiAction::Kind kind, int column = 0, int row = 0) {
    AnsiAction action;
    action.kind = kind;
    action.column = column;
    action.row = row;
    actions.push_back(action);
  };

  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != 27) {
      run += bytes[i++];
      continue;
    }
    flush_run();
    i += 2;  // ESC and the "[" after it
    std::string parameters;
    bool too_long = false;
    char final_letter = 0;
    while (i < bytes.size()) {
      char c = bytes[i++];
      if (is_final_letter(c)) {
        final_letter = c;
        break;
      }
      if (parameters.size() < kMaxAnsiParameterLength) {
        parameters += c;
      } else {
        too_long = true;
      }
    }
    if (final_letter == 0) {
      break;  // cut off by the end of the picture
    }
    if (too_long) {
      continue;
    }
    std::vector<std::string_view> fields = split_fields(parameters);
    int n = ansi_number(parameters);
    switch (final_letter) {
      case 'A':
        add(AnsiAction::move, 0, -n);
        break;
      case 'B':
        add(AnsiAction::move, 0, n);
        break;
      case 'C':
        add(AnsiAction::move, n, 0);
        break;
      case 'D':
        add(AnsiAction::move, -n, 0);
        break;
      case 'H':
      case 'f': {
        // A missing or zero row or column is the first one, as terminals
        // read it: ESC[H is home and ESC[5H the start of row 5.
        int row = ansi_number(fields[0]);
        int column = fields.size() > 1 ? ansi_number(fields[1]) : 0;
        add(AnsiAction::go_to, std::clamp(column, 1, kScreenColumns),
            std::clamp(row, 1, kScreenRows));
        break;
      }
      case 'J':
        add(AnsiAction::clear);
        break;
      case 's':
        saved = true;
        add(AnsiAction::save);
        break;
      case 'u':
        // Nothing saved yet: there is no position to go back to.
        if (saved) {
          add(AnsiAction::restore);
        }
        break;
      case 'm':
        for (std::string_view field : fields) {
          int value = ansi_number(field);
          if (value == 0) {
            bold = false;
            blink = false;
          } else if (value == 1) {
            bold = true;
          } else if (value == 5) {
            blink = true;
          } else if (value >= 30 && value <= 37) {
            foreground = kAnsiToPcColour[value - 30];
          } else if (value >= 40 && value <= 47) {
            background = kAnsiToPcColour[value - 40];
          }
        }
        {
          // One sequence is one colour change, however many parts it has.
          AnsiAction action;
          action.kind = AnsiAction::colour;
          action.foreground = foreground + (bold ? 8 : 0);
          action.background = background + (blink ? 8 : 0);
          actions.push_back(action);
        }
        break;
      default:  // R, K, h, l, p
        break;
    }
  }
  flush_run();
  return actions;
}

namespace {

// Pictures place the cursor at the start of every row, where the line break
// before has already put it: a move to where the cursor is sends nothing.
// Once a character has gone into the last column, terminals differ (some
// wrap at once, some only at the next character), so the next move goes out
// whatever the kit's screen says, and puts every terminal in step again.
struct CursorMoves {
  bool in_step = true;

  void after_character() {
    int column = 0;
    int row = 0;
    door_get_xy(column, row);
    if (column >= kScreenColumns) {
      in_step = false;
    }
  }

  void move(int column, int row) {
    int at_column = 0;
    int at_row = 0;
    door_get_xy(at_column, at_row);
    if (in_step && column == at_column && row == at_row) {
      return;
    }
    door_goto_xy(column, row);
    in_step = true;
  }
};

}  // namespace

void play_ansi_screen(const std::string& name) {
  if (!door_ansi) {
    return;
  }
  std::string contents;
  RecordStatus status = read_text_file(name, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);
    zap_key();
    return;
  }
  int saved_column = 1;
  int saved_row = 1;
  CursorMoves cursor;
  for (const AnsiAction& action : parse_ansi_screen(contents)) {
    switch (action.kind) {
      case AnsiAction::text:
        for (char c : action.characters) {
          door_putch(c);
          cursor.after_character();
        }
        break;
      case AnsiAction::move: {
        int column = 0;
        int row = 0;
        door_get_xy(column, row);
        cursor.move(std::clamp(column + action.column, 1, kScreenColumns),
                    std::clamp(row + action.row, 1, kScreenRows));
        break;
      }
      case AnsiAction::go_to:
        cursor.move(action.column, action.row);
        break;
      case AnsiAction::clear:
        door_clear_screen();
        cursor.in_step = true;
        break;
      case AnsiAction::save:
        door_get_xy(saved_column, saved_row);
        break;
      case AnsiAction::restore:
        cursor.move(saved_column, saved_row);
        break;
      case AnsiAction::colour:
        door_set_color(action.foreground, action.background);
        break;
    }
  }
  zap_key();
}
