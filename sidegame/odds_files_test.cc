#include "sidegame/odds_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gtest/gtest.h"
#include "records/locked_file.h"
#include "records/presence.h"
#include "records/record_codec.h"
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

int32_t stored_jackpot() {
  SideGameConfig config;
  EXPECT_EQ(read_side_game_config(config), RecordStatus::ok);
  EXPECT_EQ(config.games_dat_path, "/bbs/voidrake/games.dat");
  return config.jackpot;
}

int32_t stored_credits() {
  PlayerRecord pilot;
  EXPECT_EQ(read_pilot(2, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.credits_in_bank, 777);
  return pilot.credits_on_hand;
}

std::string hand_over_for(int slot, const char* name) {
  return std::to_string(slot) + "\r\n" + name +
         "\r\nRed Baron\r\nStarport BBS\r\nJohn Smith\r\n38400\r\n0\r\n45\r\n0\r\n1";
}

// Jane Pilot in slot 2 with `credits`, the jackpot at `jackpot`, and her
// visit loaded as the game starts one.
void seat_jane(int32_t credits, int32_t jackpot, OddsVisit& visit) {
  write_roster(3, pilot_named("Jane Pilot", credits));
  write_jackpot(jackpot);
  write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
  ASSERT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", false}, visit), OddsStartTrouble::none);
}

// Another node's lock on a whole file, for as long as it lives; lock waits
// are short meanwhile.
class OtherNode {
 public:
  explicit OtherNode(const char* file) {
    set_lock_wait_milliseconds(100);
    EXPECT_EQ(lock_.open(file, O_RDWR | O_CREAT, LockMode::exclusive), RecordStatus::ok) << file;
  }
  ~OtherNode() { set_lock_wait_milliseconds(5000); }

 private:
  LockedFile lock_;
};

TEST(OddsFiles, StartUpTroubles) {
  struct Case {
    const char* what;
    std::string hand_over;              // empty: no file
    int config_bytes;                   // 0: no oddcfg.dat, 264 a whole one, -1 a directory
    std::string caller;                 // the name the door kit has for the caller
    const char* holder = "Jane Pilot";  // who slot 2 holds
    OddsStartTrouble trouble = OddsStartTrouble::none;
  };
  const Case cases[] = {
      {"no hand-over", "", 264, "Jane Pilot", "Jane Pilot", OddsStartTrouble::hand_over_missing},
      {"nine lines", "2\nJane\nRed Baron\nBBS\nSysop\n0\n0\n60\n0", 264, "Jane", "Jane Pilot",
       OddsStartTrouble::hand_over_short},
      // A stale dropfile.dat from another node's launch.
      {"another caller", hand_over_for(2, "Jane Pilot"), 264, "Bob Flyer", "Jane Pilot",
       OddsStartTrouble::another_caller},
      // The game matches the first 20 characters of a caller's name.
      {"a long name", hand_over_for(2, "Jane Pilot of Vega 7"), 264, "Jane Pilot of Vega 7 III",
       "Jane Pilot of Vega 7", OddsStartTrouble::none},
      {"no oddcfg.dat", hand_over_for(2, "Jane Pilot"), 0, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::config_missing},
      {"short oddcfg.dat", hand_over_for(2, "Jane Pilot"), 263, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::config_damaged},
      {"oddcfg.dat a directory", hand_over_for(2, "Jane Pilot"), -1, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::config_not_plain},
      {"the header", hand_over_for(0, "Jane Pilot"), 264, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::not_this_pilot},
      {"beyond the roster", hand_over_for(4, "Jane Pilot"), 264, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::not_this_pilot},
      {"beyond 200", hand_over_for(201, "Jane Pilot"), 264, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::not_this_pilot},
      {"another pilot", hand_over_for(2, "Jane Pilot"), 264, "Jane Pilot", "Someone Else",
       OddsStartTrouble::not_this_pilot},
      {"all there", hand_over_for(2, "Jane Pilot"), 264, "Jane Pilot", "Jane Pilot",
       OddsStartTrouble::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDirectory directory;
    write_roster(3, pilot_named(c.holder, 1200));
    if (!c.hand_over.empty()) {
      write_bytes("dropfile.dat", c.hand_over);
    }
    if (c.config_bytes > 0) {
      write_bytes("oddcfg.dat", read_bytes("players.dat").substr(0, c.config_bytes));
    } else if (c.config_bytes < 0) {
      ASSERT_EQ(mkdir("oddcfg.dat", 0755), 0);
    }
    const std::string players_before = read_bytes("players.dat");
    OddsVisit visit;
    EXPECT_EQ(load_odds_visit({"dropfile.dat", c.caller, false}, visit), c.trouble);
    EXPECT_EQ(read_bytes("players.dat"), players_before);
    if (c.trouble == OddsStartTrouble::none) {
      EXPECT_EQ(visit.pilot.credits_on_hand, 1200);
      EXPECT_EQ(visit.hand_over.minutes_allowed, 45);
    }
  }
}

TEST(OddsFiles, FilesThatAreNotThereOrHeldByAnotherNode) {
  struct Case {
    const char* what;
    OddsStartTrouble trouble;
  };
  const Case cases[] = {
      {"no players.dat", OddsStartTrouble::players_missing},
      {"players.dat a directory", OddsStartTrouble::players_not_plain},
      {"players.dat held", OddsStartTrouble::record_busy},
      {"oddcfg.dat held", OddsStartTrouble::config_busy},
      {"dropfile.dat held", OddsStartTrouble::hand_over_busy},
      {"dropfile.dat a directory", OddsStartTrouble::hand_over_not_plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDirectory directory;
    write_roster(3, pilot_named("Jane Pilot", 1200));
    write_jackpot(5000);
    write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
    const std::string what = c.what;
    if (what == "no players.dat") {
      std::remove("players.dat");
    } else if (what == "players.dat a directory") {
      std::remove("players.dat");
      ASSERT_EQ(mkdir("players.dat", 0755), 0);
    } else if (what == "dropfile.dat a directory") {
      std::remove("dropfile.dat");
      ASSERT_EQ(mkdir("dropfile.dat", 0755), 0);
    }
    const std::string held = what.substr(0, what.find(' '));
    const bool holds = what.ends_with("held");
    OddsVisit visit;
    if (holds) {
      OtherNode other(held.c_str());
      EXPECT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", false}, visit), c.trouble);
    } else {
      EXPECT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", false}, visit), c.trouble);
    }
  }
}

// A door of its own holds the pilot's byte of online.lck for its visit, and
// plays for nobody whose byte another node holds.
TEST(OddsFiles, ADoorOfItsOwnHoldsThePilotsPresence) {
  TestDirectory directory;
  write_roster(3, pilot_named("Jane Pilot", 1200));
  write_jackpot(5000);
  write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
  {
    // Another node flies Jane: its lock on byte 2.
    set_lock_wait_milliseconds(100);
    LockedFile other_node;
    ASSERT_EQ(other_node.open(kPresenceFile, O_RDWR | O_CREAT, LockMode::exclusive, 2, 1),
              RecordStatus::ok);
    OddsVisit visit;
    EXPECT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", true}, visit),
              OddsStartTrouble::flying_elsewhere);
    // Started by the game, whose node that is, the visit plays.
    EXPECT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", false}, visit),
              OddsStartTrouble::none);
    set_lock_wait_milliseconds(5000);
  }
  OddsVisit visit;
  ASSERT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", true}, visit), OddsStartTrouble::none);
  EXPECT_EQ(held_presence_slot(), 2);
  release_presence();
}

TEST(OddsFiles, LaunchFileNamedByTheGameComesFirst) {
  TestDirectory directory;
  unsetenv(kHandOverVariable);
  EXPECT_EQ(hand_over_file_name(), "dropfile.dat");
  EXPECT_FALSE(started_by_game());
  setenv(kHandOverVariable, "/bbs/voidrake/dropfile.4711.dat", 1);
  EXPECT_EQ(hand_over_file_name(), "/bbs/voidrake/dropfile.4711.dat");
  EXPECT_TRUE(started_by_game());
  unsetenv(kHandOverVariable);
}

// A stake lands on what both files hold at that moment: other nodes have
// paid the pilot and staked into the jackpot since the visit began.
TEST(OddsFiles, AStakeIsTakenFromTheCreditsAndPutIntoTheJackpotAsTheyAreNow) {
  TestDirectory directory;
  OddsVisit visit;
  seat_jane(1200, 5000, visit);
  PlayerRecord meanwhile = pilot_named("Jane Pilot", 1500);
  write_roster(3, meanwhile);
  write_jackpot(5030);

  EXPECT_EQ(take_stake(visit, 100).outcome, StakeOutcome::taken);
  EXPECT_EQ(stored_credits(), 1400);
  EXPECT_EQ(stored_jackpot(), 5130);
  EXPECT_EQ(visit.pilot.credits_on_hand, 1400);
  EXPECT_EQ(visit.jackpot, 5130);

  // Another node took credits meanwhile: the stake is refused, nothing moves.
  write_roster(3, pilot_named("Jane Pilot", 50));
  EXPECT_EQ(take_stake(visit, 100).outcome, StakeOutcome::short_of_credits);
  EXPECT_EQ(visit.pilot.credits_on_hand, 50);
  EXPECT_EQ(stored_credits(), 50);
  EXPECT_EQ(stored_jackpot(), 5130);

  // A stored jackpot below the floor counts as the floor.
  write_jackpot(0);
  EXPECT_EQ(take_stake(visit, 10).outcome, StakeOutcome::taken);
  EXPECT_EQ(stored_jackpot(), 5010);
  EXPECT_EQ(stored_credits(), 40);
}

TEST(OddsFiles, AStakeThatCannotBeSavedWholeMovesNothing) {
  struct Case {
    const char* what;
    const char* held;         // a file another node holds locked throughout
    const char* slot_holder;  // who the slot holds when the stake is taken
    StakeOutcome outcome;
    RecordStatus status;
  };
  const Case cases[] = {
      {"the slot went to another pilot", nullptr, "Someone Else", StakeOutcome::record_trouble,
       RecordStatus::taken},
      {"players.dat held", "players.dat", "Jane Pilot", StakeOutcome::record_trouble,
       RecordStatus::busy},
      // The credits were taken first, then given back.
      {"oddcfg.lck held", "oddcfg.lck", "Jane Pilot", StakeOutcome::jackpot_trouble,
       RecordStatus::busy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDirectory directory;
    OddsVisit visit;
    seat_jane(1000, 12000, visit);
    write_roster(3, pilot_named(c.slot_holder, 1000));
    const std::string players = read_bytes("players.dat");
    StakeResult stake;
    if (c.held != nullptr) {
      OtherNode other(c.held);
      stake = take_stake(visit, 100);
    } else {
      stake = take_stake(visit, 100);
    }
    EXPECT_EQ(stake.outcome, c.outcome);
    EXPECT_EQ(stake.status, c.status);
    EXPECT_EQ(read_bytes("players.dat"), players);
    EXPECT_EQ(stored_jackpot(), 12000);
  }
}

TEST(OddsFiles, WinningsAreCreditedToTheRecordAsItIsNow) {
  TestDirectory directory;
  OddsVisit visit;
  seat_jane(1000, 5000, visit);
  ASSERT_EQ(take_stake(visit, 10).outcome, StakeOutcome::taken);
  write_roster(3, pilot_named("Jane Pilot", 1290));  // a transfer of 300 meanwhile
  EXPECT_EQ(pay_winnings(visit, 40), RecordStatus::ok);
  EXPECT_EQ(stored_credits(), 1330);
  EXPECT_EQ(stored_jackpot(), 5010);

  write_roster(3, pilot_named("Someone Else", 0));
  const std::string players = read_bytes("players.dat");
  EXPECT_EQ(pay_winnings(visit, 40), RecordStatus::taken);
  EXPECT_EQ(read_bytes("players.dat"), players);
}

// Two visits find their numbers on the first guess one after the other: the
// first wins the jackpot as stored, the second what is stored after that
// (the floor and a stake since), never the first one's jackpot again.
TEST(OddsFiles, AJackpotIsWonOnce) {
  TestDirectory directory;
  write_roster(3, pilot_named("Jane Pilot", 1000));
  PlayerBytes john = encode_player(pilot_named("John Pilot", 1000));
  std::string players = read_bytes("players.dat");
  players.replace(3 * kPlayerRecordSize, kPlayerRecordSize, std::string(john.begin(), john.end()));
  write_bytes("players.dat", players);
  write_jackpot(12000);
  write_bytes("dropfile.dat", hand_over_for(2, "Jane Pilot"));
  write_bytes("dropfile.3.dat", hand_over_for(3, "John Pilot"));
  OddsVisit jane;
  OddsVisit john_visit;
  ASSERT_EQ(load_odds_visit({"dropfile.dat", "Jane Pilot", false}, jane), OddsStartTrouble::none);
  ASSERT_EQ(load_odds_visit({"dropfile.3.dat", "John Pilot", false}, john_visit),
            OddsStartTrouble::none);
  // Both saw 12000 and stake 100 each: 12200.
  ASSERT_EQ(take_stake(jane, 100).outcome, StakeOutcome::taken);
  ASSERT_EQ(take_stake(john_visit, 100).outcome, StakeOutcome::taken);

  const JackpotResult first = win_jackpot(jane);
  EXPECT_EQ(first.outcome, JackpotOutcome::paid);
  EXPECT_EQ(first.amount, 12200);
  EXPECT_EQ(stored_jackpot(), 5000);
  EXPECT_EQ(jane.jackpot, 5000);

  const JackpotResult second = win_jackpot(john_visit);
  EXPECT_EQ(second.amount, 5000);
  EXPECT_EQ(stored_jackpot(), 5000);
  PlayerRecord paid;
  ASSERT_EQ(read_pilot(2, paid), RecordStatus::ok);
  EXPECT_EQ(paid.credits_on_hand, 1000 - 100 + 12200);
  ASSERT_EQ(read_pilot(3, paid), RecordStatus::ok);
  EXPECT_EQ(paid.credits_on_hand, 1000 - 100 + 5000);
}

// A jackpot that cannot be credited goes back into the machine, onto the
// stakes other nodes put in since; one that cannot be taken stays.
TEST(OddsFiles, AJackpotThatCannotBePaidStaysInTheMachine) {
  struct Case {
    const char* held;
    JackpotOutcome outcome;
  };
  const Case cases[] = {
      {"players.dat", JackpotOutcome::record_trouble},
      {"oddcfg.lck", JackpotOutcome::jackpot_trouble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    TestDirectory directory;
    OddsVisit visit;
    seat_jane(1000, 12000, visit);
    ASSERT_EQ(take_stake(visit, 100).outcome, StakeOutcome::taken);
    JackpotResult won;
    {
      OtherNode other(c.held);
      won = win_jackpot(visit);
    }
    EXPECT_EQ(won.outcome, c.outcome);
    EXPECT_EQ(won.status, RecordStatus::busy);
    EXPECT_EQ(stored_jackpot(), 12100);
    EXPECT_EQ(stored_credits(), 900);
  }
}

TEST(OddsFiles, AJackpotBelowTheFloorIsRaisedOnDiskWhenTheMachineIsShown) {
  TestDirectory directory;
  OddsVisit visit;
  seat_jane(1000, 0, visit);
  EXPECT_EQ(visit.jackpot, 5000);
  EXPECT_EQ(raise_jackpot_to_floor(visit), RecordStatus::ok);
  EXPECT_EQ(stored_jackpot(), 5000);
  write_jackpot(7777);
  EXPECT_EQ(raise_jackpot_to_floor(visit), RecordStatus::ok);
  EXPECT_EQ(visit.jackpot, 7777);
  EXPECT_EQ(stored_jackpot(), 7777);
}

}  // namespace
