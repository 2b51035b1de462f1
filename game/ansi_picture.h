// The title and other ANSI pictures: replayed through the kit, so the kit's
// screen model follows them, by way of a pure parser of the picture's bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Replays an ANSI picture, then pauses. Does nothing at all for a caller
// without ANSI.
void play_ansi_screen(const std::string& name);

// The escape-sequence replay of play_ansi_screen as a pure parser: picture
// bytes in, the kit calls to make out. Cursor moves are relative to wherever
// the kit's cursor is when the action runs.
struct AnsiAction {
  enum Kind { text, move, go_to, clear, save, restore, colour };
  Kind kind = text;
  std::string characters;  // text
  int column = 0;          // go_to: 1-80; move: columns to the right (negative: left)
  int row = 0;             // go_to: 1-25; move: rows down (negative: up)
  int foreground = 0;      // colour: 0-15
  int background = 0;      // colour: 0-15 (8 and up: blink)
  bool operator==(const AnsiAction&) const = default;
};
// A parameter text longer than this is not a picture's: the sequence is read
// to its final letter and dropped.
constexpr size_t kMaxAnsiParameterLength = 32;
std::vector<AnsiAction> parse_ansi_screen(std::string_view bytes);
