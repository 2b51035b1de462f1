// The markup of the local tools' fixed texts: "^" and two letters set the
// text and background colour ("A" is colour 0 ... "P" colour 15), "#" starts
// a new line, everything else is shown as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ColoredPiece {
  enum Kind { text, colors, new_line };
  Kind kind = text;
  std::string characters;  // kind text
  int text_color = 0;      // kind colors
  int background = 0;      // kind colors, 0 to 15 as written
};

// The pieces of a coded text in order. The two letters after "^" always go
// with it, even when they are not colour letters; such a code changes no
// colour, and a "^" cut off at the end of the text is dropped.
std::vector<ColoredPiece> split_colored(std::string_view coded);
