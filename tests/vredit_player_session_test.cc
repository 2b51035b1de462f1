// vredit's player editor on a terminal: the page, the range rules of the
// items as stored in players.dat, adding, freeing and moving between slots.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::Session;
using ::testing::HasSubstr;

// Builds on blank_pilot() with values that differ from a blank slot, so a test can tell which of
// the two it sees. Some serve single cases: 9 torpedoes left lie above the new maximum of 5, and 4
// days absent show as NO under item 28. Fields not set here, such as the ship type, keep their
// blank value.
PlayerRecord test_pilot(const std::string& alias) {
  PlayerRecord p = blank_pilot();
  p.bbs_name = "Jane Caller";
  p.alias = alias;
  p.experience = 1234;
  p.level = 3;
  p.status = kStatusEjected;
  p.credits_on_hand = 500;
  p.credits_in_bank = 70;
  p.torpedo_max = 10;
  p.torpedos_left = 9;
  p.last_on = {2026, 12, 20};
  p.days_absent = 4;
  p.weapon = 2;
  p.shield = 3;
  p.shields_max = 40;
  p.shields_left = 35;
  return p;
}

// The fixture holds the game directory but no session, so tests that loop over cases can start a
// fresh editor for each. players.dat carries over between cases, which is why each one writes its
// slots again first.
class VreditPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.create()); }
  // Slots 1 to count hold pilots "Ace1", "Ace2", ... and the header says so.
  void write_pilots(int count) {
    for (int slot = 1; slot <= count; ++slot) {
      ASSERT_TRUE(game_.write_pilot(slot, test_pilot("Ace" + std::to_string(slot))));
    }
    // Slot 0 is the header: it has the form of a pilot record, and its accuracy field carries the
    // number of pilots. Slots above count are not written here, so a test that may grow the file
    // empties it after each case.
    PlayerRecord header = blank_pilot();
    header.accuracy = static_cast<int16_t>(count);
    ASSERT_TRUE(game_.write_pilot(0, header));
  }
  // Starts vredit and opens the page with P. This fits only a header that counts all pilots in the
  // file; otherwise a question comes up before the page, and the test has to type P itself.
  void open_player_editor(Session& s) {
    ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
    ASSERT_TRUE(s.expect_screen("Main Menu"));
    s.type("P");
    // Items 22 to 28 stand on rows 0 to 6 of the right-hand column, so 31 comes well above the
    // last rows of the left one. Seeing it does not prove that those are drawn.
    ASSERT_TRUE(s.expect_screen("31. Fuel Crystals"));
  }
  // The first Q leaves the page without saving and the second ends the program from the main menu.
  // Edits that a test wants stored need S before this call.
  void leave(Session& s) {
    s.type("Q");
    ASSERT_TRUE(s.expect_screen("Main Menu"));
    s.type("Q");
    EXPECT_EQ(s.wait_exit(), 0);
  }
  GameDirectory game_;
};

TEST_F(VreditPlayerTest, PageShowsThePilot) {
  write_pilots(2);
  Session s;
  open_player_editor(s);
  ASSERT_TRUE(s.expect_screen("Ace1"));
  // The page may reach the terminal in several pieces: wait for its last row
  // and the command bar before reading it.
  ASSERT_TRUE(s.expect_screen("21. Shield Integrity"));
  ASSERT_TRUE(s.expect_screen("Edit  Add  Delete"));
  const auto& screen = s.screen();
  EXPECT_EQ(screen.line(0),
            " 1. BBS Name         : Jane Caller           22. Gender            : M");
  EXPECT_EQ(screen.line(1),
            " 2. Game Alias       : Ace1                  23. Weapon            : 2");
  EXPECT_EQ(screen.line(2),
            " 3. Experience Points: 1234                  24. Shield            : 3");
  EXPECT_EQ(screen.line(5),
            " 6. Credits in Bank  : 70                    27. Last Time On      : 12/20/2026");
  EXPECT_EQ(screen.line(6),
            " 7. Status           : EJECTED               28. Been On Today     : NO");
  EXPECT_EQ(screen.line(14), "15. Ship Type        : DUAL-GUN");
  EXPECT_EQ(screen.line(20), "21. Shield Integrity : 0");
  EXPECT_THAT(screen.line(21), HasSubstr("Edit  Add  Delete  Save  Quit  Move  Next"));
  leave(s);
}

// One run of keys and its effect on the stored record. A typed value ends in \r, while a yes/no
// item takes its single key without one, as in E14\rY.
struct EditCase {
  const char* name;
  std::string keys;                           // typed on slot 1, then S
  std::function<void(PlayerRecord&)> expect;  // applied to the original
};

// A value outside its range does not keep the old one but is replaced by a fixed one. Levels 0 and
// 11 both become 1, credits of 2000000001 become 0, and so do 9999999999, which would not fit in
// 32 bits. The item numbers 0 and 32 are different: they leave the record alone.
TEST_F(VreditPlayerTest, ItemEntriesAsStored) {
  const std::vector<EditCase> cases = {
      {"level 10", "E4\r10\r", [](PlayerRecord& p) { p.level = 10; }},
      {"level 0", "E4\r0\r", [](PlayerRecord& p) { p.level = 1; }},
      {"level 11", "E4\r11\r", [](PlayerRecord& p) { p.level = 1; }},
      {"status 3", "E7\r3\r", [](PlayerRecord& p) { p.status = kStatusReady; }},
      {"status 2", "E7\r2\r", [](PlayerRecord& p) { p.status = kStatusBeaten; }},
      {"ship type 4", "E15\r4\r", [](PlayerRecord& p) { p.ship_type = kDualGun; }},
      {"ship type 3", "E15\r3\r", [](PlayerRecord& p) { p.ship_type = kPentaGun; }},
      {"gender 2", "E22\r2\r", [](PlayerRecord& p) { p.gender = 0; }},
      {"credits at the limit", "E5\r2000000000\r",
       [](PlayerRecord& p) { p.credits_on_hand = 2000000000; }},
      {"credits above", "E5\r2000000001\r", [](PlayerRecord& p) { p.credits_on_hand = 0; }},
      {"ten nines", "E6\r9999999999\r", [](PlayerRecord& p) { p.credits_in_bank = 0; }},
      {"date edges", "E27\r13\r0\r1994\r",
       [](PlayerRecord& p) {
         // Each part is limited on its own, in the order month, day, year: 13 becomes 1, 0 becomes
         // 1 and 1994 becomes 1995.
         p.last_on = {1995, 1, 1};
       }},
      {"torpedo maximum below torpedoes left", "E25\r5\r",
       [](PlayerRecord& p) { p.torpedo_max = p.torpedos_left = 5; }},
      {"been on today", "E28\ry", [](PlayerRecord& p) { p.days_absent = 0; }},
      {"alias may be free-slot text", "E2\r*****\r", [](PlayerRecord& p) { p.alias = "*****"; }},
      {"yes/no item", "E14\rY", [](PlayerRecord& p) { p.seen_dweebli = true; }},
      {"item 0 changes nothing", "E0\r", [](PlayerRecord&) {}},
      {"item 32 changes nothing", "E32\r", [](PlayerRecord&) {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_pilots(1);
    Session s;
    open_player_editor(s);
    s.type(c.keys);
    s.type("S");
    leave(s);
    PlayerRecord expected = test_pilot("Ace1");
    c.expect(expected);
    EXPECT_EQ(game_.read_pilot(1), expected);
  }
}

// A writes the blank slot and the new count at once: no S is typed, yet both are on disk after Q.
// The file then holds the header and four pilots, 5 x 148 = 740 bytes.
TEST_F(VreditPlayerTest, AddAppendsABlankSlotAndRaisesTheCount) {
  write_pilots(3);
  Session s;
  open_player_editor(s);
  s.type("A");
  ASSERT_TRUE(s.expect_screen(" 1. BBS Name         : *****"));
  // The page showed 1234 here before. The blank after the 0 makes sure the old digits are gone, as
  // 0234 would not match.
  EXPECT_TRUE(s.expect_screen(" 3. Experience Points: 0 "));
  leave(s);
  EXPECT_EQ(game_.read_file("players.dat").size(), 5u * 148u);
  EXPECT_EQ(game_.read_pilot(0)->accuracy, 4);
  EXPECT_EQ(game_.read_pilot(4), blank_pilot());
}

// The count of 3 seen when the page opened is out of date by the time A is typed, so A has to go
// by the header on disk. Using the old count would put the blank pilot on slot 4, over the
// caller's record.
TEST_F(VreditPlayerTest, AddPutsTheSlotRightAfterTheCountOnDisk) {
  const struct {
    const char* name;
    int records_after_entry;  // pilot records in the file once the page is up
    int count_after_entry;    // what the header says by then
  } cases[] = {
      // A caller on another node enlisted as slot 4 while the page was open.
      {"another node enlisted meanwhile", 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_pilots(3);
    Session s;
    open_player_editor(s);
    ASSERT_TRUE(game_.write_pilot(4, test_pilot("Ace4")));
    PlayerRecord header = blank_pilot();
    header.accuracy = static_cast<int16_t>(c.count_after_entry);
    ASSERT_TRUE(game_.write_pilot(0, header));
    s.type("A");
    ASSERT_TRUE(s.expect_screen(" 1. BBS Name         : *****"));
    leave(s);
    const int new_slot = c.count_after_entry + 1;
    EXPECT_EQ(game_.read_pilot(0)->accuracy, new_slot);
    EXPECT_EQ(game_.read_pilot(new_slot), blank_pilot());
    EXPECT_EQ(game_.read_file("players.dat").size(),
              static_cast<size_t>(1 + std::max(new_slot, c.records_after_entry)) * 148u);
    if (c.count_after_entry == 4) {
      EXPECT_EQ(game_.read_pilot(4)->alias, "Ace4");
    }
    ASSERT_TRUE(game_.write_file("players.dat", ""));
  }
}

// A pilot past the header's count (a damaged header, or an add whose header
// write failed) is out of the game's sight and must never be written over:
// the page asks to count it in on entry, and A asks again before it adds.
TEST_F(VreditPlayerTest, APilotPastTheCountIsReportedAndNeverWrittenOver) {
  // The answer n keeps the count, so the question returns when A is pressed, and a second n also
  // stops the add. A y counts Ace4 in: on entry that gives 4, and before an add it gives 4 and
  // then 5 with the new blank slot.
  const struct {
    const char* name;
    const char* keys_at_entry;
    const char* keys_at_add;  // nullptr: A is not pressed
    int count_after;
  } cases[] = {
      {"refused twice", "n", "n", 3},
      {"counted in on entry", "y", nullptr, 4},
      {"counted in before the add", "n", "y", 5},
  };
  const char* kQuestion = "players.dat holds pilots past the count in its header";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_pilots(4);
    PlayerRecord header = blank_pilot();
    header.accuracy = 3;
    ASSERT_TRUE(game_.write_pilot(0, header));
    const std::string before = game_.read_file("players.dat");
    Session s;
    ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
    ASSERT_TRUE(s.expect_screen("Main Menu"));
    s.type("P");
    ASSERT_TRUE(s.expect_screen(kQuestion));
    s.type(c.keys_at_entry);
    ASSERT_TRUE(s.expect_screen("Edit  Add  Delete"));
    if (c.keys_at_add != nullptr) {
      s.type("A");
      ASSERT_TRUE(s.expect_screen(kQuestion));
      s.type(c.keys_at_add);
      ASSERT_TRUE(s.expect_screen("Edit  Add  Delete"));
    }
    leave(s);
    EXPECT_EQ(game_.read_pilot(0)->accuracy, c.count_after);
    EXPECT_EQ(game_.read_pilot(4)->alias, "Ace4");
    if (c.count_after == 5) {
      EXPECT_EQ(game_.read_pilot(5), blank_pilot());
    }
    if (c.count_after == 3) {
      EXPECT_EQ(game_.read_file("players.dat"), before);
    }
    ASSERT_TRUE(game_.write_file("players.dat", ""));
  }
}

TEST_F(VreditPlayerTest, AddOnTwoHundredSlotsIsRefused) {
  write_pilots(200);
  const std::string before = game_.read_file("players.dat");
  Session s;
  open_player_editor(s);
  s.type("A");
  ASSERT_TRUE(s.expect_screen("already holds 200 pilot slots"));
  s.type(" ");
  ASSERT_TRUE(s.expect_screen("Edit  Add  Delete"));
  leave(s);
  EXPECT_EQ(game_.read_file("players.dat"), before);
}

// D acts in two steps: it removes mail.2 at once, but the pilot is blanked only on the page until
// S. Leaving with Q therefore keeps the record and loses the mail.
TEST_F(VreditPlayerTest, DeleteThenQuitFreesOnlyTheMail) {
  write_pilots(3);
  ASSERT_TRUE(game_.write_file("mail.1", "\r\nfor one"));
  ASSERT_TRUE(game_.write_file("mail.2", "\r\nfor two"));
  const std::string before = game_.read_file("players.dat");
  Session s;
  open_player_editor(s);
  s.type("N");
  ASSERT_TRUE(s.expect_screen("Ace2"));
  s.type("D");
  ASSERT_TRUE(s.expect_screen(" 1. BBS Name         : *****"));
  leave(s);
  EXPECT_EQ(game_.read_file("players.dat"), before);
  EXPECT_FALSE(game_.has_file("mail.2"));
  EXPECT_TRUE(game_.has_file("mail.1"));
}

TEST_F(VreditPlayerTest, DeleteThenSaveWritesTheBlankSlot) {
  write_pilots(2);
  Session s;
  open_player_editor(s);
  s.type("L");
  ASSERT_TRUE(s.expect_screen("Ace2"));
  s.type("DS");
  leave(s);
  EXPECT_EQ(game_.read_pilot(2), blank_pilot());
  EXPECT_EQ(game_.read_pilot(1), test_pilot("Ace1"));
}

// A move that stays put changes nothing on the screen that could be waited for. The alias typed
// afterwards shows it instead: it must land on slot 3, so N, M4 and M0 all left the page there.
TEST_F(VreditPlayerTest, MovingStaysInsideTheSlots) {
  write_pilots(3);
  Session s;
  open_player_editor(s);
  s.type("P");  // on slot 1: stays
  s.type("M3\r");
  ASSERT_TRUE(s.expect_screen("Ace3"));
  s.type("N");     // on the last slot: stays
  s.type("M4\r");  // beyond the count: stays
  s.type("M0\r");
  s.type("E2\rMoved\r");
  ASSERT_TRUE(s.expect_screen("Moved"));
  s.type("S");
  s.type("F");
  ASSERT_TRUE(s.expect_screen("Ace1"));
  leave(s);
  EXPECT_EQ(game_.read_pilot(3)->alias, "Moved");
  EXPECT_EQ(game_.read_pilot(1)->alias, "Ace1");
}

TEST_F(VreditPlayerTest, MissingPlayersFileGivesAMessage) {
  ASSERT_TRUE(game_.remove_file("players.dat"));
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("P");
  ASSERT_TRUE(s.expect_screen("players.dat is missing or cannot be opened."));
  s.type(" ");
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("Q");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_FALSE(game_.has_file("players.dat"));
}

}  // namespace
