/*
 * Splits marked-up text in one pass from left to right. Plain characters gather in the last text
 * piece until a valid colour code or a new line follows it; the next character then opens another.
 */
#include "console/colored_text.h"

namespace {

bool is_color_letter(char letter) {
  return letter >= 'A' && letter <= 'P';
}

}  // namespace

std::vector<ColoredPiece> split_colored(std::string_view coded) {
  std::vector<ColoredPiece> pieces;
  auto add_character = [&pieces](char character) {
    if (pieces.empty() || pieces.back().kind != ColoredPiece::text) {
      pieces.push_back({});
    }
    pieces.back().characters += character;
  };
  for (size_t i = 0; i < coded.size(); ++i) {
    const char character = coded[i];
    if (character == '^') {
      if (i + 2 < coded.size()) {
        const char text_letter = coded[i + 1];
        const char background_letter = coded[i + 2];
        if (is_color_letter(text_letter) && is_color_letter(background_letter)) {
          ColoredPiece piece;
          piece.kind = ColoredPiece::colors;
          piece.text_color = text_letter - 'A';
          piece.background = background_letter - 'A';
          pieces.push_back(piece);
        }
      }
      // Skips both letters, valid or not; for a cut-off code this passes the end and stops the
      // loop.
      i += 2;
    } else if (character == '#') {
      pieces.push_back({ColoredPiece::new_line, {}, 0, 0});
    } else {
      add_character(character);
    }
  }
  return pieces;
}
