#include "game/text_output.h"

#include <gtest/gtest.h>

#include "door/door.h"
#include "game/visit.h"

namespace {

// Colour changes show as {n}, plain text as itself.
std::string rendered(std::string_view text) {
  std::string out;
  CodedSink sink{
      [&](int colour) { out += "{" + std::to_string(colour) + "}"; },
      [&](std::string_view plain) { out += plain; },
  };
  expand_coded(text, sink);
  return out;
}

TEST(PrintCoded, ExpandsCodesAndMacros) {
  door_program_name = "Voidrake 1.0";
  visit.current_pilot.alias = "^Kbo^Pb";
  visit.other_pilot.alias = "^CRaz";
  visit.enemy.name = "Zorg ^K";
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"^Kgreen ^Pwhite", "{10}green {15}white"},
      {"^Aa^Hb^Ic^Pd", "{0}a{7}b{8}c{15}d"},
      {"one@1two", "one\ntwo"},
      {"[@a]", "[Voidrake 1.0]"},
      {"hi @d!", "hi {10}bo{15}b!"},
      {"vs @f", "vs {2}Raz"},
      {"@e.", "Zorg ^K."},  // the enemy's name is printed as it is
      {"a@xb", "ab"},
      {"end@", "end"},
      {"end^", "end"},
      {"^Zx^ay", "xy"},  // no such colours: nothing is sent, the letter is gone
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rendered(c.text), c.expected) << c.text;
  }
}

TEST(PrintCoded, AliasMacrosAreNotExpandedAgain) {
  visit.current_pilot.alias = "^K@d@f";
  visit.other_pilot.alias = "@f^Px";
  EXPECT_EQ(rendered("<@d>"), "<{10}@d@f>");
  EXPECT_EQ(rendered("<@f>"), "<@f{15}x>");
}

TEST(CodeFiller, TwoBlanksPerCode) {
  EXPECT_EQ(code_filler("plain"), "");
  EXPECT_EQ(code_filler("^Kbo^Pb"), "    ");
  EXPECT_EQ(code_filler("^F ^C ^B "), "      ");
}

TEST(TextMakers, StatusShipAndCompleted) {
  EXPECT_STREQ(status_text(kStatusReady), "^CREADY  ");
  EXPECT_STREQ(status_text(kStatusEjected), "^EEJECTED");
  EXPECT_STREQ(status_text(kStatusBeaten), "^OBEATEN ");
  EXPECT_STREQ(ship_type_text(kDualGun), "^FDual-Gun ");
  EXPECT_STREQ(ship_type_text(kTriGun), "^CTri-Gun  ");
  EXPECT_STREQ(ship_type_text(kQuadGun), "^BQuad-Gun ");
  EXPECT_STREQ(ship_type_text(kPentaGun), "^DPenta-Gun");
  EXPECT_EQ(completed_text(false, false, false), "^F ^C ^B ");
  EXPECT_EQ(completed_text(true, false, true), "^FD^C ^BQ");
  EXPECT_EQ(completed_text(false, true, false), "^F ^CT^B ");
}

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
      // Colour after every number; bold adds 8 to the foreground, blink to the background.
      {"\x1b[1;31m", {colour(8, 0), colour(12, 0)}},
      {"\x1b[1;31m\x1b[0m", {colour(8, 0), colour(12, 0), colour(4, 0)}},
      {"\x1b[32;44m\x1b[m", {colour(2, 0), colour(2, 1), colour(2, 1)}},
      {"\x1b[5;47m", {colour(0, 8), colour(0, 15)}},
      {"\x1b[33;36;37m", {colour(6, 0), colour(3, 0), colour(7, 0)}},
      {"\x1b[35;2;39m", {colour(5, 0), colour(5, 0), colour(5, 0)}},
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

namespace {

TEST(TextFileDisplays, HelpSectionRunsToTheNextMarker) {
  const std::string menu =
      "*&MAIN\nmain one\nmain two\n*&PLAY\nplay one\n*&END\n*&BANKING\nwrong\n*&BANK extra\n"
      "bank one\n";
  struct Case {
    const char* name;
    std::vector<std::string> expected;
  } cases[] = {
      {"*&MAIN", {"main one\n", "main two\n"}},
      {"*&PLAY", {"play one\n"}},
      {"*&BANK", {"wrong\n"}},  // the name is compared over its own length only
      {"*&LARRY", {}},
      {"*&END", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help_section_lines(menu, c.name), c.expected) << c.name;
  }
  // The last section runs to the end of the file.
  EXPECT_EQ(help_section_lines("*&BANK\nlast", "*&BANK"), std::vector<std::string>{"last"});
}

TEST(TextFileDisplays, FileLineIsTheNthOrTheLast) {
  EXPECT_EQ(file_line("one\ntwo\nthree\n", 2), "two\n");
  EXPECT_EQ(file_line("one\ntwo\n", 3), "two\n");
  EXPECT_EQ(file_line("one\ntwo", 1), "one\n");
  EXPECT_EQ(file_line("", 1), "");
  // A line longer than one read counts as two lines.
  EXPECT_EQ(file_line(std::string(130, 'x') + "\nnext\n", 2), std::string(11, 'x') + "\n");
}

}  // namespace

namespace {

// What a caller sees of a paged text: "L" for each read printed, "?" for
// each prompt.
std::string paging_of(int lines, const std::string& answers) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "line\n";
  }
  std::string seen;
  size_t answer = 0;
  page_text(
      text, [&](const std::string&) { seen += 'L'; },
      [&]() {
        seen += '?';
        return answer < answers.size() && answers[answer++] == 'y';
      });
  return seen;
}

TEST(TextFileDisplays, PagesOfTwentyUntilTheCallerStops) {
  const std::string twenty(20, 'L');
  EXPECT_EQ(paging_of(45, "yy"), twenty + "?" + twenty + "?" + "LLLLL");
  EXPECT_EQ(paging_of(45, "n"), twenty + "?");
  EXPECT_EQ(paging_of(19, ""), std::string(19, 'L'));
  EXPECT_EQ(paging_of(20, "y"), twenty + "?");
}

}  // namespace
