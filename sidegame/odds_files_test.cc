#include "sidegame/odds_files.h"

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <string>

#include "gtest/gtest.h"
#include "records/locked_file.h"
#include "records/record_files.h"
#include "records/side_game_config.h"
#include "records/test_directory.h"

namespace {

void write_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string read_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

PlayerRecord pilot_named(const char* name, int32_t credits) {
  PlayerRecord pilot;
  pilot.bbs_name = name;
  pilot.alias = "^KRed Baron";
  pilot.credits_on_hand = credits;
  pilot.credits_in_bank = 777;
  return pilot;
}

// players.dat with a header and slots 1 to `slots`, slot 2 holding `second`.
void write_roster(int slots, const PlayerRecord& second) {
  std::string bytes;
  for (int slot = 0; slot <= slots; ++slot) {
    const PlayerBytes record =
        encode_player(slot == 2 ? second : pilot_named(slot == 0 ? "" : "*****", 0));
    bytes.append(record.begin(), record.end());
  }
  write_bytes("players.dat", bytes);
}

void write_jackpot(int32_t jackpot) {
  SideGameConfig config = new_side_game_config();
  config.games_dat_path = "/bbs/voidrake/games.dat";
  config.jackpot = jackpot;
  ASSERT_EQ(write_side_game_config(config), RecordStatus::ok);
}

std::string hand_over_for(int slot, const char* name) {
  return std::to_string(slot) + "\r\n" + name +
         "\r\nRed Baron\r\nStarport BBS\r\nJohn Smith\r\n38400\r\n0\r\n45\r\n0\r\n1";
}

TEST(OddsFiles, StartUpTroubles) {
  struct Case {
    const char* what;
    std::string hand_over;  // empty: no file
    int config_bytes;       // 0: no oddcfg.dat, 264 a whole one
    OddsStartTrouble trouble;
  };
  const Case cases[] = {
      {"no hand-over", "", 264, OddsStartTrouble::hand_over_missing},
      {"nine lines", "2\nJane\nRed Baron\nBBS\nSysop\n0\n0\n60\n0", 264,
       OddsStartTrouble::hand_over_short},
      {"no oddcfg.dat", hand_over_for(2, "Jane Pilot"), 0, OddsStartTrouble::config_missing},
      {"short oddcfg.dat", hand_over_for(2, "Jane Pilot"), 263,
       OddsStartTrouble::config_unreadable},
      {"the header", hand_over_for(0, "Jane Pilot"), 264, OddsStartTrouble::not_this_pilot},
      {"beyond the roster", hand_over_for(4, "Jane Pilot"), 264, OddsStartTrouble::not_this_pilot},
      {"beyond 200", hand_over_for(201, "Jane Pilot"), 264, OddsStartTrouble::not_this_pilot},
      {"another pilot", hand_over_for(3, "Jane Pilot"), 264, OddsStartTrouble::not_this_pilot},
      {"all there", hand_over_for(2, "Jane Pilot"), 264, OddsStartTrouble::none},
  };
  for (const Case& c : cases) {
    TestDirectory directory;
    write_roster(3, pilot_named("Jane Pilot", 1200));
    if (!c.hand_over.empty()) {
      write_bytes("dropfile.dat", c.hand_over);
    }
    if (c.config_bytes > 0) {
      write_bytes("oddcfg.dat", read_bytes("players.dat").substr(0, c.config_bytes));
    }
    const std::string players_before = read_bytes("players.dat");
    OddsVisit visit;
    EXPECT_EQ(load_odds_visit("dropfile.dat", visit), c.trouble) << c.what;
    EXPECT_EQ(read_bytes("players.dat"), players_before) << c.what;
    if (c.trouble == OddsStartTrouble::none) {
      EXPECT_EQ(visit.pilot.credits_on_hand, 1200);
      EXPECT_EQ(visit.hand_over.minutes_allowed, 45);
    }
  }
}

TEST(OddsFiles, LaunchFileNamedByTheGameComesFirst) {
  TestDirectory directory;
  unsetenv(kHandOverVariable);
  EXPECT_EQ(hand_over_file_name(), "dropfile.dat");
  setenv(kHandOverVariable, "/bbs/voidrake/dropfile.4711.dat", 1);
  EXPECT_EQ(hand_over_file_name(), "/bbs/voidrake/dropfile.4711.dat");
  unsetenv(kHandOverVariable);
}

TEST(OddsFiles, JackpotChangesOfOverlappingVisitsAddUp) {
  TestDirectory directory;
  write_jackpot(5000);
  // Both visits began on 5000; one staked 100, the other 50.
  ASSERT_EQ(save_jackpot(5000, 5100), RecordStatus::ok);
  ASSERT_EQ(save_jackpot(5000, 5050), RecordStatus::ok);
  SideGameConfig config;
  ASSERT_EQ(read_side_game_config(config), RecordStatus::ok);
  EXPECT_EQ(config.jackpot, 5150);
  EXPECT_EQ(config.games_dat_path, "/bbs/voidrake/games.dat");
}

TEST(OddsFiles, CreditsChangeLandsOnTheRecordAsItIsNow) {
  TestDirectory directory;
  write_roster(3, pilot_named("Jane Pilot", 1200));
  OddsVisit visit;
  write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
  write_jackpot(5000);
  ASSERT_EQ(load_odds_visit("dropfile.dat", visit), OddsStartTrouble::none);

  // Meanwhile another node paid the pilot 300 and changed the bank account.
  PlayerRecord meanwhile = pilot_named("Jane Pilot", 1500);
  meanwhile.credits_in_bank = 4242;
  write_roster(3, meanwhile);

  ASSERT_EQ(save_credits(visit, 1100), RecordStatus::ok);  // the visit lost 100
  PlayerRecord saved;
  ASSERT_EQ(read_pilot(2, saved), RecordStatus::ok);
  EXPECT_EQ(saved.credits_on_hand, 1400);
  EXPECT_EQ(saved.credits_in_bank, 4242);

  // The slot went to another pilot: nothing is written.
  write_roster(3, pilot_named("Someone Else", 10));
  const std::string before = read_bytes("players.dat");
  EXPECT_EQ(save_credits(visit, 9999), RecordStatus::taken);
  EXPECT_EQ(read_bytes("players.dat"), before);
}

// A visit that found a jackpot of 12000, staked 100 and won the 12100 on its
// first guess, saved when one file or the other cannot be written: both
// changes are kept or neither, so a jackpot never resets without its winner
// being paid, nor keeps stakes that no record paid.
TEST(OddsFiles, AVisitIsSavedWholeOrNotAtAll) {
  struct Case {
    const char* what;
    const char* held;         // a file another node holds locked throughout
    const char* slot_holder;  // who the slot holds at shut-down
    bool saved;
  };
  const Case cases[] = {
      {"both written", nullptr, "Jane Pilot", true},
      {"the slot went to another pilot", nullptr, "Someone Else", false},
      {"players.dat held too long", "players.dat", "Jane Pilot", false},
      {"oddcfg.lck held too long", "oddcfg.lck", "Jane Pilot", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDirectory directory;
    write_roster(3, pilot_named("Jane Pilot", 1000));
    write_jackpot(12000);
    write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
    OddsVisit visit;
    ASSERT_EQ(load_odds_visit("dropfile.dat", visit), OddsStartTrouble::none);
    write_roster(3, pilot_named(c.slot_holder, 1000));
    // Another node's stake of 30 lands meanwhile and stays either way.
    ASSERT_EQ(save_jackpot(12000, 12030), RecordStatus::ok);
    {
      set_lock_wait_milliseconds(100);
      LockedFile other_node;
      if (c.held != nullptr) {
        ASSERT_EQ(other_node.open(c.held, O_RDWR | O_CREAT, LockMode::exclusive), RecordStatus::ok);
      }
      const OddsSaved saved = save_odds_visit(visit, {5000, 1000 - 100 + 12100});
      set_lock_wait_milliseconds(5000);
      EXPECT_EQ(saved.jackpot == RecordStatus::ok && saved.credits == RecordStatus::ok, c.saved);
    }
    SideGameConfig config;
    ASSERT_EQ(read_side_game_config(config), RecordStatus::ok);
    EXPECT_EQ(config.jackpot, c.saved ? 5030 : 12030);
    PlayerRecord pilot;
    ASSERT_EQ(read_pilot(2, pilot), RecordStatus::ok);
    EXPECT_EQ(pilot.credits_on_hand, c.saved ? 13000 : 1000);
  }
}

}  // namespace
