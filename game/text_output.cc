/*
 * Turns coded text into terminal output: a ^ and a letter set a colour, an @ and a character
 * insert a name or a line end. One expander does this for a CodedSink, and print_coded supplies
 * the sink that writes to the door. The formatted printers build their string first and expand it
 * afterwards, and help and paged files are cut into lines that go the same way. ANSI pictures take
 * another path: their bytes are parsed into a list of actions, which is then played on the
 * terminal. The names come from the shared visit, so the pilots and the enemy must be set there
 * before a text mentions them.
 */
#include "game/text_output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/visit.h"
#include "records/text_files.h"

namespace {

// The number of the letter P, counted from A as 0: 'P' - 'A' is 15.
constexpr int kMaxColour = 15;

// Formats in two passes, the first only to learn the length. That pass uses up a va_list, so it
// gets a copy and leaves `values` for the second. A format error (negative length) and an empty
// result both return an empty string.
std::string vformat_text(const char* format, va_list values) {
  va_list measure;
  va_copy(measure, values);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) {
    return std::string();
  }
  // One character more than the text, for the null that vsnprintf writes at the end; the resize
  // below drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, values);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Colour codes of an alias take effect, but an alias is never a source of
// macros: one that holds "@d" (only a record changed outside the game can)
// prints those two characters instead of printing itself again.
void expand(std::string_view text, const CodedSink& sink, bool macros) {
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '^') {
      if (i + 1 < text.size()) {
        int colour = text[i + 1] - 'A';
        // Letters beyond P would ask the kit for colours it does not have.
        if (colour >= 0 && colour <= kMaxColour) {
          sink.colour(colour);
        }
      }
      // The pair is swallowed whether or not it named a colour, so "^Z" prints nothing. A lone "^"
      // at the very end puts i one past the size, which also ends the loop.
      i += 2;
      continue;
    }
    if (c == '@' && macros) {
      if (i + 1 < text.size()) {
        switch (text[i + 1]) {
          case '1':
            sink.text("\n");
            break;
          case 'a':
            sink.text(door_program_name);
            break;
          case 'd':
            expand(visit.current_pilot.alias, sink, false);
            break;
          case 'e':
            // Goes out as plain text, unlike the aliases: a ^ in an enemy's name is printed and
            // sets no colour.
            sink.text(visit.enemy.name);
            break;
          case 'f':
            expand(visit.other_pilot.alias, sink, false);
            break;
          default:
            break;
        }
      }
      i += 2;
      continue;
    }
    // The character at i is known to be ordinary here, so the run starts with it and the loop
    // moves on by at least one. With macros off an @ is ordinary too, and stays within the run.
    size_t end = i + 1;
    while (end < text.size() && text[end] != '^' && !(macros && text[end] == '@')) {
      ++end;
    }
    sink.text(text.substr(i, end - i));
    i = end;
  }
}

}  // namespace

// Takes and returns an int, so key codes outside a to z, including those beyond a char, pass
// through unchanged.
int upper_key(int key) {
  return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

void expand_coded(std::string_view text, const CodedSink& sink) {
  expand(text, sink, true);
}

// Colour codes set the foreground alone; the background goes to 0 with each of them, which also
// ends a background left by a picture.
void print_coded(std::string_view text) {
  CodedSink sink{
      [](int colour) { door_set_color(colour, 0); },
      [](std::string_view plain) {
        for (char c : plain) {
          door_putch(c);
        }
      },
  };
  expand_coded(text, sink);
}

// Since formatting comes before expansion, a ^ or @ inside a value acts as a code. The stats
// screen relies on this for the coloured ship type and completed letters.
void print_coded_format(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformat_text(format, values);
  va_end(values);
  print_coded(text);
}

// Leaves the codes in the string unexpanded, to take effect when it is printed.
std::string format_text(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::string text = vformat_text(format, values);
  va_end(values);
  return text;
}

void zap_key() {
  print_coded("\n\n^PZap a Key, ^K@d");
  door_getch();
}

// Waits until Y or N comes, in either case; other keys are dropped without an echo.
bool ask_yes_no() {
  print_coded(" (y/n)=> ");
  for (;;) {
    int key = upper_key(door_getch());
    if (key == 'N') {
      print_coded("^ENo");
      return false;
    }
    if (key == 'Y') {
      print_coded("^KYes");
      return true;
    }
  }
}

void page_text(std::string contents, const std::function<void(const std::string& read)>& print,
               const std::function<bool()>& go_on) {
  TextLineReader reader(std::move(contents));
  std::string line;
  int printed = 0;
  while (reader.read_line(101, line)) {
    print(line);
    // Asks after each 20 lines before knowing whether more follow: a text of exactly 20 lines
    // still asks once, one of 19 never does.
    if (++printed == 20) {
      if (!go_on()) {
        return;
      }
      printed = 0;
    }
  }
}

void show_paged_file(const std::string& name) {
  door_clear_screen();
  std::string contents;
  RecordStatus status = read_text_file(name, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);
    return;
  }
  page_text(
      std::move(contents), [](const std::string& line) { print_coded(line); },
      []() {
        print_coded("\n^JPress A Key ^K@d^J. S=stop =>");
        int key = upper_key(door_getch());
        door_printf("\n");
        return key != 'S';
      });
}

// One reader serves both loops, so the second goes on right after the heading and the heading
// itself is not returned. The name is matched as a beginning, and the first line that fits wins:
// "*&SPACE" would also find a heading "*&SPACESHIP" standing earlier in the file. No match gives
// an empty list.
std::vector<std::string> help_section_lines(std::string menu_contents, std::string_view name) {
  TextLineReader reader(std::move(menu_contents));
  std::vector<std::string> lines;
  std::string line;
  bool found = false;
  while (reader.read_line(101, line)) {
    if (std::string_view(line).starts_with(name)) {
      found = true;
      break;
    }
  }
  if (!found) {
    return lines;
  }
  while (reader.read_line(100, line)) {
    // The next heading closes the section; the last section runs to the end of the file.
    if (std::string_view(line).starts_with("*&")) {
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

void show_help_section(const std::string& name) {
  door_clear_screen();
  std::string contents;
  RecordStatus status = read_text_file("menu.dat", contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, "menu.dat");
    return;
  }
  for (const std::string& line : help_section_lines(std::move(contents), name)) {
    print_coded(line);
  }
}

std::string file_line(std::string contents, int line_number) {
  TextLineReader reader(std::move(contents));
  std::string line;
  std::string last;
  for (int i = 0; i < line_number; ++i) {
    if (!reader.read_line(120, line)) {
      break;
    }
    last = line;
  }
  return last;
}

void print_file_line(const std::string& name, int line_number) {
  std::string contents;
  RecordStatus status = read_text_file(name, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);
    return;
  }
  print_coded(file_line(std::move(contents), line_number));
}

// Two spaces for each ^, making up for the two characters of a colour code that take room in a
// padded field but do not show. "^FD^CT^BQ" has three codes and gives 6 spaces.
std::string code_filler(std::string_view text) {
  return std::string(2 * static_cast<size_t>(std::count(text.begin(), text.end(), '^')), ' ');
}

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// A number in a picture larger than any screen position or colour means
// nothing more; holding it here keeps the arithmetic in range.
constexpr int kMaxAnsiNumber = 9999;

// The letters that end an escape sequence. R, K, h, l and p have no effect in a picture but must
// be known here, or the scan would run on into the text behind them.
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
    // Capped at every digit, so the product never exceeds 9999 * 10 + 9 however long the number
    // is.
    value = std::min(value * 10 + (c - '0'), kMaxAnsiNumber);
  }
  return value;
}

// Returns at least one field, so fields[0] can be read without a check; empty parameters give one
// empty field, which counts as 0. The views point into the caller's string, which must outlive
// them.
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

// Walks the bytes once, gathering plain characters in `run`. Colours, bold and blink are kept from
// one sequence to the next, because a sequence may change just one of them.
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
    // The text before the sequence must enter the list first, or it would be drawn after the move
    // or colour that follows it.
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
        // The scan still goes on to the final letter, so that the rest of an overlong sequence is
        // not taken for text; the sequence is then dropped whole.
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
        // The sequence names the row first, the action takes the column first. Both are held on
        // the screen: ESC[99;200H goes to column 80, row 25.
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
        // Fields apply from left to right. In ESC[1;33;44m the 1 sets bold, 33 looks up entry 3
        // (6) and adds 8 for bold, giving 14, and 44 looks up entry 4 and gives background 1.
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
          // One action for each field, even where the number is not handled, which just repeats
          // the colours in force.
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
  // Adds the text after the last sequence, which no further ESC would flush.
  flush_run();
  return actions;
}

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
  // These starting values are never jumped to: the parser lets a restore through only after a
  // save.
  int saved_column = 1;
  int saved_row = 1;
  for (const AnsiAction& action : parse_ansi_screen(contents)) {
    switch (action.kind) {
      case AnsiAction::text:
        for (char c : action.characters) {
          door_putch(c);
        }
        break;
      // A move is relative, and the parser does not follow the cursor, so the position is asked
      // for at this moment. From column 78 a move of 5 stops at 80.
      case AnsiAction::move: {
        int column = 0;
        int row = 0;
        door_get_xy(column, row);
        door_goto_xy(std::clamp(column + action.column, 1, kScreenColumns),
                     std::clamp(row + action.row, 1, kScreenRows));
        break;
      }
      case AnsiAction::go_to:
        door_goto_xy(action.column, action.row);
        break;
      case AnsiAction::clear:
        door_clear_screen();
        break;
      case AnsiAction::save:
        door_get_xy(saved_column, saved_row);
        break;
      case AnsiAction::restore:
        door_goto_xy(saved_column, saved_row);
        break;
      case AnsiAction::colour:
        door_set_color(action.foreground, action.background);
        break;
    }
  }
  // Holds the finished picture until a key is pressed, as the caller's next output may clear it.
  zap_key();
}

// A known status has 9 characters, of which 7 show; with the 2 spaces of code_filler it fills 9
// columns, like the blank default.
const char* status_text(int status) {
  switch (status) {
    case kStatusReady:
      return "^CREADY  ";
    case kStatusEjected:
      return "^EEJECTED";
    case kStatusBeaten:
      return "^OBEATEN ";
    default:
      return "         ";  // a damaged record: as wide as the others with their fillers
  }
}

// The texts are 11 characters long, colour code included, so that an unknown type still fills its
// field.
const char* ship_type_text(int ship_type) {
  switch (ship_type) {
    case kDualGun:
      return "^FDual-Gun ";
    case kTriGun:
      return "^CTri-Gun  ";
    case kQuadGun:
      return "^BQuad-Gun ";
    case kPentaGun:
      return "^DPenta-Gun";
    default:
      return "           ";
  }
}

// A ship type not completed leaves a space, so the letters keep their places: with only the
// Tri-Gun done the T stands in the second of three columns. The string has 9 characters in every
// case.
std::string completed_text(bool dual_gun_complete, bool tri_gun_complete, bool quad_gun_complete) {
  std::string text = "^F";
  text += dual_gun_complete ? 'D' : ' ';
  text += "^C";
  text += tri_gun_complete ? 'T' : ' ';
  text += "^B";
  text += quad_gun_complete ? 'Q' : ' ';
  return text;
}
