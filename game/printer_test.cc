#include "game/printer.h"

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
  expand_coded(text, visit_macros(), sink);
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

}  // namespace
