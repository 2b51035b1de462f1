// vredit's enemy, weapon and shield browsers on a terminal: paging inside
// the browsing ranges, the range rules as stored, and the bytes S changes.
#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;
using ::testing::HasSubstr;

// The data files are rows of fixed-size records counted from 0, so record n starts at n times its
// size: 85 bytes for an enemy, 29 for a weapon or a shield. The tests use these offsets to check
// what S stored.
class VreditRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.create()); }
  // The key picks the browser from the main menu. last_row is text from the foot of its page, so
  // the rows above can be read once it shows.
  void open_browser(Session& s, const char* key, const char* last_row) {
    ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
    ASSERT_TRUE(s.expect_screen("Main Menu"));
    s.type(key);
    ASSERT_TRUE(s.expect_screen(last_row));
  }
  void leave(Session& s) {
    s.type("Q");
    ASSERT_TRUE(s.expect_screen("Main Menu"));
    s.type("Q");
    EXPECT_EQ(s.wait_exit(), 0);
  }
  // Reads the file anew on each call, so after S it gives the stored record and not the original.
  EnemyRecord enemy(int number) const {
    const std::string bytes = game_.read_file("enemies.dat").substr(number * 85, 85);
    EnemyBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return decode_enemy(record);
  }
  // What the first row of the enemy page shows for record `number`.
  std::string enemy_row(int number) const {
    std::string row = " 1. Name             : " + enemy(number).name;
    return row;
  }
  GameDirectory game_;
};

TEST_F(VreditRecordsTest, EnemyPagingStaysInsideOneToHundred) {
  // The waits below tell records 1 and 100 apart by name alone.
  ASSERT_NE(enemy(1).name, enemy(100).name);
  Session s;
  open_browser(s, "E", "12. Gender");
  EXPECT_EQ(s.screen().line(0), enemy_row(1));
  s.type("L");
  ASSERT_TRUE(s.expect_screen(enemy_row(100)));
  s.type("N");  // nothing beyond 100: the bosses are not reachable
  s.type("F");
  ASSERT_TRUE(s.expect_screen(enemy_row(1)));
  s.type("M100\r");
  ASSERT_TRUE(s.expect_screen(enemy_row(100)));
  s.type("M0\r");
  ASSERT_TRUE(s.expect_screen(enemy_row(1)));
  s.type(
      "M100\r"
      "M101\r");
  ASSERT_TRUE(s.expect_screen(enemy_row(1)));
  // N shows where M101 led: from 1 it goes on to 2, while on 100 it would have stayed.
  s.type("N");
  ASSERT_TRUE(s.expect_screen(enemy_row(2)));
  s.type("P");
  ASSERT_TRUE(s.expect_screen(enemy_row(1)));
  leave(s);
}

TEST_F(VreditRecordsTest, EnemyEntriesAsStored) {
  const std::string before = game_.read_file("enemies.dat");
  Session s;
  open_browser(s, "E", "12. Gender");
  s.type("M7\r");
  ASSERT_TRUE(s.expect_screen(enemy_row(7)));
  // Entries outside a range become a fixed value: 0 shields and 26 weapons become 1, gender 3
  // becomes 0 (Male), and 30001 experience becomes 0. The name comes last, so once Grendel shows,
  // the entries before it have been taken.
  s.type(
      "E6\r0\r"
      "E11\r26\r"
      "E12\r3\r"
      "E4\r30001\r"
      "E5\r2000000000\r"
      "E1\rGrendel\r");
  ASSERT_TRUE(s.expect_screen(" 1. Name             : Grendel"));
  EXPECT_TRUE(s.expect_screen("12. Gender           : Male"));
  s.type("S");
  leave(s);
  EnemyRecord expected;
  {
    // Decoded from the earlier copy, because enemy(7) by now reads the saved record.
    const std::string bytes = before.substr(7 * 85, 85);
    EnemyBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    expected = decode_enemy(record);
  }
  expected.shields = 1;
  expected.weapon_count = 1;
  expected.gender = 0;
  expected.experience = 0;
  expected.credits = 2000000000;
  expected.name = "Grendel";
  EXPECT_EQ(enemy(7), expected);
  const std::string after = game_.read_file("enemies.dat");
  ASSERT_EQ(after.size(), before.size());
  // Enemy 7 takes bytes 595 to 679; the bytes on both sides of it must be unchanged.
  EXPECT_EQ(after.substr(0, 7 * 85), before.substr(0, 7 * 85));
  EXPECT_EQ(after.substr(8 * 85), before.substr(8 * 85));
}

TEST_F(VreditRecordsTest, WeaponMoveBeyondFourteenGoesToOneAndRangesHold) {
  Session s;
  open_browser(s, "W", " 4. Weapon's Accuracy");
  const std::string first = s.screen().line(0);
  s.type("L");
  s.type("M15\r");
  ASSERT_TRUE(s.expect_screen(first));
  // 2001 is stored as 0, while 9999 is kept: 0x270F, low byte first, gives 0F 27.
  s.type(
      "E3\r2001\r"
      "E4\r9999\r"
      "S");
  ASSERT_TRUE(s.expect_screen(" 3. Weapon's Strength: 0"));
  ASSERT_TRUE(s.expect_screen(" 4. Weapon's Accuracy: 9999"));
  leave(s);
  const std::string record = game_.read_file("weapons.dat").substr(29, 29);
  // strength at offset 21, accuracy at 23, both little-endian
  EXPECT_EQ(record.substr(21, 4), std::string("\x00\x00\x0f\x27", 4));
}

TEST_F(VreditRecordsTest, ShieldItemsChangeTheirOwnBytes) {
  const std::string before = game_.read_file("shields.dat");
  Session s;
  open_browser(s, "S", " 4. Shield's Integrity");
  s.type("L");
  ASSERT_TRUE(s.expect_screen(" 4. Shield's Integrity"));
  s.type("N");  // on 14: stays
  s.type(
      "E3\r1234\r"
      "S");
  ASSERT_TRUE(s.expect_screen(" 3. Shields           : 1234"));
  leave(s);
  std::string expected = before;
  // Item 3 lies at offset 23 and item 4 at 21, the reverse of their order on the page. 1234 is
  // 0x04D2, so shield 14 gets D2 at byte 429 and 04 at 430.
  expected[14 * 29 + 23] = '\xd2';
  expected[14 * 29 + 24] = '\x04';
  EXPECT_EQ(game_.read_file("shields.dat"), expected);

  Session again;
  open_browser(again, "S", " 4. Shield's Integrity");
  // 258 is 0x0102, with two different non-zero bytes, so a swapped order or a lost high byte would
  // show.
  again.type(
      "E4\r258\r"
      "S");
  ASSERT_TRUE(again.expect_screen(" 4. Shield's Integrity: 258"));
  leave(again);
  expected[1 * 29 + 21] = '\x02';
  expected[1 * 29 + 22] = '\x01';
  EXPECT_EQ(game_.read_file("shields.dat"), expected);
}

TEST_F(VreditRecordsTest, MissingOrShortFilesGiveAMessage) {
  ASSERT_TRUE(game_.remove_file("enemies.dat"));
  const std::string weapons = game_.read_file("weapons.dat");
  // Six records leave weapons 0 to 5, so weapon 1 can be opened but L, which goes to 14, fails.
  ASSERT_TRUE(game_.write_file("weapons.dat", weapons.substr(0, 6 * 29)));
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("E");
  ASSERT_TRUE(s.expect_screen("enemies.dat is missing or cannot be opened."));
  s.type(" ");
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("W");
  ASSERT_TRUE(s.expect_screen(" 4. Weapon's Accuracy"));
  const std::string first = s.screen().line(0);
  s.type("L");
  ASSERT_TRUE(s.expect_screen("weapons.dat does not hold weapon 14."));
  s.type(" ");
  ASSERT_TRUE(s.expect_screen("Edit  Save  Quit"));
  EXPECT_EQ(s.screen().line(0), first);
  WeaponBytes second{};
  const std::string second_bytes = weapons.substr(2 * 29, 29);
  std::copy(second_bytes.begin(), second_bytes.end(), second.begin());
  // After the failed L the browser is still on weapon 1, so N must lead to 2.
  s.type("N");
  ASSERT_TRUE(s.expect_screen(" 1. Weapon's Name    : " + decode_weapon(second).name));
  leave(s);
  EXPECT_FALSE(game_.has_file("enemies.dat"));
  EXPECT_EQ(game_.read_file("weapons.dat"), weapons.substr(0, 6 * 29));
}

}  // namespace
