// The kit's own picture of the caller's 80 x 25 screen: every byte sent to
// the caller goes through feed(), escape sequences included (the kit's own
// colour changes through take_colour, which ends the same), so the cursor
// position, the colours and the characters are known without ever asking the
// terminal. The chat screen and the screen after the sysop's shell are drawn
// back from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// PC colour numbers: foreground 0-15 (8 and up bright), background 0-15 (8
// and up blinking). The ANSI sequence that selects them, bright as bold.
std::string ansi_color_sequence(int foreground, int background);
// The bytes that take the caller's screen from attribute `from` (background
// * 16 + foreground; -1 when it is not known) to `to`: nothing when they are
// the same, else the shorter of the full form above and the form that names
// only what changes. Only the full form switches bright or blink off, since
// terminals of the ANSI.SYS kind know no code for that.
std::string ansi_color_change(int from, int to);

// Such a change in a buffer of its own, as the kit makes one before nearly
// every run of text: the bytes, and what they set (ScreenModel::take_colour).
struct ColourChange {
  char bytes[16];
  uint8_t size = 0;
  uint8_t attribute = 0x07;  // the colour the change selects
  bool full = false;         // the full form, which also resets any other rendition
  std::string_view text() const { return std::string_view(bytes, size); }
};
ColourChange colour_change(int from, int to);

class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // background * 16 + foreground
    bool operator==(const Cell&) const = default;
  };

  // `rows`: how many rows the caller's part of the screen has; the rows below
  // it (the local status line) are never written.
  explicit ScreenModel(int rows = kRows);

  void feed(std::string_view bytes);
  // A colour change of the kit's own, sent to the caller: the model ends as
  // feeding change.text() would leave it, without reading those bytes back.
  void take_colour(const ColourChange& change);
  void clear();

  int column() const { return column_; }  // 1-80
  int row() const { return row_; }        // 1-rows
  int rows() const { return rows_; }
  uint8_t attribute() const { return attribute_; }
  // Whether the screen also has a rendition that PC colours do not hold
  // (underline, reverse, hidden, ...), which a sysop's file may have sent
  // raw; only a reset takes it away again.
  bool other_rendition() const { return other_rendition_; }
  const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }

  // The bytes that put this screen back on an ANSI terminal: every cell, in
  // its colours when `colours`, then the cursor and the current colour.
  std::string redraw(bool colours) const;

 private:
  // Characters that show (32 and up), written from the cursor on.
  void put_characters(std::string_view run);
  void feed_byte(uint8_t byte);
  size_t whole_sequence(std::string_view bytes) const;
  void line_feed();
  void control(uint8_t byte);
  void sequence_control(uint8_t byte);
  void finish_sequence(uint8_t final_byte);
  void select_graphic_rendition();
  void erase(int from_column, int from_row, int to_column, int to_row);
  int parameter(size_t index, int fallback) const;
  std::string_view parameter_text() const {
    return std::string_view(parameters_.data(), parameter_size_);
  }

  enum class State { text, escape, csi };
  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int rows_;
  int column_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  uint8_t attribute_ = 0x07;
  bool other_rendition_ = false;
  int saved_column_ = 1;
  int saved_row_ = 1;
  State state_ = State::text;
  // The parameter bytes of the sequence being read; those beyond the
  // buffer are dropped.
  std::array<char, 32> parameters_{};
  size_t parameter_size_ = 0;
};
