// The side game as a caller meets it: oddsnap started in a game directory
// with a hand-over file, as guess.bat starts it, on a frozen clock, and the
// jackpot and the pilot's record checked byte for byte afterwards.
//
// Every visit seeds its secret numbers from the system's random source;
// these tests fix the seed (VOIDRAKE_ODDSNAP_TEST_SEED), so that every visit
// of a test draws the same numbers in the same order. A test that needs to
// hit a number in a given count of guesses first learns the numbers with a
// probe visit that homes in on them ("Too high!", "Too low!").
//
// The clock is libfaketime preloaded, not the faketime wrapper: the tests
// hang up on the program and kill it, and the wrapper leaves its shared
// memory behind when killed.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/drop_file_builders.h"
#include "tests/game_fixtures.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::enter;
using session::expect_prompt;
using session::GameDirectory;
using session::go_to_camp;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kQuitQuestion;
using session::Session;
using session::SessionOptions;
using session::thanks_for_playing;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;
namespace place = session::place;

constexpr const char* kWagerQuestion =
    "How many credits would you like to wager(1-1000, 0 to quit)?";
constexpr const char* kGuessPrompt = "Enter a number from 1-100.";
constexpr const char* kPlayAgain = "Play again? (y/n)";
constexpr const char* kTestSeed = "VOIDRAKE_ODDSNAP_TEST_SEED=20261222";
// A clock that runs, for the tests in which a lock wait must give up.
constexpr const char* kRunningClock = "@2026-12-22 10:00:00";

// Another node's lock on `bytes` of a file (from `start`; 0 to the end),
// held while the object lives. Close-on-exec, so no program the test starts
// inherits it.
class HeldLock {
 public:
  HeldLock(const std::string& path, off_t start = 0, off_t bytes = 0) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = bytes;
    held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Whether some process holds a write lock on byte `slot` of online.lck.
bool presence_held(const std::string& path, int slot) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = slot;
  lock.l_len = 1;
  const bool asked = fcntl(fd, F_OFD_GETLK, &lock) == 0;
  close(fd);
  return asked && lock.l_type != F_UNLCK;
}

int32_t le32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

std::string le32_bytes(int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) {
    bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
  }
  return bytes;
}

// The ten lines the game writes, CR LF between them, none after the last.
std::string hand_over(int slot, std::string_view name, std::string_view alias) {
  return std::to_string(slot) + "\r\n" + std::string(name) + "\r\n" + std::string(alias) +
         "\r\nVoidrake Local BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0\r\n0";
}

PlayerRecord pilot(const char* name, const char* alias, int32_t credits) {
  PlayerRecord record;
  record.bbs_name = name;
  record.alias = alias;
  record.credits_on_hand = credits;
  record.credits_in_bank = 31337;
  record.experience = 4242;
  return record;
}

class OddsnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (session::oddsnap_path().empty()) {
      GTEST_SKIP() << "oddsnap is not part of this build";
    }
    ASSERT_TRUE(game_.create()) << game_.error();
  }

  // oddcfg.dat as the setup tool writes it, with this jackpot.
  void set_jackpot(int32_t jackpot) {
    std::string config = game_.read_file("oddcfg.dat");
    ASSERT_EQ(config.size(), 264u);
    config.replace(260, 4, le32_bytes(jackpot));
    ASSERT_TRUE(game_.write_file("oddcfg.dat", config));
  }
  int32_t stored_jackpot() const {
    const std::string config = game_.read_file("oddcfg.dat");
    return config.size() == 264 ? le32(config, 260) : -1;
  }
  // Jane Pilot in slot 1 with `credits`, named in dropfile.dat.
  void seat_jane(int32_t credits) {
    ASSERT_TRUE(game_.write_pilot(1, pilot("Jane Pilot", "^KAce", credits)));
    ASSERT_TRUE(game_.write_file("dropfile.dat", hand_over(1, "Jane Pilot", "^KAce")));
  }

  // The clock (frozen at `clock` unless it begins with "@"), the test seed
  // unless `seeded` is false, and VOIDRAKE_DROPFILE naming `launch_file` of
  // this game when one is given.
  SessionOptions options(const std::string& launch_file = "", bool seeded = true,
                         std::string_view clock = session::kMonday) const {
    SessionOptions options = session::preloaded_clock(clock);
    if (seeded) {
      options.environment.push_back(kTestSeed);
    }
    if (!launch_file.empty()) {
      options.environment.push_back("VOIDRAKE_DROPFILE=" + game_.file_path(launch_file));
    }
    return options;
  }
  // oddsnap as guess.bat starts it for a local call: the caller's name comes
  // from the hand-over file, so the local logon asks for none.
  bool start(Session& s, const std::string& launch_file = "") {
    return start(s, options(launch_file));
  }
  bool start(Session& s, const SessionOptions& options) {
    return s.start(game_.path(), {session::oddsnap_path(), "door.cfg", "LOCAL"}, options);
  }
  bool start_playing(Session& s, const std::string& launch_file = "") {
    if (!start(s, launch_file) || !s.expect("(P,Q)=>")) {
      return false;
    }
    s.type("P");
    return true;
  }
  bool wager(Session& s, std::string_view amount) {
    if (!s.expect(kWagerQuestion)) {
      return false;
    }
    s.type_line(amount);
    return true;
  }
  // One guess once the prompt is there.
  bool guess(Session& s, int number) {
    if (!s.expect(kGuessPrompt)) {
      return false;
    }
    s.type_line(std::to_string(number));
    return true;
  }
  // Guesses `wrong` numbers other than `secret`, then the secret.
  bool hit_in(Session& s, int secret, int guesses) {
    int wrong = 0;
    for (int number = 1; wrong < guesses - 1; ++number) {
      if (number != secret) {
        if (!guess(s, number)) {
          return false;
        }
        ++wrong;
      }
    }
    return guess(s, secret) && s.expect("You got it in " + std::to_string(guesses) + " guesses!");
  }
  bool leave(Session& s, std::string_view alias) {
    return s.expect("Thanks " + std::string(alias) + " for playing Oddsnap 1.0!") &&
           s.expect("Returning to Voidrake!...") && s.wait_exit() == std::optional<int>(0);
  }

  // Homes in on the secret number of the round under way; 0 on a failure.
  int find_secret(Session& s) {
    int low = 1;
    int high = 100;
    while (low <= high) {
      const int middle = (low + high) / 2;
      if (!guess(s, middle)) {
        return 0;
      }
      const auto answered = [&] {
        const std::string rest = s.unread();
        return rest.find("Too high!") != std::string::npos ||
               rest.find("Too low!") != std::string::npos ||
               rest.find("You got it in") != std::string::npos;
      };
      const auto give_up =
          std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
      while (!answered() && std::chrono::steady_clock::now() < give_up) {
        s.settle(std::chrono::milliseconds(50));
      }
      const std::string rest = s.unread();
      if (rest.find("You got it in") != std::string::npos) {
        return middle;
      }
      if (rest.find("Too high!") != std::string::npos) {
        high = middle - 1;
      } else if (rest.find("Too low!") != std::string::npos) {
        low = middle + 1;
      } else {
        ADD_FAILURE() << "no answer to the guess " << middle << "\n" << s.describe();
        return 0;
      }
    }
    return 0;
  }
  // The first `count` secret numbers of a visit, learnt in a probe visit of
  // its own directory: those of every visit of the test seed, or without it
  // those of this one visit alone.
  std::vector<int> learn_secrets(int count, bool seeded = true) {
    GameDirectory probe_game;
    if (!probe_game.create()) {
      ADD_FAILURE() << probe_game.error();
      return {};
    }
    probe_game.write_pilot(1, pilot("Probe", "Probe", 1000));
    probe_game.write_file("dropfile.dat", hand_over(1, "Probe", "Probe"));
    Session s;
    std::vector<int> secrets;
    if (!s.start(probe_game.path(), {session::oddsnap_path(), "door.cfg", "LOCAL"},
                 options("", seeded)) ||
        !s.expect("(P,Q)=>")) {
      return {};
    }
    s.type("P");
    for (int round = 0; round < count; ++round) {
      if (!wager(s, "1")) {
        return {};
      }
      secrets.push_back(find_secret(s));
      if (secrets.back() == 0 || !s.expect(kPlayAgain)) {
        return {};
      }
      s.type(round + 1 < count ? "Y" : "N");
    }
    s.wait_exit();
    return secrets;
  }

  GameDirectory game_;
};

TEST_F(OddsnapTest, WagersThatAreRefusedAndOneWithoutDigitsThatLeaves) {
  seat_jane(5000);
  set_jackpot(0);
  const std::string record_before = game_.read_file("players.dat");
  Session s;
  ASSERT_TRUE(start(s));
  ASSERT_TRUE(s.expect("You walk up to the Oddsnap machine. You read the game menu."));
  ASSERT_TRUE(s.expect("1 guess   = THE JACK POT"));
  ASSERT_TRUE(s.expect("5 guesses = 1:1"));
  ASSERT_TRUE(s.expect("(P,Q)=>"));
  s.type("xP");

  // A stored jackpot of 0 is shown as the floor.
  ASSERT_TRUE(s.expect("The jackpot is 5000 credits!"));
  struct Refusal {
    const char* entry;
    const char* answer;
  };
  const Refusal refusals[] = {
      {"6000", "You do not have that many credits!"},  // above the credits and 1000
      {"1001", "Your bet must be between 1 and 1000!"},
      {"-5", "Your bet must be between 1 and 1000!"},
  };
  for (const Refusal& refusal : refusals) {
    ASSERT_TRUE(wager(s, refusal.entry));
    ASSERT_TRUE(s.expect(refusal.answer)) << refusal.entry;
    ASSERT_TRUE(s.expect("The jackpot is 5000 credits!")) << refusal.entry;
  }
  ASSERT_TRUE(wager(s, "abc"));
  ASSERT_TRUE(leave(s, "Ace"));

  // Both files are rewritten at shut-down: the jackpot at its floor, the
  // record as it was.
  EXPECT_EQ(stored_jackpot(), 5000);
  EXPECT_EQ(game_.read_file("players.dat"), record_before);
}

TEST_F(OddsnapTest, PilotWithoutCreditsCanOnlyLeave) {
  seat_jane(0);
  Session s;
  ASSERT_TRUE(start_playing(s));
  ASSERT_TRUE(wager(s, "1"));
  ASSERT_TRUE(s.expect("You do not have that many credits!"));
  ASSERT_TRUE(wager(s, "0"));
  ASSERT_TRUE(leave(s, "Ace"));
  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 0);
  EXPECT_EQ(stored_jackpot(), 5000);
}

TEST_F(OddsnapTest, FiveGuessesReturnTheStakeAndSixPayNothing) {
  const std::vector<int> secrets = learn_secrets(2);
  ASSERT_EQ(secrets.size(), 2u);
  seat_jane(1000);
  Session s;
  ASSERT_TRUE(start_playing(s));
  ASSERT_TRUE(wager(s, "10"));
  ASSERT_TRUE(s.expect("The computer is thinking of a number from 1-100."));
  // Entries outside 1 to 100 are asked again and are no guess.
  for (const char* entry : {"0", "101", "abc"}) {
    ASSERT_TRUE(s.expect(kGuessPrompt));
    s.type_line(entry);
    ASSERT_TRUE(s.expect("Number must be between 1-100!!")) << entry;
  }
  ASSERT_TRUE(hit_in(s, secrets[0], 5));
  ASSERT_TRUE(s.expect("You won 10 credits!"));
  ASSERT_TRUE(s.expect(kPlayAgain));
  s.type("Y");

  ASSERT_TRUE(s.expect("The jackpot is 5010 credits!"));
  ASSERT_TRUE(wager(s, "10"));
  ASSERT_TRUE(hit_in(s, secrets[1], 6));
  ASSERT_TRUE(s.expect(kPlayAgain));
  EXPECT_THAT(s.passed(), Not(HasSubstr("You won")));
  s.type("N");
  ASSERT_TRUE(leave(s, "Ace"));

  // 1000 - 10 + 10 - 10; both stakes stay in the jackpot.
  const std::optional<PlayerRecord> saved = game_.read_pilot(1);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->credits_on_hand, 990);
  EXPECT_EQ(saved->credits_in_bank, 31337);
  EXPECT_EQ(saved->experience, 4242);
  EXPECT_EQ(stored_jackpot(), 5020);
}

TEST_F(OddsnapTest, FirstGuessWinsTheJackpotWithTheStakeThenItStartsAgain) {
  const std::vector<int> secrets = learn_secrets(2);
  ASSERT_EQ(secrets.size(), 2u);
  // Slot 123 of a 20-character alias, named by this launch's own hand-over
  // file; dropfile.dat names someone else and must not be read.
  const std::string alias = "^KStarfighter Ace 77";
  ASSERT_EQ(alias.size(), 20u);
  ASSERT_TRUE(game_.write_pilot(123, pilot("Jane Pilot", alias.c_str(), 1000)));
  ASSERT_TRUE(game_.write_pilot(1, pilot("Other Caller", "Other", 77)));
  ASSERT_TRUE(game_.write_file("dropfile.dat", hand_over(1, "Other Caller", "Other")));
  ASSERT_TRUE(game_.write_file("dropfile.4711.dat", hand_over(123, "Jane Pilot", alias)));
  set_jackpot(12345);
  const std::string slot_1_before = game_.read_file("players.dat").substr(148, 148);

  Session s;
  ASSERT_TRUE(start_playing(s, "dropfile.4711.dat"));
  ASSERT_TRUE(s.expect("The jackpot is 12345 credits!"));
  ASSERT_TRUE(wager(s, "100"));
  ASSERT_TRUE(hit_in(s, secrets[0], 1));
  ASSERT_TRUE(s.expect("You won the JACKPOT!!!"));
  ASSERT_TRUE(s.expect("You won the JACKPOT!!!"));
  ASSERT_TRUE(s.expect("You won 12445 credits!"));
  ASSERT_TRUE(s.expect(kPlayAgain));
  s.type("Y");
  ASSERT_TRUE(s.expect("The jackpot is 5000 credits!"));
  ASSERT_TRUE(wager(s, "0"));
  ASSERT_TRUE(leave(s, "Starfighter Ace 77"));

  // 1000 - 100 + 12445.
  EXPECT_EQ(game_.read_pilot(123)->credits_on_hand, 13345);
  EXPECT_EQ(stored_jackpot(), 5000);
  EXPECT_EQ(game_.read_file("players.dat").substr(148, 148), slot_1_before);
}

TEST_F(OddsnapTest, OverlappingVisitsKeepBothStakesInTheJackpot) {
  const std::vector<int> secrets = learn_secrets(1);
  ASSERT_EQ(secrets.size(), 1u);
  ASSERT_TRUE(game_.write_pilot(1, pilot("Jane Pilot", "Ace", 1000)));
  ASSERT_TRUE(game_.write_pilot(2, pilot("John Pilot", "Deuce", 1000)));
  ASSERT_TRUE(game_.write_file("dropfile.1.dat", hand_over(1, "Jane Pilot", "Ace")));
  ASSERT_TRUE(game_.write_file("dropfile.2.dat", hand_over(2, "John Pilot", "Deuce")));

  // Both visits have read the jackpot of 5000 before either ends.
  Session jane;
  Session john;
  ASSERT_TRUE(start_playing(jane, "dropfile.1.dat"));
  ASSERT_TRUE(start_playing(john, "dropfile.2.dat"));
  ASSERT_TRUE(jane.expect("The jackpot is 5000 credits!"));
  ASSERT_TRUE(john.expect("The jackpot is 5000 credits!"));
  // Six guesses each: the stakes stay in the jackpot.
  ASSERT_TRUE(wager(jane, "100"));
  ASSERT_TRUE(hit_in(jane, secrets[0], 6));
  ASSERT_TRUE(wager(john, "50"));
  ASSERT_TRUE(hit_in(john, secrets[0], 6));
  ASSERT_TRUE(jane.expect(kPlayAgain));
  jane.type("N");
  ASSERT_TRUE(leave(jane, "Ace"));
  ASSERT_TRUE(john.expect(kPlayAgain));
  john.type("N");
  ASSERT_TRUE(leave(john, "Deuce"));

  EXPECT_EQ(stored_jackpot(), 5150);
  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 900);
  EXPECT_EQ(game_.read_pilot(2)->credits_on_hand, 950);
}

// Another node holds the jackpot's lock past the wait when the stake is
// taken: the credits it had taken already are given back, the caller is
// told, and the visit ends having changed neither file.
TEST_F(OddsnapTest, AStakeTheJackpotCannotTakeIsGivenBack) {
  seat_jane(1000);
  const int32_t jackpot = stored_jackpot();
  Session s;
  ASSERT_TRUE(start(s, options("", true, kRunningClock)));
  ASSERT_TRUE(s.expect("(P,Q)=>"));
  s.type("P");
  const HeldLock other_node(game_.file_path("oddcfg.lck"));
  ASSERT_TRUE(other_node.held());
  ASSERT_TRUE(wager(s, "10"));
  ASSERT_TRUE(
      s.expect("ODDCFG.DAT is in use by another node just now.\nYour stake has been given "
               "back.  Please try again later.",
               session::Milliseconds(30000)));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(leave(s, "Ace"));
  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 1000);
  EXPECT_EQ(stored_jackpot(), jackpot);
}

// What start-up says when it cannot play: damage as damage, a missing file
// by its name, "try again later" only for a lock another node holds.
TEST_F(OddsnapTest, StartUpTroubleEndsWithAMessageAndWritesNothing) {
  struct Case {
    const char* what;
    const char* message;
  };
  const Case cases[] = {
      {"no dropfile.dat", "DROPFILE.DAT is missing.  Please tell your sysop."},
      // The game's own launch file, named by VOIDRAKE_DROPFILE, gone.
      {"no launch file", "DROPFILE.AB12CD.DAT is missing.  Please tell your sysop."},
      {"nine lines", "DROPFILE.DAT is incomplete.  Please tell your sysop."},
      {"no oddcfg.dat",
       "ODDCFG.DAT is missing; the sysop must create it with oddsetup.\nPlease tell your sysop."},
      {"short oddcfg.dat", "ODDCFG.DAT is damaged.  Please tell your sysop."},
      {"oddcfg.dat a directory", "ODDCFG.DAT is not a plain file.  Please tell your sysop."},
      {"oddcfg.dat held", "ODDCFG.DAT cannot be read just now.  Please try again later."},
      {"no players.dat", "PLAYERS.DAT is missing.  Please tell your sysop."},
      {"players.dat held",
       "Your pilot's record cannot be read from PLAYERS.DAT just now.\nPlease try again later."},
      {"another pilot",
       "The pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop."},
      // No roster has such a slot: trying again later would not help.
      {"slot 0",
       "The pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop."},
      {"slot 201",
       "The pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop."},
  };
  const std::string config = game_.read_file("oddcfg.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seat_jane(1000);
    game_.write_file("oddcfg.dat", config);
    const std::string what = c.what;
    std::string launch_file = "dropfile.dat";
    if (what == "no dropfile.dat") {
      game_.remove_file("dropfile.dat");
    } else if (what == "no launch file") {
      launch_file = "dropfile.ab12cd.dat";
    } else if (what == "nine lines") {
      game_.write_file(
          "dropfile.dat",
          "1\r\nJane Pilot\r\n^KAce\r\nVoidrake Local BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0");
    } else if (what == "no oddcfg.dat") {
      game_.remove_file("oddcfg.dat");
    } else if (what == "short oddcfg.dat") {
      game_.write_file("oddcfg.dat", config.substr(0, 263));
    } else if (what == "oddcfg.dat a directory") {
      game_.remove_file("oddcfg.dat");
      game_.make_directory("oddcfg.dat");
    } else if (what == "no players.dat") {
      game_.remove_file("players.dat");
    } else if (what == "slot 0") {
      game_.write_file("dropfile.dat", hand_over(0, "Jane Pilot", "^KAce"));
    } else if (what == "slot 201") {
      game_.write_file("dropfile.dat", hand_over(201, "Jane Pilot", "^KAce"));
    } else if (what == "another pilot") {
      game_.write_file("dropfile.dat", hand_over(1, "Jim Pilot", "^KAce"));
    }
    const bool held = what.ends_with(" held");
    std::optional<HeldLock> other_node;
    if (held) {
      other_node.emplace(game_.file_path(what.substr(0, what.find(' '))));
      ASSERT_TRUE(other_node->held());
    }
    const auto before = game_.snapshot();
    Session s;
    // As the game starts it; a running clock, so that a lock wait gives up.
    ASSERT_TRUE(start(s, options(launch_file, true, held ? kRunningClock : session::kMonday)));
    if (what == "no dropfile.dat" || what == "no launch file" || what == "nine lines") {
      // Without a whole hand-over the local logon has no name to take.
      ASSERT_TRUE(s.expect("Please enter your name: "));
      s.type_line("Jane Pilot");
    }
    ASSERT_TRUE(s.expect(c.message, session::Milliseconds(30000)));
    ASSERT_TRUE(s.expect("Zap a Key, "));
    s.type(" ");
    EXPECT_EQ(s.wait_exit(), std::optional<int>(1));
    EXPECT_EQ(game_.snapshot(), before);
    if (what == "oddcfg.dat a directory") {
      ASSERT_EQ(rmdir(game_.file_path("oddcfg.dat").c_str()), 0);
    }
  }
}

// Two visits that start in the same second (the clock stands still) draw
// numbers of their own: one account that finds its number has learnt
// nothing about the other's. Three numbers each; that all three agree by
// chance is one in a million.
TEST_F(OddsnapTest, VisitsOfTheSameSecondDrawTheirOwnNumbers) {
  const std::vector<int> first = learn_secrets(3, false);
  const std::vector<int> second = learn_secrets(3, false);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_NE(first, second);
}

// The caller hangs up (SIGHUP on the line) at a moment of a round: whatever
// the round had settled by then stays, the stake from the moment it was
// taken and a payout from the moment it was paid.
TEST_F(OddsnapTest, AHangUpKeepsWhatTheRoundSettled) {
  const std::vector<int> secrets = learn_secrets(1);
  ASSERT_EQ(secrets.size(), 1u);
  struct Case {
    const char* when;
    int guesses;  // 0: hang up after one wrong guess
    int32_t credits;
  };
  const Case cases[] = {
      {"after a lost round, at Play again?", 6, 1000 - 100},
      {"while guessing", 0, 1000 - 100},
      {"after a round won 4:1, at Play again?", 2, 1000 - 100 + 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    seat_jane(1000);
    set_jackpot(5000);
    Session s;
    ASSERT_TRUE(start_playing(s));
    ASSERT_TRUE(wager(s, "100"));
    if (c.guesses == 0) {
      ASSERT_TRUE(guess(s, secrets[0] == 1 ? 2 : 1));
      ASSERT_TRUE(s.expect(secrets[0] == 1 ? "Too high!" : "Too low!"));
      ASSERT_TRUE(s.expect(kGuessPrompt));
    } else {
      ASSERT_TRUE(hit_in(s, secrets[0], c.guesses));
      ASSERT_TRUE(s.expect(kPlayAgain));
    }
    ASSERT_EQ(kill(s.pid(), SIGHUP), 0);
    EXPECT_EQ(s.wait_exit(), std::optional<int>(0));
    EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, c.credits);
    EXPECT_EQ(game_.read_pilot(1)->credits_in_bank, 31337);
    EXPECT_EQ(stored_jackpot(), 5100);
  }
}

// The node is killed between the two writes of a change (another process
// holds the second file's lock, so the program is caught waiting for it).
// The write that takes money out of the world comes first, so the kill has
// lost money, never made any: a stake leaves the credits before it reaches
// the jackpot, and a jackpot won is reset before it is credited.
TEST_F(OddsnapTest, AKillBetweenTheTwoWritesNeverMakesMoney) {
  const std::vector<int> secrets = learn_secrets(1);
  ASSERT_EQ(secrets.size(), 1u);
  struct Case {
    const char* between;
    int32_t credits;  // on disk after the kill
    int32_t jackpot;
  };
  const Case cases[] = {
      {"the stake's credits and its jackpot", 1000 - 100, 12345},
      {"the jackpot's reset and its credits", 1000 - 100, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    seat_jane(1000);
    set_jackpot(12345);
    const int64_t money_before = 1000 + 31337 + 12345;
    {
      Session s;
      ASSERT_TRUE(start_playing(s));
      std::optional<HeldLock> other_node;
      const bool stake = std::string_view(c.between).starts_with("the stake");
      if (stake) {
        other_node.emplace(game_.file_path("oddcfg.lck"));
        ASSERT_TRUE(other_node->held());
      }
      ASSERT_TRUE(wager(s, "100"));
      if (!stake) {
        ASSERT_TRUE(s.expect("The computer is thinking of a number from 1-100."));
        other_node.emplace(game_.file_path("players.dat"));
        ASSERT_TRUE(other_node->held());
        ASSERT_TRUE(guess(s, secrets[0]));
      }
      // The first write on disk; the frozen clock holds the lock wait for
      // the second one until the kill.
      const auto first_written = [&] {
        return stake ? game_.read_pilot(1)->credits_on_hand == c.credits
                     : stored_jackpot() == c.jackpot;
      };
      const auto give_up =
          std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
      while (!first_written() && std::chrono::steady_clock::now() < give_up) {
        s.settle(session::Milliseconds(20));
      }
      ASSERT_TRUE(first_written()) << s.describe();
      ASSERT_EQ(kill(-s.pid(), SIGKILL), 0);
    }  // reaped here
    ASSERT_EQ(game_.read_file("oddcfg.dat").size(), 264u);
    const PlayerRecord jane = *game_.read_pilot(1);
    EXPECT_EQ(jane.credits_on_hand, c.credits);
    EXPECT_EQ(stored_jackpot(), c.jackpot);
    EXPECT_LT(jane.credits_on_hand + jane.credits_in_bank + int64_t{stored_jackpot()},
              money_before);
  }
}

// Two accounts on two nodes find the number on the first guess one after
// the other: the first wins the jackpot both stakes fed, the second the
// jackpot as it stands after that, never the one already paid out.
TEST_F(OddsnapTest, AJackpotIsWonOnce) {
  const std::vector<int> secrets = learn_secrets(1);
  ASSERT_EQ(secrets.size(), 1u);
  ASSERT_TRUE(game_.write_pilot(1, pilot("Jane Pilot", "Ace", 1000)));
  ASSERT_TRUE(game_.write_pilot(2, pilot("John Pilot", "Deuce", 1000)));
  ASSERT_TRUE(game_.write_file("dropfile.1.dat", hand_over(1, "Jane Pilot", "Ace")));
  ASSERT_TRUE(game_.write_file("dropfile.2.dat", hand_over(2, "John Pilot", "Deuce")));
  set_jackpot(12345);

  Session jane;
  Session john;
  ASSERT_TRUE(start_playing(jane, "dropfile.1.dat"));
  ASSERT_TRUE(start_playing(john, "dropfile.2.dat"));
  ASSERT_TRUE(wager(jane, "100"));
  ASSERT_TRUE(jane.expect("The computer is thinking of a number from 1-100."));
  ASSERT_TRUE(wager(john, "100"));
  ASSERT_TRUE(john.expect("The computer is thinking of a number from 1-100."));
  ASSERT_TRUE(hit_in(jane, secrets[0], 1));
  ASSERT_TRUE(jane.expect("You won 12545 credits!"));
  ASSERT_TRUE(hit_in(john, secrets[0], 1));
  ASSERT_TRUE(john.expect("You won the JACKPOT!!!"));
  ASSERT_TRUE(john.expect("You won 5000 credits!"));
  for (Session* s : {&jane, &john}) {
    ASSERT_TRUE(s->expect(kPlayAgain));
    s->type("N");
  }
  ASSERT_TRUE(leave(jane, "Ace"));
  ASSERT_TRUE(leave(john, "Deuce"));

  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 1000 - 100 + 12545);
  EXPECT_EQ(game_.read_pilot(2)->credits_on_hand, 1000 - 100 + 5000);
  EXPECT_EQ(stored_jackpot(), 5000);
}

// oddsnap run by a BBS as a door of its own: the BBS's DOOR.SYS names the
// caller. It plays only when dropfile.dat names that very caller, and only
// while no other node flies the pilot; started by the game (which names its
// launch file), the game's own node holds the pilot and it plays.
TEST_F(OddsnapTest, ADoorOfItsOwnPlaysOnlyForItsOwnCallerWhileNoOtherNodeFliesHim) {
  struct Case {
    const char* what;
    const char* shown;
  };
  const Case cases[] = {
      {"a stale dropfile.dat",
       "DROPFILE.DAT was written for another caller.\nPlease play Oddsnap "
       "from the Game Room of Voidrake."},
      {"at play on another node",
       "Your pilot is flying on another node right now.  Please call again when that\nvisit is "
       "over."},
      {"started by the game that flies him", "(P,Q)=>"},
      {"nobody flies him", "(P,Q)=>"},
  };
  ASSERT_TRUE(game_.write_pilot(1, pilot("Jane Pilot", "Ace", 1000)));
  ASSERT_TRUE(game_.write_pilot(2, pilot("Bob Flyer", "Bolt", 1000)));
  ASSERT_TRUE(game_.make_directory("node1"));
  ASSERT_TRUE(game_.write_file("node1.cfg", session::door_config("GAP", "node1")));
  ASSERT_TRUE(game_.write_file(
      "node1/DOOR.SYS",
      session::door_sys({.port = "COM1:", .speed = 38400, .name = "Jane Pilot", .minutes = 75})));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    // Another node launched last for Bob, or Jane's own launch.
    ASSERT_TRUE(game_.write_file("dropfile.dat", what == "a stale dropfile.dat"
                                                     ? hand_over(2, "Bob Flyer", "Bolt")
                                                     : hand_over(1, "Jane Pilot", "Ace")));
    std::optional<HeldLock> flying;
    if (what == "at play on another node" || what == "started by the game that flies him") {
      flying.emplace(game_.file_path("online.lck"), 1, 1);
      ASSERT_TRUE(flying->held());
    }
    const auto before = game_.snapshot();
    Session s;
    ASSERT_TRUE(s.start(game_.path(), {session::oddsnap_path(), "node1.cfg"},
                        options(what == "started by the game that flies him" ? "dropfile.dat" : "",
                                true, kRunningClock)));
    ASSERT_TRUE(s.expect(c.shown, session::Milliseconds(30000)));
    if (std::string_view(c.shown) == "(P,Q)=>") {
      if (what == "nobody flies him") {
        // Held for the visit, so that the game turns a second call away.
        EXPECT_TRUE(presence_held(game_.file_path("online.lck"), 1));
      }
      s.type("Q");
      ASSERT_TRUE(leave(s, "Ace"));
      if (!flying.has_value()) {
        EXPECT_FALSE(presence_held(game_.file_path("online.lck"), 1)) << "kept after the visit";
      }
    } else {
      ASSERT_TRUE(s.expect("Zap a Key, "));
      s.type(" ");
      EXPECT_EQ(s.wait_exit(), std::optional<int>(1));
      EXPECT_EQ(game_.snapshot(), before);
    }
    EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 1000);
    EXPECT_EQ(game_.read_pilot(2)->credits_on_hand, 1000);
  }
}

// The whole way: from the camp through Larry's Bar into the Game Room, where
// a new game lists the side game; guess.bat starts oddsnap for the same
// caller, local or brought in by the BBS, who wins 4:1, and back at the camp
// the stats show the changed credits.
class RoundTripTest : public OddsnapTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTripTest, FromTheCampThroughTheGameRoomAndBack) {
  const bool local = GetParam();
  const std::vector<int> secrets = learn_secrets(1);
  ASSERT_EQ(secrets.size(), 1u);
  PlayerRecord jane = session::jane_as_ace();
  jane.credits_on_hand = 500;
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {jane}));
  // A remote caller comes with DOOR.SYS in the node's drop path, which
  // oddsnap reads again through the door configuration file the game names.
  ASSERT_TRUE(game.make_directory("node1"));
  ASSERT_TRUE(game.write_file("node1.cfg", session::door_config("GAP", "node1")));
  ASSERT_TRUE(game.write_file(
      "node1/DOOR.SYS",
      session::door_sys({.port = "COM1:", .speed = 38400, .name = "Jane Pilot", .minutes = 75})));

  // guess.bat finds oddsnap on PATH, as scripts/play provides it.
  const std::string oddsnap = session::oddsnap_path();
  const char* path = std::getenv("PATH");
  SessionOptions options = session::preloaded_clock();
  options.environment.push_back("PATH=" + oddsnap.substr(0, oddsnap.rfind('/')) + ":" +
                                (path != nullptr ? path : "/usr/bin:/bin"));
  // The game passes its environment on through guess.bat.
  options.environment.push_back(kTestSeed);
  options.charset = local ? session::Charset::utf8 : session::Charset::cp437;
  Session s;
  if (local) {
    ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
    ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
  } else {
    ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "node1.cfg"}, options));
    ASSERT_TRUE(session::pass_title(s));
  }
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  const int minutes = local ? 60 : 75;
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace", minutes));
  ASSERT_TRUE(go_to_camp(s, "Ace", minutes));
  ASSERT_TRUE(enter(s, place::larrys_bar, "Ace", minutes));
  s.type("G");
  ASSERT_TRUE(s.expect("You walk into the game room and look for something to play."));
  ASSERT_TRUE(s.expect("(1) Oddsnap"));
  ASSERT_TRUE(at_menu(s, kGameRoom, "Ace", minutes));
  s.type("1");

  // The side game takes the caller from the hand-over without asking the
  // name again, whether the call is local or the BBS brought the caller in.
  ASSERT_TRUE(s.expect("(P,Q)=>"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Please enter your name")));
  s.type("P");
  ASSERT_TRUE(s.expect("The jackpot is 5000 credits!"));
  ASSERT_TRUE(wager(s, "100"));
  ASSERT_TRUE(hit_in(s, secrets[0], 2));
  ASSERT_TRUE(s.expect("You won 400 credits!"));
  ASSERT_TRUE(s.expect(kPlayAgain));
  s.type("N");
  ASSERT_TRUE(s.expect("Thanks Ace for playing Oddsnap 1.0!"));
  ASSERT_TRUE(s.expect("Returning to Voidrake!..."));

  ASSERT_TRUE(at_menu(s, kGameRoom, "Ace", minutes));
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kLarrysBar, "Ace", minutes));
  ASSERT_TRUE(enter(s, place::back_to_camp, "Ace", minutes));
  s.type("V");
  // 500 - 100 + 400.
  ASSERT_TRUE(s.expect("Credits on Hand: 800 "));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace", minutes));
  s.type("Q");
  ASSERT_TRUE(s.expect(kQuitQuestion));
  s.type("Y");
  ASSERT_TRUE(s.expect(thanks_for_playing("Ace")));
  EXPECT_EQ(s.wait_exit(), std::optional<int>(0));

  EXPECT_EQ(game.read_pilot(1)->credits_on_hand, 800);
  EXPECT_EQ(le32(game.read_file("oddcfg.dat"), 260), 5100);
}

INSTANTIATE_TEST_SUITE_P(Callers, RoundTripTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Local" : "Remote";
                         });

}  // namespace
