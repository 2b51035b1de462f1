#include "door/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, GlyphsOfTheBoxAndBlockCharacters) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0xFE, 0x25A0},  // the small square of the kit's messages
      {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593}, {0xDB, 0x2588}, {0xDC, 0x2584},
      {0xDF, 0x2580}, {0xC9, 0x2554}, {0xBB, 0x2557}, {0xCD, 0x2550}, {0xBA, 0x2551},
      {0xDA, 0x250C}, {0xC4, 0x2500}, {0xB3, 0x2502}, {0x81, 0x00FC}, {0x9A, 0x00DC},
      {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0x7F, 0x2302}, {0xFF, 0x00A0}, {0x01, 0x263A},
      {'A', U'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kCp437ToUnicode[c.byte], c.glyph) << static_cast<int>(c.byte);
  }
}

TEST(Cp437, EveryUpperByteTurnsBackIntoItself) {
  for (int byte = 0x7F; byte < 256; ++byte) {
    EXPECT_EQ(unicode_to_cp437(kCp437ToUnicode[byte]), byte) << byte;
  }
  EXPECT_EQ(unicode_to_cp437(0x263A), -1);  // a typed smiley is no control character
  EXPECT_EQ(unicode_to_cp437(0x1F600), -1);
}

TEST(Cp437, TextForAUtf8TerminalKeepsTheControlBytes) {
  EXPECT_EQ(cp437_to_utf8("\376 Local Logon\n\r"), "\u25A0 Local Logon\n\r");
  EXPECT_EQ(cp437_to_utf8("\033[0;1;33;40m\333\262"), "\033[0;1;33;40m\u2588\u2593");
}

TEST(Cp437, TextForAnEightBitTerminalHasNoControlsAbove127) {
  std::string upper;
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    upper.push_back(static_cast<char>(byte));
  }
  // Cedilla C, u umlaut, e acute, ... cent, pound, yen, peseta, florin.
  EXPECT_EQ(cp437_for_8bit_terminal(upper), "CueaaaaceeeiiiAAEaAooouuyOUcLYPf");
  // Controls below 32 steer the terminal; the bytes from 160 on pass as well.
  EXPECT_EQ(cp437_for_8bit_terminal("\033[1m\x7F\xA0\xDB\xFE\xFF\n"),
            "\033[1m\x7F\xA0\xDB\xFE\xFF\n");
}

TEST(Cp437, TypedUtf8BecomesCp437) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {"J\xC3\xB6rg", "J\x94rg"},    // ö
      {"\xE2\x96\x88!", "\xDB!"},    // full block
      {"a\xF0\x9F\x98\x80z", "az"},  // no CP437 glyph: dropped
      {"a\xC3z", "az"},              // a sequence cut short
      {"\x80x", "x"},                // a stray continuation byte
  };
  for (const Case& c : cases) {
    Utf8ToCp437 decoder;
    std::string got;
    for (char byte : c.typed) {
      const int out = decoder.feed(static_cast<uint8_t>(byte));
      if (out >= 0) {
        got.push_back(static_cast<char>(out));
      }
    }
    EXPECT_EQ(got, c.expected) << c.typed;
  }
}

}  // namespace
