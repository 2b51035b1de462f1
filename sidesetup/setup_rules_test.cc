/*
 * Checks the editor's entry rules with tables of typed values and the values to be stored, and
 * tries both limits, the path length and the jackpot range, at the edge and one step beyond.
 */
#include "sidesetup/setup_rules.h"

#include <string>

#include "gtest/gtest.h"

namespace {

TEST(SetupRules, StoredPaths) {
  struct Case {
    std::string typed;
    const char* file_name;
    std::string stored;
  };
  const Case cases[] = {
      {"", "games.dat", "/games.dat"},
      {"", "guess.bat", "/guess.bat"},
      {"/bbs/voidrake", "games.dat", "/bbs/voidrake/games.dat"},
      {"/bbs/voidrake/", "games.dat", "/bbs/voidrake/games.dat"},
      {"/bbs/voidrake/games.dat", "games.dat", "/bbs/voidrake/games.dat"},
      {"C:\\VOIDRAKE\\games.dat", "games.dat", "C:/VOIDRAKE/games.dat"},
      {"D:\\DOORS\\ODDSNAP", "guess.bat", "D:/DOORS/ODDSNAP/guess.bat"},
      // The test for the name counts letter case.
      {"/bbs/voidrake/GAMES.DAT", "games.dat", "/bbs/voidrake/GAMES.DAT/games.dat"},
      {"/bbs/guess.bat", "games.dat", "/bbs/guess.bat/games.dat"},
  };
  for (const Case& c : cases) {
    // Comparing the optional with a plain string also fails when the path was refused.
    EXPECT_EQ(stored_path(c.typed, c.file_name), c.stored) << c.typed;
  }
}

TEST(SetupRules, PathsThatDoNotFitAreRefused) {
  // 129 characters fit the field; one more does not.
  const std::string fits = "/" + std::string(118, 'd');  // + "/games.dat" = 129
  EXPECT_EQ(stored_path(fits, "games.dat")->size(), 129u);
  EXPECT_EQ(stored_path(fits + "d", "games.dat"), std::nullopt);
  // No name in it, so "/guess.bat" would make 138 characters.
  EXPECT_EQ(stored_path(std::string(128, 'x'), "guess.bat"), std::nullopt);
  // A whole 128-character entry that already names the file is kept.
  const std::string named = std::string(118, 'y') + "/games.dat";
  // 118 + 10 = 128 characters; the name is found, so nothing is appended and the length stays
  // under the limit.
  EXPECT_EQ(stored_path(named, "games.dat"), named);
}

TEST(SetupRules, JackpotEntries) {
  struct Case {
    int64_t typed;
    int32_t stored;
  };
  // The last entry does not fit 32 bits, so the range must be tested before the value is narrowed.
  const Case cases[] = {
      {0, 5000},
      {4999, 5000},
      {5000, 5000},
      {123456, 123456},
      {2000000000, 2000000000},
      {2000000001, 5000},
      {9999999999, 5000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stored_jackpot(c.typed), c.stored) << c.typed;
  }
}

}  // namespace
