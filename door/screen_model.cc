#include "door/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// and the PC's (black, blue, green, cyan, red, magenta, brown, light grey)
// swap red and blue; the table is its own inverse.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

namespace {

// A colour change is at most "ESC[0;1;5;3x;4xm", 14 bytes; its codes are 1,
// 5 and 30 to 47.
void add_code(ColourChange& change, int code) {
  if (code >= 10) {
    change.bytes[change.size++] = static_cast<char>('0' + code / 10);
  }
  change.bytes[change.size++] = static_cast<char>('0' + code % 10);
}

void add(ColourChange& change, char c) {
  change.bytes[change.size++] = c;
}

ColourChange full_colour_change(int attribute) {
  ColourChange change;
  change.attribute = static_cast<uint8_t>(attribute);
  change.full = true;
  for (char c : {'\033', '[', '0', ';'}) {
    add(change, c);
  }
  if (attribute & 0x08) {
    add(change, '1');
    add(change, ';');
  }
  if (attribute & 0x80) {
    add(change, '5');
    add(change, ';');
  }
  add_code(change, 30 + kPcToAnsi[attribute & 0x07]);
  add(change, ';');
  add_code(change, 40 + kPcToAnsi[(attribute >> 4) & 0x07]);
  add(change, 'm');
  return change;
}

}  // namespace

std::string ansi_color_sequence(int foreground, int background) {
  return std::string(full_colour_change((background & 0x0F) << 4 | (foreground & 0x0F)).text());
}

ColourChange colour_change(int from, int to) {
  if (from == to) {
    ColourChange none;
    none.attribute = static_cast<uint8_t>(to);
    return none;
  }
  if (from < 0 || ((from & 0x08) && !(to & 0x08)) || ((from & 0x80) && !(to & 0x80))) {
    return full_colour_change(to);
  }
  ColourChange changed;
  changed.attribute = static_cast<uint8_t>(to);
  add(changed, '\033');
  add(changed, '[');
  auto add_changed = [&changed](int code) {
    if (changed.size > 2) {
      add(changed, ';');
    }
    add_code(changed, code);
  };
  if ((to & 0x08) && !(from & 0x08)) {
    add_changed(1);
  }
  if ((to & 0x80) && !(from & 0x80)) {
    add_changed(5);
  }
  if ((to & 0x07) != (from & 0x07)) {
    add_changed(30 + kPcToAnsi[to & 0x07]);
  }
  if ((to & 0x70) != (from & 0x70)) {
    add_changed(40 + kPcToAnsi[(to >> 4) & 0x07]);
  }
  add(changed, 'm');
  // The full form is "ESC[0;3x;4xm", with "1;" for bright and "5;" for blink.
  const size_t full_size = 10 + ((to & 0x08) ? 2 : 0) + ((to & 0x80) ? 2 : 0);
  return changed.size < full_size ? changed : full_colour_change(to);
}

std::string ansi_color_change(int from, int to) {
  return std::string(colour_change(from, to).text());
}

ScreenModel::ScreenModel(int rows) : rows_(std::clamp(rows, 1, kRows)) {
  clear();
}

void ScreenModel::clear() {
  for (auto& line : cells_) {
    line.fill(Cell{' ', attribute_});
  }
  column_ = 1;
  row_ = 1;
  wrap_pending_ = false;
}

void ScreenModel::erase(int from_column, int from_row, int to_column, int to_row) {
  for (int row = from_row; row <= to_row; ++row) {
    const int first = row == from_row ? from_column : 1;
    const int last = row == to_row ? to_column : kColumns;
    std::fill(cells_[row - 1].begin() + (first - 1), cells_[row - 1].begin() + last,
              Cell{' ', attribute_});
  }
}

void ScreenModel::line_feed() {
  wrap_pending_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  for (int row = 1; row < rows_; ++row) {
    cells_[row - 1] = cells_[row];
  }
  cells_[rows_ - 1].fill(Cell{' ', attribute_});
}

void ScreenModel::put_characters(std::string_view run) {
  // Like the terminals of today, the cursor stays on column 80 after a
  // character there and wraps only when the next one comes.
  while (!run.empty()) {
    if (wrap_pending_) {
      column_ = 1;
      line_feed();
    }
    const size_t room = static_cast<size_t>(kColumns - column_ + 1);
    const size_t count = std::min(room, run.size());
    Cell* cell = &cells_[row_ - 1][column_ - 1];
    for (size_t i = 0; i < count; ++i) {
      cell[i] = Cell{static_cast<uint8_t>(run[i]), attribute_};
    }
    column_ += static_cast<int>(count);
    if (column_ > kColumns) {
      column_ = kColumns;
      wrap_pending_ = true;
    }
    run.remove_prefix(count);
  }
}

void ScreenModel::control(uint8_t byte) {
  switch (byte) {
    case '\n':
      line_feed();
      break;
    case '\r':
      column_ = 1;
      wrap_pending_ = false;
      break;
    case '\b':
      if (column_ > 1) {
        --column_;
      }
      wrap_pending_ = false;
      break;
    case '\t':
      column_ = std::min(kColumns, ((column_ - 1) / 8 + 1) * 8 + 1);
      wrap_pending_ = false;
      break;
    case '\f':
      clear();
      break;
    default:
      break;  // the bell and the other controls leave no mark
  }
}

namespace {

// A sequence's decimal number, held at 9999: far beyond any screen, and no
// number typed into a text file can overflow the cursor arithmetic.
int sequence_number(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      break;
    }
    value = std::min(9999, value * 10 + (c - '0'));
  }
  return value;
}

}  // namespace

int ScreenModel::parameter(size_t index, int fallback) const {
  const std::string_view parameters = parameter_text();
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = parameters.find(';', start);
    if (start == std::string_view::npos) {
      return fallback;
    }
    ++start;
  }
  if (start >= parameters.size() || parameters[start] == ';') {
    return fallback;
  }
  return sequence_number(parameters.substr(start));
}

void ScreenModel::select_graphic_rendition() {
  int foreground = attribute_ & 0x0F;
  int background = attribute_ >> 4;
  auto apply = [&](int value) {
    if (value == 0) {
      foreground = 7;
      background = 0;
      other_rendition_ = false;
    } else if (value == 1) {
      foreground |= 8;
    } else if (value == 22) {
      foreground &= 7;
    } else if (value == 5) {
      background |= 8;
    } else if (value == 25) {
      background &= 7;
    } else if (value >= 30 && value <= 37) {
      foreground = (foreground & 8) | kPcToAnsi[value - 30];
    } else if (value == 39) {
      foreground = (foreground & 8) | 7;
    } else if (value >= 40 && value <= 47) {
      background = (background & 8) | kPcToAnsi[value - 40];
    } else if (value == 49) {
      background &= 8;
    } else {
      other_rendition_ = true;
    }
  };
  // Each parameter is the number its leading digits make, as
  // sequence_number reads it (an empty one is 0), in one pass.
  int value = 0;
  bool past_digits = false;
  for (char c : parameter_text()) {
    if (c == ';') {
      apply(value);
      value = 0;
      past_digits = false;
    } else if (!past_digits && c >= '0' && c <= '9') {
      value = std::min(9999, value * 10 + (c - '0'));
    } else {
      past_digits = true;
    }
  }
  apply(value);
  attribute_ = static_cast<uint8_t>(background << 4 | foreground);
}

void ScreenModel::finish_sequence(uint8_t final_byte) {
  wrap_pending_ = false;
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::clamp(parameter(0, 1), 1, rows_);
      column_ = std::clamp(parameter(1, 1), 1, kColumns);
      break;
    case 'A':
      row_ = std::max(1, row_ - std::max(1, parameter(0, 1)));
      break;
    case 'B':
      row_ = std::min(rows_, row_ + std::max(1, parameter(0, 1)));
      break;
    case 'C':
      column_ = std::min(kColumns, column_ + std::max(1, parameter(0, 1)));
      break;
    case 'D':
      column_ = std::max(1, column_ - std::max(1, parameter(0, 1)));
      break;
    case 'J': {
      const int mode = parameter(0, 0);
      if (mode == 2) {
        // As on the PC, clearing the screen also homes the cursor.
        erase(1, 1, kColumns, rows_);
        column_ = 1;
        row_ = 1;
      } else if (mode == 1) {
        erase(1, 1, column_, row_);
      } else {
        erase(column_, row_, kColumns, rows_);
      }
      break;
    }
    case 'K': {
      const int mode = parameter(0, 0);
      if (mode == 2) {
        erase(1, row_, kColumns, row_);
      } else if (mode == 1) {
        erase(1, row_, column_, row_);
      } else {
        erase(column_, row_, kColumns, row_);
      }
      break;
    }
    case 'm':
      select_graphic_rendition();
      break;
    case 's':
      saved_column_ = column_;
      saved_row_ = row_;
      break;
    case 'u':
      column_ = saved_column_;
      row_ = saved_row_;
      break;
    default:
      break;
  }
}

// A control inside a sequence acts as terminals take it: ESC begins a new
// sequence, CAN and SUB end it unfinished, and the others do what they do
// in text, the sequence going on after them. So a sequence a sysop's file
// left unfinished does not swallow the next one, the kit's own colour
// changes among them.
void ScreenModel::sequence_control(uint8_t byte) {
  if (byte == 27) {
    state_ = State::escape;
  } else if (byte == 0x18 || byte == 0x1A) {
    state_ = State::text;
  } else {
    control(byte);
  }
}

namespace {

// How many bytes at the start of `bytes` are characters that show (32 and
// up). Runs are long, so eight bytes are looked at in one step: the word
// test is true exactly when one of its bytes is below 32.
size_t showing_run(std::string_view bytes) {
  constexpr uint64_t kEachByte = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  size_t length = 0;
  while (length + 8 <= bytes.size()) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + length, sizeof word);
    if (((word - kEachByte * 32) & ~word & kHighBits) != 0) {
      break;
    }
    length += 8;
  }
  while (length < bytes.size() && static_cast<uint8_t>(bytes[length]) >= 32) {
    ++length;
  }
  return length;
}

}  // namespace

void ScreenModel::take_colour(const ColourChange& change) {
  if (change.size == 0) {
    return;
  }
  // A whole sequence: it ends whatever sequence was begun before it (its
  // ESC starts anew), and like every sequence it ends a pending wrap.
  state_ = State::text;
  wrap_pending_ = false;
  attribute_ = change.attribute;
  if (change.full) {
    other_rendition_ = false;
  }
}

void ScreenModel::feed(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (state_ == State::text) {
      // Most of what the game sends is runs of text between its colour
      // changes and line ends: such a run goes onto the screen whole.
      const size_t end = i + showing_run(bytes.substr(i));
      if (end > i) {
        put_characters(bytes.substr(i, end - i));
        i = end;
        continue;
      }
      // So do the kit's colour changes and cursor moves.
      const size_t sequence = whole_sequence(bytes.substr(i));
      if (sequence > 0) {
        const std::string_view parameters = bytes.substr(i + 2, sequence - 3);
        std::copy(parameters.begin(), parameters.end(), parameters_.begin());
        parameter_size_ = parameters.size();
        finish_sequence(static_cast<uint8_t>(bytes[i + sequence - 1]));
        i += sequence;
        continue;
      }
    }
    feed_byte(static_cast<uint8_t>(bytes[i]));
    ++i;
  }
}

// The length of the control sequence that `bytes` begin with when all of
// it is there (ESC, "[", parameter bytes that fit the buffer, the final
// byte), else 0: feed_byte reads anything else one byte at a time.
size_t ScreenModel::whole_sequence(std::string_view bytes) const {
  if (bytes.size() < 3 || bytes[0] != 27 || bytes[1] != '[') {
    return 0;
  }
  size_t end = 2;
  while (end < bytes.size() && end - 2 < parameters_.size() && bytes[end] >= 0x30 &&
         bytes[end] <= 0x3F) {
    ++end;
  }
  if (end < bytes.size() && bytes[end] >= 0x40 && bytes[end] <= 0x7E) {
    return end + 1;
  }
  return 0;
}

void ScreenModel::feed_byte(uint8_t byte) {
  switch (state_) {
    case State::text:
      if (byte == 27) {
        state_ = State::escape;
      } else if (byte < 32) {
        control(byte);
      } else {
        const char character = static_cast<char>(byte);
        put_characters(std::string_view(&character, 1));
      }
      break;
    case State::escape:
      if (byte < 32) {
        sequence_control(byte);
      } else if (byte == '[') {
        state_ = State::csi;
        parameter_size_ = 0;
      } else {
        if (byte == '7') {
          saved_column_ = column_;
          saved_row_ = row_;
        } else if (byte == '8') {
          column_ = saved_column_;
          row_ = saved_row_;
        }
        state_ = State::text;
      }
      break;
    case State::csi:
      if (byte < 32) {
        sequence_control(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_sequence(byte);
        state_ = State::text;
      } else if (parameter_size_ < parameters_.size()) {
        parameters_[parameter_size_++] = static_cast<char>(byte);
      }
      break;
  }
}

std::string ScreenModel::redraw(bool colours) const {
  std::string out = "\033[0m\033[2J";
  int current = -1;
  char position[24];
  for (int row = 1; row <= rows_; ++row) {
    std::snprintf(position, sizeof position, "\033[%d;1H", row);
    out += position;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = cells_[row - 1][column - 1];
      if (colours && cell.attribute != current) {
        current = cell.attribute;
        out += ansi_color_sequence(current & 0x0F, current >> 4);
      }
      out.push_back(static_cast<char>(cell.character));
    }
  }
  std::snprintf(position, sizeof position, "\033[%d;%dH", row_, column_);
  out += position;
  out += colours ? ansi_color_sequence(attribute_ & 0x0F, attribute_ >> 4) : "\033[0m";
  return out;
}
