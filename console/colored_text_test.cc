#include "console/colored_text.h"

#include <string>

#include "gtest/gtest.h"

namespace {

// A readable form of the pieces: [fg/bg] for a colour code, | for a new line.
std::string describe(std::string_view coded) {
  std::string out;
  for (const ColoredPiece& piece : split_colored(coded)) {
    if (piece.kind == ColoredPiece::colors) {
      out += "[" + std::to_string(piece.text_color) + "/" + std::to_string(piece.background) + "]";
    } else if (piece.kind == ColoredPiece::new_line) {
      out += "|";
    } else {
      out += piece.characters;
    }
  }
  return out;
}

TEST(ColoredTextTest, CodesAndNewLines) {
  const struct {
    const char* coded;
    const char* pieces;
  } cases[] = {
      // red E and black dit, both on light grey
      {"^EHE^AHdit", "[4/7]E[0/7]dit"},
      {"^PA 1. ^KAName", "[15/0] 1. [10/0]Name"},
      {"^OAYES#", "[14/0]YES|"},
      {"a##b", "a||b"},
      // the two characters after ^ always go with it
      {"x^zzy", "xy"},
      {"^#Ab", "b"},
      {"end^E", "end"},
      {"plain text, 100%", "plain text, 100%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(c.coded), c.pieces) << c.coded;
  }
}

}  // namespace
