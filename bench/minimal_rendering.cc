/*
 * Passes on a stream of terminal bytes, leaving out those that would not change the screen. feed()
 * splits it into text, escape sequences and telnet commands; text_byte() and control_sequence()
 * hold back what a later byte may make needless: the colour in wanted_, a run of blanks in
 * blanks_, one line feed in line_feed_. Whatever goes out passes through put(), which also feeds
 * screen_, so decisions are checked against the screen as the sent bytes have left it. Held blanks
 * are older than a held line feed and leave before it; at_key_wait() releases all three.
 */
#include "bench/minimal_rendering.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

constexpr int kTelnetCommand = 255;
constexpr int kTelnetWill = 251;
constexpr int kTelnetDont = 254;

// PC colour order to ANSI colour order (red and blue swap).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Where a sequence gives no number (or 0), a cursor position means 1.
int position_of(std::string_view field) {
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      break;
    }
    value = std::min(value * 10 + (c - '0'), 9999);
  }
  return value == 0 ? 1 : value;
}

// An empty field counts as 0, so "ESC[m" resets like "ESC[0m". The clamp after each digit keeps a
// long run of digits from overflowing the int.
int number_of(std::string_view field) {
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      break;
    }
    value = value * 10 + (c - '0');
    if (value > 9999) {
      value = 9999;
    }
  }
  return value;
}

int background_of(int attribute) {
  return kPcToAnsi[(attribute >> 4) & 7];
}

struct Look {
  bool blank;
  int foreground;
  int background;
  bool bold;
};

Look look_of(const session::ScreenCell& cell) {
  // Defaults (negative colours) are filled in before the swap for reverse, so a reversed cell in
  // default colours comes out black on light grey.
  const int foreground = cell.foreground < 0 ? 7 : cell.foreground;
  const int background = cell.background < 0 ? 0 : cell.background;
  Look look{cell.text == " " || cell.text.empty(), cell.reverse ? background : foreground,
            cell.reverse ? foreground : background, cell.bold};
  return look;
}

}  // namespace

bool cells_look_alike(const session::ScreenCell& a, const session::ScreenCell& b) {
  const Look x = look_of(a);
  const Look y = look_of(b);
  if (x.blank && y.blank) {
    return x.background == y.background;
  }
  return a.text == b.text && x.foreground == y.foreground && x.background == y.background &&
         x.bold == y.bold;
}

// Attribute 0x1E, yellow on blue, gives "ESC[0;1;33;44m": bit 0x08 is set, 6 maps to 3 and 1 maps
// to 4.
std::string reset_colour_form(int attribute) {
  std::string form = "\033[0;";
  if (attribute & 0x08) {
    form += "1;";
  }
  if (attribute & 0x80) {
    form += "5;";
  }
  char colours[16];
  std::snprintf(colours, sizeof colours, "3%d;4%dm", kPcToAnsi[attribute & 7],
                kPcToAnsi[(attribute >> 4) & 7]);
  return form + colours;
}

// From 0x07 to 0x0E this gives "ESC[1;33m". The way back drops bright, so it gives an empty string
// and colour_out() falls back on the reset form.
std::string incremental_colour_form(int from, int to) {
  if (((from & 0x08) && !(to & 0x08)) || ((from & 0x80) && !(to & 0x80))) {
    return "";
  }
  std::string parts;
  auto add = [&parts](const std::string& part) { parts += parts.empty() ? part : ";" + part; };
  if ((to & 0x08) && !(from & 0x08)) {
    add("1");
  }
  if ((to & 0x80) && !(from & 0x80)) {
    add("5");
  }
  if ((to & 7) != (from & 7)) {
    add("3" + std::to_string(kPcToAnsi[to & 7]));
  }
  if (((to >> 4) & 7) != ((from >> 4) & 7)) {
    add("4" + std::to_string(kPcToAnsi[(to >> 4) & 7]));
  }
  return parts.empty() ? "" : "\033[" + parts + "m";
}

MinimalRendering::MinimalRendering() : screen_(25, 80, session::Charset::cp437) {}

void MinimalRendering::put(std::string_view bytes) {
  out_.append(bytes);
  screen_.feed(bytes, nullptr);
}

void MinimalRendering::colour_out() {
  if (wanted_ == shown_) {
    return;
  }
  const std::string reset = reset_colour_form(wanted_);
  // While the terminal's colour is unknown only the reset form will do, since it names every part.
  const std::string step = shown_ < 0 ? "" : incremental_colour_form(shown_, wanted_);
  put(!step.empty() && step.size() < reset.size() ? step : reset);
  shown_ = wanted_;
}

// An erase (a clear, a line feed that scrolls) fills cells with the
// background it is given; the foreground can wait.
void MinimalRendering::colour_out_for_erase() {
  if (shown_ < 0 || background_of(shown_) != background_of(wanted_)) {
    colour_out();
  }
}

void MinimalRendering::blanks_out() {
  if (blanks_ > 0) {
    put(std::string(static_cast<size_t>(blanks_), ' '));
    blanks_ = 0;
  }
}

void MinimalRendering::line_feed_out() {
  if (line_feed_) {
    blanks_out();
    put("\n");
    line_feed_ = false;
  }
}

bool MinimalRendering::blanks_unneeded() const {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  // Columns count from 0: at column 78 of 80, three blanks reach 81 and would wrap, while two fit
  // exactly.
  if (column + blanks_ > screen_.columns()) {
    return false;  // they would run on into the next row
  }
  session::ScreenCell blank;
  blank.text = " ";
  blank.background = background_of(shown_);
  for (int i = 0; i < blanks_; ++i) {
    if (!cells_look_alike(screen_.cell(row, column + i), blank)) {
      return false;
    }
  }
  return true;
}

void MinimalRendering::blanks_left() {
  if (blanks_ > 0 && blanks_unneeded()) {
    blanks_ = 0;
  }
  blanks_out();
}

bool MinimalRendering::screen_blank() const {
  session::ScreenCell blank;
  blank.text = " ";
  blank.background = background_of(wanted_);
  for (int row = 0; row < screen_.rows(); ++row) {
    for (int column = 0; column < screen_.columns(); ++column) {
      if (!cells_look_alike(screen_.cell(row, column), blank)) {
        return false;
      }
    }
  }
  return true;
}

void MinimalRendering::text_byte(char c) {
  if (line_feed_) {
    // With the CR the cursor leaves the held blanks, so they can go if their cells are blank
    // already: "AB   \n\rC" becomes "AB\n\rC". After a bare LF the column stays where the blanks
    // put it, so line_feed_out() sends them.
    if (c == '\r') {
      blanks_left();
      put("\n\r");
      line_feed_ = false;
      return;
    }
    line_feed_out();
  }
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ' && shown_ >= 0 && background_of(shown_) == background_of(wanted_)) {
    ++blanks_;
  } else if (c == '\n') {
    // A line feed may scroll in a row filled with the current background, so a new background must
    // be set before it. The held blanks belong to the old one and go first.
    if (shown_ < 0 || background_of(shown_) != background_of(wanted_)) {
      blanks_out();
      colour_out_for_erase();
    }
    line_feed_ = true;
  } else if (c == '\r') {
    blanks_left();
    put("\r");
  } else if (byte < 0x20) {
    blanks_out();
    put(std::string_view(&c, 1));
  } else {
    blanks_out();
    colour_out();
    put(std::string_view(&c, 1));
  }
}

void MinimalRendering::control_sequence() {
  const char final_byte = sequence_.back();
  const std::string_view parameters = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (final_byte == 'm') {
    select(parameters);
    return;
  }
  if (final_byte == 'H' || final_byte == 'f') {
    // Dropping blanks leaves the cursor short of where the stream had it, and the comparison below
    // uses that real position: after "AB" and two dropped blanks, a jump to column 5 of the same
    // row is still sent.
    blanks_left();
    line_feed_out();
    const size_t separator = parameters.find(';');
    const int row = position_of(parameters.substr(0, separator));
    const int column =
        separator == std::string_view::npos ? 1 : position_of(parameters.substr(separator + 1));
    // In the last column the terminal may be about to wrap; a position
    // sequence there is never taken for a no-op.
    if (row - 1 == screen_.cursor_row() && column - 1 == screen_.cursor_column() &&
        column < screen_.columns()) {
      return;
    }
    put(sequence_);
    return;
  }
  if (final_byte == 'J') {
    blanks_left();
    line_feed_out();
    colour_out_for_erase();
    if (number_of(parameters) == 2 && screen_blank()) {
      return;
    }
    put(sequence_);
    return;
  }
  line_feed_out();
  blanks_out();
  // An erase to the line's end needs only the background, and the cursor moves A to D need no
  // colour; any other sequence gets the full colour first.
  if (final_byte == 'K') {
    colour_out_for_erase();
  } else if (final_byte < 'A' || final_byte > 'D') {
    colour_out();
  }
  put(sequence_);
}

// The colour rules of an SGR sequence, as a terminal applies them.
void MinimalRendering::select(std::string_view parameters) {
  int foreground = wanted_ & 0x0F;
  int background = wanted_ >> 4;
  size_t start = 0;
  while (true) {
    const size_t end = parameters.find(';', start);
    const int value = number_of(parameters.substr(start, end - start));
    if (value == 0) {
      foreground = 7;
      background = 0;
    } else if (value == 1) {
      foreground |= 8;
    } else if (value == 22) {
      foreground &= 7;
    } else if (value == 5) {
      background |= 8;
    } else if (value == 25) {
      background &= 7;
    } else if (value >= 30 && value <= 37) {
      // The table is its own inverse (1 and 4 swap, 3 and 6 swap), so it also turns ANSI numbers
      // back into PC ones. From 0x07, "1;33" sets the bright bit, then 3 becomes 6, which makes
      // 0x0E.
      foreground = (foreground & 8) | kPcToAnsi[value - 30];
    } else if (value == 39) {
      foreground = (foreground & 8) | 7;
    } else if (value >= 40 && value <= 47) {
      background = (background & 8) | kPcToAnsi[value - 40];
    } else if (value == 49) {
      background &= 8;
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  wanted_ = background << 4 | foreground;
}

std::string MinimalRendering::feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::text:
        if (byte == 27) {
          state_ = State::escape;
          sequence_.assign(1, c);
        } else if (byte == kTelnetCommand) {
          state_ = State::telnet_command;
        } else {
          text_byte(c);
        }
        break;
      case State::telnet_command:
        if (byte == kTelnetCommand) {
          state_ = State::text;
          text_byte(c);
          put(std::string_view(&c, 1));  // doubled, as the line carries it
          break;
        }
        // A command goes out at once, ahead of any text still held. Commands 251 to 254 bring one
        // option byte with them; after the others the stream is text again.
        put(std::string(1, static_cast<char>(kTelnetCommand)) + c);
        state_ = byte >= kTelnetWill && byte <= kTelnetDont ? State::telnet_option : State::text;
        break;
      case State::telnet_option:
        put(std::string_view(&c, 1));
        state_ = State::text;
        break;
      case State::escape:
        sequence_.push_back(c);
        if (byte == '[') {
          state_ = State::csi;
        } else {
          line_feed_out();
          blanks_out();
          colour_out();
          put(sequence_);
          state_ = State::text;
        }
        break;
      case State::csi:
        sequence_.push_back(c);
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::text;
          control_sequence();
        }
        break;
    }
  }
  std::string out;
  // Only out_ is emptied. state_, sequence_ and the held items carry over to the next piece, which
  // may finish a split sequence.
  out.swap(out_);
  return out;
}

std::string MinimalRendering::at_key_wait() {
  line_feed_out();
  blanks_out();
  colour_out();
  std::string out;
  out.swap(out_);
  return out;
}

}  // namespace bench
