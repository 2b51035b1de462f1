#include "game/ansi_picture.h"

#include <gtest/gtest.h>

namespace {

AnsiAction text(const char* characters) {
  AnsiAction action;
  action.kind = AnsiAction::text;
  action.characters = characters;
  return action;
}
AnsiAction kind_at(AnsiAction::Kind kind, int column, int row) {
  AnsiAction action;
  action.kind = kind;
  action.column = column;
  action.row = row;
  return action;
}
AnsiAction go_to(int column, int row) {
  return kind_at(AnsiAction::go_to, column, row);
}
AnsiAction move(int right, int down) {
  return kind_at(AnsiAction::move, right, down);
}
AnsiAction just(AnsiAction::Kind kind) {
  return kind_at(kind, 0, 0);
}
AnsiAction colour(int foreground, int background) {
  AnsiAction action;
  action.kind = AnsiAction::colour;
  action.foreground = foreground;
  action.background = background;
  return action;
}

TEST(AnsiReplay, ParsesThePictureSequences) {
  const std::string long_parameter = "\x1b[" + std::string(40, '1') + "mx";
  struct Case {
    std::string bytes;
    std::vector<AnsiAction> expected;
  } cases[] = {
      {"ab", {text("ab")}},
      // One colour change per sequence, with all of its numbers applied; bold
      // adds 8 to the foreground, blink to the background.
      {"\x1b[1;31m", {colour(12, 0)}},
      {"\x1b[1;31m\x1b[0m", {colour(12, 0), colour(4, 0)}},
      {"\x1b[32;44m\x1b[m", {colour(2, 1), colour(2, 1)}},
      {"\x1b[5;47m", {colour(0, 15)}},
      {"\x1b[33;36;37m", {colour(7, 0)}},
      {"\x1b[35;2;39m", {colour(5, 0)}},
      // Row first, then column; a missing or zero one is the first.
      {"\x1b[10;20H", {go_to(20, 10)}},
      {"\x1b[10;20f", {go_to(20, 10)}},
      {"\x1b[H", {go_to(1, 1)}},
      {"\x1b[5H", {go_to(1, 5)}},
      {"\x1b[;7H", {go_to(7, 1)}},
      {"\x1b[99;200H", {go_to(80, 25)}},
      {"\x1b[3A\x1b[2B\x1b[12C\x1b[4D", {move(0, -3), move(0, 2), move(12, 0), move(-4, 0)}},
      {"\x1b[C", {move(0, 0)}},
      {"\x1b[2J", {just(AnsiAction::clear)}},
      {"\x1b[u\x1b[s\x1b[u", {just(AnsiAction::save), just(AnsiAction::restore)}},
      {"a\x1b[Kb\x1b[?7h\x1b[=3l\x1b[0;1R\x1b[1;2p", {text("a"), text("b")}},
      // n is no final letter: the sequence runs on to the A.
      {"\x1b[6nAB", {move(0, -6), text("B")}},
      // Cut off by the end of the picture.
      {"ab\x1b[12", {text("ab")}},
      {"ab\x1b", {text("ab")}},
      {long_parameter, {text("x")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_ansi_screen(c.bytes), c.expected) << c.bytes.substr(1);
  }
}

}  // namespace
