#include "records/program_list.h"

#include <gtest/gtest.h>

namespace {

std::string numbered_entries(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Game " + std::to_string(i) + "\nrun" + std::to_string(i) + ".bat\n";
  }
  return text;
}

TEST(ProgramList, EntriesAreNamesAndCommandsInFileOrder) {
  const std::string name59(59, 'N');
  const std::string long_command = "door.bat " + std::string(100, 'x');
  const std::vector<ProgramEntry> entries = read_program_entries(
      "^KOddsnap\r\nguess.bat\r\n" + name59 + "\n" + long_command + "\n\nempty-name.bat\n");
  const std::vector<ProgramEntry> expected = {
      {"^KOddsnap", "guess.bat"},
      {name59, long_command},  // a long line stays one line
      {"", "empty-name.bat"},
  };
  EXPECT_EQ(entries, expected);
}

TEST(ProgramList, OnlyNineEntriesAndOnlyNameLinesWithALineEndAreListed) {
  const std::vector<ProgramEntry> twelve = read_program_entries(numbered_entries(12));
  ASSERT_EQ(twelve.size(), 9u);
  EXPECT_EQ(twelve[8], (ProgramEntry{"Game 9", "run9.bat"}));

  EXPECT_TRUE(read_program_entries("").empty());
  EXPECT_EQ(read_program_entries("One\none.bat\nTwo").size(), 1u);
  // A name line with its line end but no command line after it.
  EXPECT_EQ(read_program_entries("One\none.bat\nTwo\n"),
            (std::vector<ProgramEntry>{{"One", "one.bat"}, {"Two", ""}}));
}

TEST(ProgramList, SpaceCommandsAreEveryLine) {
  EXPECT_TRUE(read_space_commands("").empty());
  EXPECT_EQ(read_space_commands("a.bat\r\n\nlast.bat"),
            (std::vector<std::string>{"a.bat", "", "last.bat"}));
  EXPECT_EQ(read_space_commands("one.bat\n"), (std::vector<std::string>{"one.bat"}));
}

TEST(ProgramList, InstallFindsRoomTheEntryOrAFullList) {
  struct Case {
    std::string text;
    InstallCheck expected;
  };
  const Case cases[] = {
      {"", InstallCheck::room},
      {numbered_entries(8), InstallCheck::room},
      {numbered_entries(9), InstallCheck::full},
      {"Oddsnap\nguess.bat\n" + numbered_entries(8), InstallCheck::full},
      {numbered_entries(3) + "Oddsnap 1.0\nguess.bat\n", InstallCheck::installed},
      {"ODDSNAP\nguess.bat\n", InstallCheck::room},    // the name compares exactly
      {"^KOddsnap\nguess.bat\n", InstallCheck::room},  // and from the start
      // A last name line without its line end: the append ends it, so it
      // counts as the entry it then becomes.
      {numbered_entries(8) + "Game 9", InstallCheck::full},
      {numbered_entries(7) + "Game 8", InstallCheck::room},
      {numbered_entries(8) + "Game 9\n", InstallCheck::full},
      // Not listed today, so not installed: the append gives a listed one.
      {numbered_entries(2) + "Oddsnap", InstallCheck::room},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_install(c.text, "Oddsnap"), c.expected) << c.text;
  }
}

TEST(ProgramList, AnAppendedEntryNeverJoinsTheLineBeforeIt) {
  const ProgramEntry entry{"Oddsnap", "guess.bat"};
  EXPECT_EQ(entry_to_append("", entry), "Oddsnap\nguess.bat\n");
  EXPECT_EQ(entry_to_append("A\na.bat\n", entry), "Oddsnap\nguess.bat\n");
  EXPECT_EQ(entry_to_append("A\na.bat", entry), "\nOddsnap\nguess.bat\n");
  // The last entry lacks its command line.
  EXPECT_EQ(entry_to_append("A\na.bat\nB\n", entry), "\nOddsnap\nguess.bat\n");
  EXPECT_EQ(entry_to_append("A\na.bat\nB", entry), "\n\nOddsnap\nguess.bat\n");
}

// What the install promises is what the Game Room then lists: whenever there
// is room, the appended entry is among the nine listed, right after the old
// ones.
TEST(ProgramList, AnEntryAppendedWithRoomIsListedLast) {
  const ProgramEntry entry{"Oddsnap", "guess.bat"};
  struct Case {
    std::string text;
    size_t listed_after;  // the appended entry included
  };
  const Case cases[] = {
      {"", 1},
      {numbered_entries(8), 9},
      {numbered_entries(7) + "Game 8", 9},  // "Game 8" with no command, then ours
      {numbered_entries(7) + "Game 8\n", 9},
      {numbered_entries(7) + "Game 8\nrun8.bat", 9},
      {numbered_entries(2) + "Oddsnap", 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(check_install(c.text, "Oddsnap"), InstallCheck::room) << c.text;
    const std::vector<ProgramEntry> after =
        read_program_entries(c.text + entry_to_append(c.text, entry));
    ASSERT_EQ(after.size(), c.listed_after) << c.text;
    EXPECT_EQ(after.back(), entry) << c.text;
  }
}

TEST(ProgramList, UninstallRemovesEveryEntryOfTheNameAndKeepsTheRest) {
  bool found = false;
  EXPECT_EQ(remove_entries("A\na.bat\nOddsnap\nguess.bat\nB\r\nb.bat\nOddsnap\nguess.bat\nC\nc",
                           "Oddsnap", found),
            "A\na.bat\nB\nb.bat\nC\nc");
  EXPECT_TRUE(found);

  EXPECT_EQ(remove_entries("A\na.bat\n", "Oddsnap", found), "A\na.bat\n");
  EXPECT_FALSE(found);
  EXPECT_EQ(remove_entries("", "Oddsnap", found), "");
  EXPECT_FALSE(found);
}

}  // namespace
