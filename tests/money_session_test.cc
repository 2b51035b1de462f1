// Money between nodes that fail: twelve callers at once pay and challenge
// four pilots who are not on line, and six more play the side game, while
// a third of them hang up at a random moment and a third of the nodes are
// killed at a random moment, in the middle of whatever they write.
// Afterwards, once one more node has started (which completes a step a
// killed node left open), no credit was made or lost, no pilot was beaten
// twice, nobody is at play, and every pilot whose node was not killed is
// off line.
//
// Money enters the world here only as the side game's payouts, which the
// scripts know to the credit, and leaves it only where a node is killed
// between the two writes of a stake (the credits are taken, the jackpot not
// yet fed: a kill may lose a stake, never make one). Each gambler wagers a
// power of two of his own, so what the jackpot lacks tells exactly which
// killed stakes were lost, and only those may be.
//
// Bounded by its script: each caller makes one transfer and one challenge
// of at most forty exchanges, each gambler two rounds; the moments are
// drawn from a fixed seed, so a run can be repeated.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::do_you_mean;
using session::GameDirectory;
using session::kBank;
using session::kChallengeAPilot;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kPilotNameQuestion;
using session::kQuitQuestion;
using session::kRebelCamp;
using session::Session;
using session::SessionOptions;
using session::thanks_for_playing;
using session::zap_a_key;

constexpr int kCallers = 12;
constexpr int kTargets = 4;
constexpr int kGamblers = 6;
constexpr int kRounds = 2;
constexpr int32_t kJackpotBefore = 20000;
constexpr session::Milliseconds kPatience{60000};

std::string caller_name(int i) {
  return "Caller " + std::to_string(i + 1);
}
std::string caller_alias(int i) {
  return "Nd" + std::to_string(i + 1);
}
std::string target_alias(int t) {
  return "Tgt" + std::to_string(t + 1);
}

std::string gambler_name(int g) {
  return "Gambler " + std::to_string(g + 1);
}
std::string gambler_alias(int g) {
  return "Gm" + std::to_string(g + 1);
}
// Powers of two: a sum of some of them names which ones it holds.
int32_t wager_of(int g) {
  return int32_t{1} << g;
}
// Two to six guesses, never one: the payouts are the house's, known to the
// credit; the jackpot is never won.
int guesses_of(int g, int round) {
  return 2 + (g + 2 * round) % 5;
}
int32_t payout_of(int g, int round) {
  const int guesses = guesses_of(g, round);
  return guesses <= 5 ? wager_of(g) * (6 - guesses) : 0;
}

enum class Fate { finish, hang_up, kill };

// What a gambler's step does to the money once it is through.
enum class Write { none, stake, payout };

struct Node {
  int index = 0;
  Fate fate = Fate::finish;
  int at_step = 0;  // the step after which the fate strikes
  // How long after its keys a kill strikes: while the node reads them, or
  // in the middle of what it writes.
  std::chrono::microseconds kill_delay{0};
  Session session;
  bool killed = false;
  // A gambler's money as the screen has shown it settled, and the write
  // under way when the node was killed (it may be done, half done or not
  // begun).
  int64_t credits = 0;
  int64_t fed = 0;   // stakes into the jackpot
  int64_t paid = 0;  // payouts
  Write in_flight = Write::none;
  int32_t in_flight_amount = 0;
};

// The running clock preloaded directly (the test kills what it starts),
// oddsnap on PATH for guess.bat as scripts/play provides it, and the side
// game's test seed.
SessionOptions node_options() {
  SessionOptions options = session::preloaded_clock("@2026-12-22 10:00:00");
  const std::string oddsnap = session::oddsnap_path();
  const char* path = std::getenv("PATH");
  options.environment.push_back("PATH=" + oddsnap.substr(0, oddsnap.rfind('/')) + ":" +
                                (path != nullptr ? path : "/usr/bin:/bin"));
  options.environment.push_back("VOIDRAKE_ODDSNAP_TEST_SEED=20261222");
  return options;
}

// The menu prompt from "Pick one" on. The clock runs here, and a slow run
// outlasts a minute: the minutes left that the prompt begins with may drop
// during a visit.
std::string pick_one(const std::string& alias) {
  const std::string line = session::prompt(alias);
  return line.substr(line.find("Pick one"));
}

// Waits for the first of `texts` to appear and consumes through it: its
// index, or -1 when none came.
int first_of(Session& s, const std::vector<std::string>& texts) {
  const auto give_up = std::chrono::steady_clock::now() + session::scaled_timeout(kPatience);
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string unread = s.unread();
    size_t first = std::string::npos;
    int which = -1;
    for (size_t t = 0; t < texts.size(); ++t) {
      const size_t at = unread.find(texts[t]);
      if (at < first) {
        first = at;
        which = static_cast<int>(t);
      }
    }
    if (which >= 0) {
      return s.expect(texts[which]) ? which : -1;
    }
    if (!s.running()) {
      s.settle(session::Milliseconds(10));
      if (s.unread() == unread) {
        return -1;
      }
      continue;
    }
    s.settle(session::Milliseconds(10));
  }
  return -1;
}

// One caller's visit: a transfer of 50 to one target, a challenge of the
// next, then the quit; cut short by the node's fate.
void drive(Node& node) {
  Session& s = node.session;
  const std::string alias = caller_alias(node.index);
  const std::string prompt = pick_one(alias);
  const std::string payee = target_alias(node.index % kTargets);
  const std::string opponent = target_alias((node.index + 1) % kTargets);
  int step = 0;
  // Types `keys`; false when the visit ends here (its fate, or a failure).
  const auto act = [&](const std::string& keys, const std::vector<std::string>& shown) {
    s.type(keys);
    ++step;
    if (node.fate == Fate::kill && step == node.at_step) {
      kill(s.pid(), SIGKILL);  // wherever it is: reading the keys, or writing
      node.killed = true;
      return false;
    }
    for (const std::string& text : shown) {
      if (!s.expect(text, kPatience)) {
        ADD_FAILURE() << alias << " at step " << step << " (" << keys << ")";
        return false;
      }
    }
    if (node.fate == Fate::hang_up && step == node.at_step) {
      kill(s.pid(), SIGHUP);
      EXPECT_EQ(s.wait_exit(kPatience), 0) << alias << " after its hang-up";
      return false;
    }
    return true;
  };

  if (!session::log_on_locally(s, caller_name(node.index)) ||
      !s.expect(session::on_today(alias), kPatience) || !s.expect(zap_a_key(alias), kPatience) ||
      !act(" ", {kMainMenu, prompt}) || !act("E", {kRebelCamp, prompt}) ||
      !act("F", {kBank, prompt}) || !act("T", {kPilotNameQuestion}) ||
      !act(payee + "\r", {do_you_mean(payee)}) ||
      !act("Y", {"Do you want to transfer credits to " + payee + "? (y/n)=> "}) ||
      !act("Y", {"How many credits would you like to transfer to " + payee + "?\n=> "}) ||
      !act("50\r", {"You have deposited 50 credits into " + payee + "'s account.", prompt}) ||
      !act("L", {kRebelCamp, prompt}) || !act("C", {kChallengeAPilot, prompt}) ||
      !act("C", {kPilotNameQuestion}) || !act(opponent + "\r", {do_you_mean(opponent)}) ||
      !act("Y", {})) {
    return;
  }
  const int asked = first_of(s, {"Do you really want to challenge " + opponent + "? (y/n)=> ",
                                 "That pilot has already been BEATEN today!"});
  if (asked < 0) {
    ADD_FAILURE() << alias << ": no answer to the challenge";
    return;
  }
  // Asked again once he is sure: another caller may have beaten him since.
  int fights = 1;
  if (asked == 0) {
    if (!act("Y", {})) {
      return;
    }
    fights = first_of(s, {"(H)yper Jump Away", "That pilot has already been BEATEN today!"});
    if (fights < 0) {
      ADD_FAILURE() << alias << ": no answer to the yes";
      return;
    }
  }
  if (asked == 0 && fights == 0) {
    if (!s.expect(prompt, kPatience)) {
      return;
    }
    bool over = false;
    for (int exchange = 0; exchange < 40 && !over; ++exchange) {
      if (!act("A", {})) {
        return;
      }
      const int next = first_of(s, {prompt, "Would you like to brag to ", zap_a_key(alias)});
      if (next < 0) {
        ADD_FAILURE() << alias << ": the fight stopped";
        return;
      }
      if (next == 1 && !act("N", {zap_a_key(alias)})) {
        return;
      }
      over = next != 0;
    }
    if (!over && !act("H", {"You manage to hyper jump to safety.", zap_a_key(alias)})) {
      return;
    }
    if (!act(" ", {kChallengeAPilot, prompt})) {
      return;
    }
  } else if (!s.expect(prompt, kPatience)) {
    return;
  }
  if (act("L", {kRebelCamp, prompt}) && act("Q", {kQuitQuestion}) &&
      act("Y", {thanks_for_playing(alias)})) {
    EXPECT_EQ(s.wait_exit(kPatience), 0) << alias;
  }
}

// The side game's numbers with the test seed, which every visit of this
// test draws alike: learnt by a probe visit in a game of its own that homes
// in on each ("Too high!", "Too low!"). Empty on a failure.
std::vector<int> learn_secrets(const SessionOptions& options) {
  GameDirectory probe;
  PlayerRecord p = session::pilot("Probe", "Probe");
  if (!session::make_game(probe, {p}) ||
      !probe.write_file("dropfile.dat",
                        "1\r\nProbe\r\nProbe\r\nVoidrake Local BBS\r\nThe "
                        "Sysop\r\n0\r\n0\r\n60\r\n0\r\n0")) {
    return {};
  }
  Session s;
  if (!s.start(probe.path(), {session::oddsnap_path(), "door.cfg", "LOCAL"}, options) ||
      !s.expect("(P,Q)=>", kPatience)) {
    return {};
  }
  s.type("P");
  std::vector<int> secrets;
  for (int round = 0; round < kRounds; ++round) {
    if (!s.expect("How many credits would you like to wager(1-1000, 0 to quit)?", kPatience)) {
      return {};
    }
    s.type("1\r");
    int low = 1;
    int high = 100;
    int found = 0;
    while (found == 0 && low <= high) {
      const int middle = (low + high) / 2;
      if (!s.expect("Enter a number from 1-100.", kPatience)) {
        return {};
      }
      s.type(std::to_string(middle) + "\r");
      const int answer = first_of(s, {"Too high!", "Too low!", "Play again? (y/n)"});
      if (answer < 0) {
        return {};
      }
      high = answer == 0 ? middle - 1 : high;
      low = answer == 1 ? middle + 1 : low;
      found = answer == 2 ? middle : 0;
    }
    if (found == 0) {
      return {};
    }
    secrets.push_back(found);
    s.type(round + 1 < kRounds ? "Y" : "N");
  }
  s.wait_exit(kPatience);
  return secrets;
}

// One gambler's visit: to the Game Room, two rounds of the side game, each
// found in the guesses guesses_of() gives, then the quit; cut short by the
// node's fate. A hang-up reaches the whole line (the game and the side game
// it runs), as a lost carrier does; a kill takes both.
void gamble(Node& node, const std::vector<int>& secrets) {
  Session& s = node.session;
  const int g = node.index;
  const std::string alias = gambler_alias(g);
  const std::string prompt = pick_one(alias);
  const int32_t wager = wager_of(g);
  int step = 0;
  const auto act = [&](const std::string& keys, const std::vector<std::string>& shown,
                       Write write = Write::none, int32_t amount = 0) {
    s.type(keys);
    ++step;
    if (node.fate == Fate::kill && step == node.at_step) {
      std::this_thread::sleep_for(node.kill_delay);
      kill(-s.pid(), SIGKILL);
      node.killed = true;
      node.in_flight = write;
      node.in_flight_amount = amount;
      return false;
    }
    for (const std::string& text : shown) {
      if (!s.expect(text, kPatience)) {
        ADD_FAILURE() << alias << " at step " << step << " (" << keys << ")";
        return false;
      }
    }
    if (write == Write::stake) {
      node.credits -= amount;
      node.fed += amount;
    } else if (write == Write::payout) {
      node.credits += amount;
      node.paid += amount;
    }
    if (node.fate == Fate::hang_up && step == node.at_step) {
      kill(-s.pid(), SIGHUP);
      EXPECT_EQ(s.wait_exit(kPatience), 0) << alias << " after its hang-up";
      return false;
    }
    return true;
  };
  if (!session::log_on_locally(s, gambler_name(g)) || !s.expect(zap_a_key(alias), kPatience) ||
      !act(" ", {kMainMenu, prompt}) || !act("E", {kRebelCamp, prompt}) ||
      !act("L", {kLarrysBar, prompt}) || !act("G", {kGameRoom, prompt}) || !act("1", {"(P,Q)=>"}) ||
      !act("P", {"How many credits would you like to wager(1-1000, 0 to quit)?"})) {
    return;
  }
  for (int round = 0; round < kRounds; ++round) {
    if (!act(std::to_string(wager) + "\r", {"The computer is thinking of a number from 1-100."},
             Write::stake, wager)) {
      return;
    }
    const int secret = secrets[round];
    const int guesses = guesses_of(g, round);
    int wrong = 0;
    for (int number = 1; wrong < guesses - 1; ++number) {
      if (number == secret) {
        continue;
      }
      ++wrong;
      if (!act(std::to_string(number) + "\r",
               {number > secret ? "Too high!" : "Too low!", "Enter a number from 1-100."})) {
        return;
      }
    }
    const int32_t won = payout_of(g, round);
    std::vector<std::string> shown = {"You got it in " + std::to_string(guesses) + " guesses!"};
    if (won > 0) {
      shown.push_back("You won " + std::to_string(won) + " credits!");
    }
    shown.push_back("Play again? (y/n)");
    if (!act(std::to_string(secret) + "\r", shown, Write::payout, won)) {
      return;
    }
    if (round + 1 < kRounds &&
        !act("Y", {"How many credits would you like to wager(1-1000, 0 to quit)?"})) {
      return;
    }
  }
  if (act("N", {"Thanks " + alias + " for playing Oddsnap 1.0!", kGameRoom, prompt}) &&
      act("Q", {kLarrysBar, prompt}) && act("L", {kRebelCamp, prompt}) &&
      act("Q", {kQuitQuestion}) && act("Y", {thanks_for_playing(alias)})) {
    EXPECT_EQ(s.wait_exit(kPatience), 0) << alias;
  }
}

TEST(MoneySessionTest, HangUpsAndKilledNodesNeitherMakeNorLoseCredits) {
  ASSERT_FALSE(session::libfaketime_path().empty())
      << "needs libfaketime (scripts/deps installs it)";
  std::vector<PlayerRecord> pilots;
  // Every other caller never misses and destroys his target at the first
  // exchange, so three of them race for each of two targets; the others
  // fight an even fight.
  for (int i = 0; i < kCallers; ++i) {
    PlayerRecord p = session::pilot(caller_name(i), caller_alias(i));
    if (i % 2 == 0) {
      p.accuracy = 0;
      p.evasiveness = 0;
      p.weapon_strength = 100;
    }
    pilots.push_back(p);
  }
  for (int t = 0; t < kTargets; ++t) {
    PlayerRecord p = session::pilot("Target " + std::to_string(t + 1), target_alias(t));
    p.evasiveness = 0;
    p.shield_integrity = 0;
    pilots.push_back(p);
  }
  int64_t credits_before = 0;
  for (const PlayerRecord& p : pilots) {
    credits_before += p.credits_on_hand + p.credits_in_bank;
  }
  for (int g = 0; g < kGamblers; ++g) {
    pilots.push_back(session::pilot(gambler_name(g), gambler_alias(g)));
  }
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, pilots));
  // Above the floor, which a game screen would otherwise raise it to.
  std::string odds_config = game.read_file("oddcfg.dat");
  ASSERT_EQ(odds_config.size(), 264u);
  for (int b = 0; b < 4; ++b) {
    odds_config[260 + b] = static_cast<char>((kJackpotBefore >> (8 * b)) & 0xff);
  }
  ASSERT_TRUE(game.write_file("oddcfg.dat", odds_config));
  const std::vector<int> secrets = learn_secrets(node_options());
  ASSERT_EQ(secrets.size(), static_cast<size_t>(kRounds));

  // A run can be repeated; VOIDRAKE_MONEY_TEST_SEED draws other moments.
  const char* seed_setting = std::getenv("VOIDRAKE_MONEY_TEST_SEED");
  const unsigned seed = seed_setting != nullptr
                            ? static_cast<unsigned>(std::strtoul(seed_setting, nullptr, 10))
                            : 20261222;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 draw(seed);
  std::vector<std::unique_ptr<Node>> nodes;
  for (int i = 0; i < kCallers; ++i) {
    auto node = std::make_unique<Node>();
    node->index = i;
    // A third finish, a third hang up, a third are killed; from the bank's
    // questions on, through the fight.
    node->fate = static_cast<Fate>(i % 3);
    node->at_step = std::uniform_int_distribution<int>(7, 22)(draw);
    nodes.push_back(std::move(node));
  }
  // The gamblers' fates strike from the first wager on, through both
  // rounds: at a stake, a guess, the payout, between the rounds.
  std::vector<std::unique_ptr<Node>> gamblers;
  for (int g = 0; g < kGamblers; ++g) {
    auto node = std::make_unique<Node>();
    node->index = g;
    node->fate = static_cast<Fate>((g + 1) % 3);
    const int last = 6 + 1 + guesses_of(g, 0) + 1 + 1 + guesses_of(g, 1);
    node->at_step = std::uniform_int_distribution<int>(7, last)(draw);
    node->kill_delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(draw));
    node->credits = 500;
    gamblers.push_back(std::move(node));
  }
  // Started from this thread alone; each is then driven by a thread of its
  // own, so the twelve work on the files at the same moments.
  for (auto* group : {&nodes, &gamblers}) {
    for (auto& node : *group) {
      ASSERT_TRUE(node->session.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                                      node_options()));
    }
  }
  std::vector<std::thread> drivers;
  for (auto& node : nodes) {
    drivers.emplace_back([&node] { drive(*node); });
  }
  for (auto& node : gamblers) {
    drivers.emplace_back([&node, &secrets] { gamble(*node, secrets); });
  }
  for (std::thread& driver : drivers) {
    driver.join();
  }
  for (auto* group : {&nodes, &gamblers}) {
    for (auto& node : *group) {
      if (node->killed) {
        int status = 0;
        waitpid(node->session.pid(), &status, 0);
      }
    }
  }

  // One more start, which completes what a killed node left half written.
  {
    Session s;
    ASSERT_TRUE(
        s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, node_options()));
    ASSERT_TRUE(session::log_on_locally(s, "Passer By"));
    ASSERT_TRUE(s.expect(session::kBecomeAPilot, kPatience));
    s.type("N");
    EXPECT_EQ(s.wait_exit(kPatience), 0);
  }

  int64_t credits_after = 0;
  for (int slot = 1; slot <= kCallers + kTargets; ++slot) {
    const std::optional<PlayerRecord> p = game.read_pilot(slot);
    ASSERT_TRUE(p.has_value());
    SCOPED_TRACE(p->alias);
    credits_after += p->credits_on_hand + p->credits_in_bank;
    EXPECT_LE(p->losses, 1) << "beaten twice in a day";
    EXPECT_TRUE(session::PilotAtPlay(game, slot).held()) << "still at play";
    const bool killed = slot <= kCallers && nodes[slot - 1]->killed;
    if (!killed) {
      EXPECT_FALSE(p->on_line);
    }
  }
  EXPECT_EQ(credits_after, credits_before) << "credits made or lost";

  // The gamblers: each record holds what the screen showed settled, give or
  // take the one write under way at a kill; a stake whose credits were
  // taken has reached the jackpot, or was lost between its two writes.
  int64_t fed = 0;
  int64_t paid = 0;
  int64_t may_be_lost = 0;  // stakes caught between their two writes
  int64_t gamblers_before = 0;
  int64_t gamblers_after = 0;
  for (int g = 0; g < kGamblers; ++g) {
    const Node& node = *gamblers[g];
    const int slot = kCallers + kTargets + g + 1;
    const std::optional<PlayerRecord> p = game.read_pilot(slot);
    ASSERT_TRUE(p.has_value());
    SCOPED_TRACE(p->alias + " at step " + std::to_string(node.at_step));
    EXPECT_TRUE(session::PilotAtPlay(game, slot).held()) << "still at play";
    if (!node.killed) {
      EXPECT_FALSE(p->on_line);
    }
    EXPECT_EQ(p->credits_in_bank, 300);
    fed += node.fed;
    paid += node.paid;
    const int64_t amount = node.in_flight_amount;
    if (node.in_flight == Write::stake && p->credits_on_hand == node.credits - amount) {
      fed += amount;
      may_be_lost += amount;
    } else if (node.in_flight == Write::payout && p->credits_on_hand == node.credits + amount) {
      paid += amount;
    } else {
      EXPECT_EQ(p->credits_on_hand, node.credits) << "credits other than the rounds gave";
    }
    gamblers_before += 500 + 300;
    gamblers_after += p->credits_on_hand + p->credits_in_bank;
  }
  const int64_t jackpot = session::le32(game.read_file("oddcfg.dat"), 260);
  const int64_t lost = kJackpotBefore + fed - jackpot;
  EXPECT_GE(lost, 0) << "the jackpot holds stakes nobody made";
  EXPECT_EQ(lost & ~may_be_lost, 0) << "stakes lost that no kill caught between its writes";
  EXPECT_EQ(gamblers_after + jackpot, gamblers_before + kJackpotBefore + paid - lost)
      << "the side game made or lost credits";
}

}  // namespace
