#include "game/printer.h"

#include <gtest/gtest.h>

#include "door/door.h"
#include "game/visit.h"

namespace {

// Colour changes show as {n}, plain text as itself.
std::string rendered(std::string_view text, const PrintNames& names = {}) {
  std::string out;
  CodedSink sink{
      [&](int colour) { out += "{" + std::to_string(colour) + "}"; },
      [&](std::string_view plain) { out += plain; },
  };
  expand_coded(text, game_macros(names), sink);
  return out;
}

TEST(PrintCoded, ExpandsCodesAndMacros) {
  door_program_name = "Voidrake 1.0";
  visit.current_pilot.alias = "^Kbo^Pb";
  const PrintNames names{"^CRaz", "Zorg ^K"};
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
    EXPECT_EQ(rendered(c.text, names), c.expected) << c.text;
  }
}

// A text printed without names has nothing for @f and @e: no name left over
// from an earlier text can show in it.
TEST(PrintCoded, NamesOnlyWhereTheTextWasGivenThem) {
  visit.current_pilot.alias = "Ace";
  EXPECT_EQ(rendered("[@d|@f|@e]"), "[Ace||]");
  EXPECT_EQ(rendered("[@f|@e]", PrintNames{"Raz", ""}), "[Raz|]");
  EXPECT_EQ(rendered("[@f|@e]", PrintNames{"", "Zorg"}), "[|Zorg]");
}

TEST(PrintCoded, AliasMacrosAreNotExpandedAgain) {
  visit.current_pilot.alias = "^K@d@f";
  const PrintNames names{"@f^Px", ""};
  EXPECT_EQ(rendered("<@d>", names), "<{10}@d@f>");
  EXPECT_EQ(rendered("<@f>", names), "<@f{15}x>");
}

// Names and texts from the game's files reach the terminal without control
// bytes: an alias that another program wrote into players.dat cannot clear
// a caller's screen or retitle his window. CP437 characters stay.
TEST(PrintCoded, ControlBytesNeverReachTheTerminal) {
  struct Case {
    std::string text;
    std::string printable;
  };
  const Case cases[] = {
      {"plain ^Kcoded @d", "plain ^Kcoded @d"},
      {"\x1b[2Jwiped", "[2Jwiped"},
      {"bell\x07 tab\t cr\r del\x7f nul" + std::string(1, '\0') + "!", "bell tab cr del nul!"},
      {"line\nbreak", "line\nbreak"},
      {"\xdb\xb0 \x9b\x80", "\xdb\xb0 \x9b\x80"},  // CP437 blocks and letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable_text(c.text), c.printable) << c.text;
  }
  visit.current_pilot.alias = "\x1b]0;owned\x07^KAce";
  EXPECT_EQ(rendered("@d vs @f and @e", PrintNames{"Bo\x1b[5nlt", "Zorg\x1b[H"}),
            "]0;owned{10}Ace vs Bo[5nlt and Zorg[H");
}

// A name is looked at eight bytes at a time; a control byte or DEL is found
// at any place of it, also in a word that holds a line break, which stays.
TEST(PrintCoded, AControlAnywhereInANameIsDropped) {
  for (size_t at = 0; at < 17; ++at) {
    for (char bad : {'\x7f', '\x1b', '\0', '\x1f'}) {
      std::string name(17, 'x');
      name[(at + 3) % 17] = '\n';
      name[at] = bad;
      std::string expected = name;
      expected.erase(at, 1);
      EXPECT_EQ(rendered("@e", PrintNames{"", name}), expected) << at << " " << int(bad);
    }
  }
}

}  // namespace
