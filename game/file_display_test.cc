#include "game/file_display.h"

#include <gtest/gtest.h>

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
