#include "door/coded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Colour changes show as {n}, plain text as itself.
std::string rendered(std::string_view text, const std::vector<CodedMacro>& macros) {
  std::string out;
  const CodedSink sink{
      [&](int colour) { out += "{" + std::to_string(colour) + "}"; },
      [&](std::string_view plain) { out += plain; },
  };
  expand_coded(text, macros, sink);
  return out;
}

TEST(CodedText, OnlyTheMacrosGivenArePrinted) {
  // A door with fewer macros than the game: a line break and a coded name.
  const std::vector<CodedMacro> macros = {{'1', "\n", false}, {'n', "^Kbo@n^Pb", true}};
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a@1b", "a\nb"},
      {"<@n>", "<{10}bo@n{15}b>"},  // a coded value's macros are not expanded again
      {"@a@d@e@f.", "."},           // letters without a macro print nothing
      {"^Pwhite^Q^Aa", "{15}white{0}a"},
      {"end@", "end"},
      {"end^", "end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rendered(c.text, macros), c.expected) << c.text;
  }
  EXPECT_EQ(rendered("x@1y", {}), "xy");
}

TEST(CodedText, PlainValuesArePrintedAsTheyAre) {
  const std::vector<CodedMacro> macros = {{'e', "Zorg ^K@1", false}};
  EXPECT_EQ(rendered("[@e]", macros), "[Zorg ^K@1]");
}

}  // namespace
