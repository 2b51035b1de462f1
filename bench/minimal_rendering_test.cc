#include "bench/minimal_rendering.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every stream starts with the full form of light grey on black, so the
// terminal's colour is known from the first byte on.
constexpr const char* kGrey = "\033[0;37;40m";

TEST(MinimalRendering, KeepsOnlyWhatTheScreenNeeds) {
  struct Case {
    const char* what;
    std::string stream;
    std::string minimal;  // with the key wait's rest after the stream
  } cases[] = {
      {"trailing blanks at a line end over blank cells go", "AB   \n\rC", "AB\n\rC"},
      {"... and before a cursor position", "AB   \033[5;1HC", "AB\033[5;1HC"},
      {"blanks that erase something stay", "XYZ\r   \r", "XYZ\r   \r"},
      {"blanks before the key wait place the cursor", "=> ", "=> "},
      {"blanks between two characters stay", "A   B", "A   B"},
      {"a colour that paints only blanks waits for the next character", "A\033[1;33m  \033[0;32mB",
       "A  \033[32mB"},
      {"... and one that paints only trailing blanks never goes", "A\033[1;37m  \n\rB",
       "A\n\r\033[1mB"},
      {"a blank on another background needs its colour", "A\033[44m B", "A\033[44m B"},
      {"a cursor position where the cursor is goes", "A\n\r\033[2;1HB", "A\n\rB"},
      {"a clear of a blank screen goes, as does going home from home",
       "\033[2J\033[HA\033[2J\033[H\033[2J\033[HB", "A\033[2J\033[HB"},
  };
  for (const Case& c : cases) {
    bench::MinimalRendering minimal;
    std::string got = minimal.feed(kGrey + c.stream);
    got += minimal.at_key_wait();
    EXPECT_EQ(got, kGrey + c.minimal) << c.what;
  }
}

TEST(MinimalRendering, TelnetCommandsAreNoPartOfTheScreen) {
  // The offer to echo passes as it is and needs no colour; a doubled IAC is
  // the character 255, which does.
  bench::MinimalRendering minimal;
  EXPECT_EQ(minimal.feed(std::string(kGrey) + "\377\373\001A\377\377"),
            std::string("\377\373\001") + kGrey + "A\377\377");
}

TEST(MinimalRendering, PiecesMaySplitASequenceOrALineEnd) {
  bench::MinimalRendering minimal;
  std::string got;
  for (const char* piece : {"\033[0;3", "7;40mAB  ", " \n", "\rC\033[1", ";33m", "D"}) {
    got += minimal.feed(piece);
  }
  got += minimal.at_key_wait();
  EXPECT_EQ(got, std::string(kGrey) + "AB\n\rC\033[1;33mD");
}

TEST(MinimalRendering, CellsAreComparedAsTheCallerSeesThem) {
  auto cell = [](const char* text, int foreground, int background, bool bold = false) {
    session::ScreenCell shown;
    shown.text = text;
    shown.foreground = foreground;
    shown.background = background;
    shown.bold = bold;
    return shown;
  };
  // A blank shows only its background; the default colours are grey on black.
  EXPECT_TRUE(bench::cells_look_alike(cell(" ", 2, 0, true), cell(" ", 7, 0)));
  EXPECT_TRUE(bench::cells_look_alike(cell(" ", -1, -1), cell(" ", 3, 0)));
  EXPECT_FALSE(bench::cells_look_alike(cell(" ", 7, 4), cell(" ", 7, 0)));
  EXPECT_TRUE(bench::cells_look_alike(cell("A", -1, -1), cell("A", 7, 0)));
  EXPECT_FALSE(bench::cells_look_alike(cell("A", 2, 0), cell("A", 7, 0)));
  EXPECT_FALSE(bench::cells_look_alike(cell("A", 7, 0, true), cell("A", 7, 0)));
}

}  // namespace
