// The pilot lists as a caller reads them, from the main menu, the camp, the
// challenge menu and the barracks, on a roster of 46 slots: 45 pilots (an NPC
// and an alias in colours among them) and one freed slot.
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::enter;
using session::expect_prompt;
using session::GameDirectory;
using session::kMainMenu;
using session::Session;
using session::zap_a_key;
namespace place = session::place;

constexpr int kSlots = 46;

std::string pilot_name(int slot) {
  return "Pilot " + std::to_string(slot);
}

// Slot k has k x 10 experience, so the Pilot List runs from slot 46 down.
// Slot 1 is the caller's Ace; slot 10 is freed (with the most experience and
// wins of all, which it must not show), slot 20 an NPC, slot 46 an alias in
// three colours.
std::vector<PlayerRecord> roster() {
  std::vector<PlayerRecord> pilots;
  for (int slot = 1; slot <= kSlots; ++slot) {
    PlayerRecord pilot = blank_pilot();
    pilot.bbs_name = "Caller " + std::to_string(slot);
    pilot.alias = pilot_name(slot);
    pilot.level = 1;
    pilot.experience = slot * 10;
    pilot.last_on = session::kMondayDate;
    pilots.push_back(pilot);
  }
  pilots[0].bbs_name = "Jane Pilot";
  pilots[0].alias = "Ace";
  pilots[0].gender = 1;
  pilots[9] = blank_pilot();
  pilots[9].alias = "Gone";
  pilots[9].experience = 99999;
  pilots[9].wins = 99;
  pilots[19].bbs_name = "NPC";
  pilots[19].alias = "Old Timer";
  pilots[45].alias = "^Kco^Lde^Md";
  pilots[2].dual_gun_complete = true;
  pilots[3].on_line = true;
  pilots[29].wins = 7;
  pilots[30].wins = 5;
  pilots[4].wins = 1;
  pilots[1].losses = 3;
  return pilots;
}

// A Pilot List line as sent, colour codes gone: gender, the name in 22
// columns, the fighter, level, experience, status and the on-line mark. A
// line ends at its last character that shows, so a pilot off line ends with
// the status.
std::string list_line(const std::string& name, int experience, bool on_line = false) {
  std::string padded = name + std::string(22 - name.size(), ' ');
  std::string number = std::to_string(experience);
  return "\nM " + padded + "Dual-Gun     1      " + std::string(10 - number.size(), ' ') + number +
         "    READY" + (on_line ? "   ON" : "");
}

// Pilot List lines in a piece of output.
int lines_in(const std::string& output) {
  int count = 0;
  for (size_t at = output.find("\nM "); at != std::string::npos; at = output.find("\nM ", at + 1)) {
    ++count;
  }
  for (size_t at = output.find("\nF "); at != std::string::npos; at = output.find("\nF ", at + 1)) {
    ++count;
  }
  return count;
}

class PilotListsSessionTest : public ::testing::Test {};

TEST_F(PilotListsSessionTest, EveryListOnARosterOf45) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, roster()));
  const std::string players_before = game.read_file("players.dat");
  // Pilot 4 plays on another node; the flag alone (pilot 3's) marks nobody.
  session::PilotAtPlay elsewhere(game, 4);
  Session s;
  ASSERT_TRUE(session::start_local_game(s, game));
  ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));

  s.type("P");
  ASSERT_TRUE(s.expect(
      "     Pilot List\n  NAME                  FIGHTER    LEVEL    EXPERIENCE    STATUS\n" +
      std::string(79, '~')));
  // Three colour codes: six blanks after the name field keep the columns.
  ASSERT_TRUE(
      s.expect("\nM coded" + std::string(17, ' ') + "Dual-Gun     1             460    READY"));
  ASSERT_TRUE(s.expect(list_line(pilot_name(27), 270) + "\n\n" + zap_a_key("Ace")));
  EXPECT_EQ(lines_in(s.passed()), 19) << "lines 2 to 20, then the pause";
  s.type(" ");
  ASSERT_TRUE(s.expect(list_line(pilot_name(26), 260)));
  ASSERT_TRUE(s.expect(list_line("Old Timer", 200)));
  // The freed slot between them shows no line.
  ASSERT_TRUE(s.expect(list_line(pilot_name(11), 110) + list_line(pilot_name(9), 90)));
  ASSERT_TRUE(s.expect(list_line(pilot_name(6), 60) + "\n\n" + zap_a_key("Ace")));
  EXPECT_EQ(lines_in(s.passed()), 3) << "lines 38 to 40, then the pause";
  s.type(" ");
  ASSERT_TRUE(s.expect(list_line(pilot_name(5), 50)));
  ASSERT_TRUE(s.expect(list_line("Ace", 10, true).replace(1, 1, "F") + "\n\n" + zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));

  s.type("E");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("O");
  ASSERT_TRUE(s.expect("     Pilots On-Line List\nNAME                  FIGHTER    LEVEL\n" +
                       std::string(79, '~') + "\nAce" + std::string(19, ' ') + "Dual-Gun     1\n" +
                       pilot_name(4) + std::string(15, ' ') + "Dual-Gun     1\n\n" +
                       zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("A");
  ASSERT_TRUE(s.expect("     Completed List\nNAME                  FIGHTER    COMPLETED\n" +
                       std::string(42, '~') + "\n" + pilot_name(3) + std::string(15, ' ') +
                       "Dual-Gun      D\n\n" + zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("T");
  ASSERT_TRUE(s.expect("   Top Aces\n\nName                          Wins\n" +
                       std::string(20, '~') + std::string(10, ' ') + "~~~~\n" + pilot_name(30) +
                       std::string(22, ' ') + "  7\n" + pilot_name(31) + std::string(22, ' ') +
                       "  5\n" + pilot_name(5) + std::string(23, ' ') + "  1\n\n" +
                       zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("B");
  ASSERT_TRUE(s.expect("   Born Losers\n\nName                          Losses\n" +
                       std::string(20, '~') + std::string(10, ' ') + "~~~~~~\n" + pilot_name(2) +
                       std::string(23, ' ') + "  3\n\n" + zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));

  // The challenge menu and the barracks lead to the same lists. The Pilot
  // List waits at its two pauses and at its end; the two rankings leave the
  // pause to the menu, which prompts at once.
  struct Reached {
    session::Place to;
    const char* list_key;
    const char* title;
    int keys_to_end;
  };
  const Reached reached[] = {
      {place::challenge, "P", "     Pilot List\n", 3},
      {place::challenge, "T", "   Top Aces\n", 0},
      {place::challenge, "B", "   Born Losers\n", 0},
      {place::barracks, "P", "     Pilot List\n", 3},
      {place::barracks, "O", "     Pilots On-Line List\n", 1},
      {place::barracks, "A", "     Completed List\n", 1},
  };
  for (const Reached& r : reached) {
    SCOPED_TRACE(std::string(r.to.key) + r.list_key);
    ASSERT_TRUE(enter(s, r.to, "Ace"));
    s.type(r.list_key);
    ASSERT_TRUE(s.expect(r.title));
    for (int key = 0; key < r.keys_to_end; ++key) {
      ASSERT_TRUE(s.expect(zap_a_key("Ace")));
      s.type(" ");
    }
    ASSERT_TRUE(at_menu(s, r.to.menu, "Ace"));
    ASSERT_TRUE(enter(s, place::back_to_camp, "Ace"));
  }
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  // Reading the lists wrote nothing but the caller's own slot.
  const std::string players = game.read_file("players.dat");
  ASSERT_EQ(players.size(), players_before.size());
  EXPECT_EQ(players.substr(2 * 148), players_before.substr(2 * 148));
}

}  // namespace
