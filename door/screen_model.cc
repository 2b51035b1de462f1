#include "door/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// and the PC's (black, blue, green, cyan, red, magenta, brown, light grey)
// swap red and blue; the table is its own inverse.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr size_t kMaxParameterText = 32;

}  // namespace

std::string ansi_color_sequence(int foreground, int background) {
  std::string sequence = "\033[0;";
  if (foreground & 8) {
    sequence += "1;";
  }
  if (background & 8) {
    sequence += "5;";
  }
  char colours[16];
  std::snprintf(colours, sizeof colours, "3%d;4%dm", kPcToAnsi[foreground & 7],
                kPcToAnsi[background & 7]);
  return sequence + colours;
}

std::string ansi_color_change(int from, int to) {
  if (from == to) {
    return "";
  }
  const std::string full = ansi_color_sequence(to & 0x0F, to >> 4);
  if (from < 0 || ((from & 0x08) && !(to & 0x08)) || ((from & 0x80) && !(to & 0x80))) {
    return full;
  }
  std::string parts;
  auto add = [&parts](int code) {
    if (!parts.empty()) {
      parts += ';';
    }
    parts += std::to_string(code);
  };
  if ((to & 0x08) && !(from & 0x08)) {
    add(1);
  }
  if ((to & 0x80) && !(from & 0x80)) {
    add(5);
  }
  if ((to & 0x07) != (from & 0x07)) {
    add(30 + kPcToAnsi[to & 0x07]);
  }
  if ((to & 0x70) != (from & 0x70)) {
    add(40 + kPcToAnsi[(to >> 4) & 0x07]);
  }
  const std::string changed = "\033[" + parts + "m";
  return changed.size() < full.size() ? changed : full;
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
    for (int column = first; column <= last; ++column) {
      cells_[row - 1][column - 1] = Cell{' ', attribute_};
    }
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

void ScreenModel::put_character(uint8_t character) {
  // Like the terminals of today, the cursor stays on column 80 after a
  // character there and wraps only when the next one comes.
  if (wrap_pending_) {
    column_ = 1;
    line_feed();
  }
  cells_[row_ - 1][column_ - 1] = Cell{character, attribute_};
  if (column_ < kColumns) {
    ++column_;
  } else {
    wrap_pending_ = true;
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
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = parameters_.find(';', start);
    if (start == std::string::npos) {
      return fallback;
    }
    ++start;
  }
  if (start >= parameters_.size() || parameters_[start] == ';') {
    return fallback;
  }
  return sequence_number(std::string_view(parameters_).substr(start));
}

void ScreenModel::select_graphic_rendition() {
  int foreground = attribute_ & 0x0F;
  int background = attribute_ >> 4;
  size_t start = 0;
  while (true) {
    const size_t end = parameters_.find(';', start);
    const std::string number = parameters_.substr(start, end - start);
    const int value = sequence_number(number);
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
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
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

void ScreenModel::feed(std::string_view bytes) {
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::text:
        if (byte == 27) {
          state_ = State::escape;
        } else if (byte < 32) {
          control(byte);
        } else {
          put_character(byte);
        }
        break;
      case State::escape:
        if (byte < 32) {
          sequence_control(byte);
        } else if (byte == '[') {
          state_ = State::csi;
          parameters_.clear();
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
        } else if (parameters_.size() < kMaxParameterText) {
          parameters_.push_back(static_cast<char>(byte));
        }
        break;
    }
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
