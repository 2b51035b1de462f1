// Money between nodes that fail: twelve callers at once pay and challenge
// four pilots who are not on line, while some of them hang up at a random
// moment and some nodes are killed at a random moment, in the middle of
// whatever they write. Afterwards, once one more node has started (which
// completes a step a killed node left open), no credit was made or lost, no
// pilot was beaten twice, nobody is at play, and every pilot whose node was
// not killed is off line.
//
// Bounded by its script: each caller makes one transfer and one challenge
// of at most forty exchanges; the moments are drawn from a fixed seed, so
// a run can be repeated.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::Session;

constexpr int kCallers = 12;
constexpr int kTargets = 4;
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

enum class Fate { finish, hang_up, kill };

struct Node {
  int index = 0;
  Fate fate = Fate::finish;
  int at_step = 0;  // the step after which the fate strikes
  Session session;
  bool killed = false;
};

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
  const std::string prompt = "Pick one " + alias + " =>";
  const std::string camp = "Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)";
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
      !s.expect("You have been on today " + alias + ".", kPatience) ||
      !s.expect("Zap a Key, " + alias, kPatience) ||
      !act(" ", {"Main Menu (E,P,T,I,Q,?)", prompt}) || !act("E", {camp, prompt}) ||
      !act("F", {"Bank (D,W,1,2,T,L,?=menu)", prompt}) ||
      !act("T", {"What is the name of the pilot?"}) ||
      !act(payee + "\r", {"Do you mean " + payee + "? (y/n)=> "}) ||
      !act("Y", {"Do you want to transfer credits to " + payee + "? (y/n)=> "}) ||
      !act("Y", {"How many credits would you like to transfer to " + payee + "?\n=> "}) ||
      !act("50\r", {"You have deposited 50 credits into " + payee + "'s account.", prompt}) ||
      !act("L", {camp, prompt}) || !act("C", {"Challenge A Pilot (C,P,T,B,V,L,?=menu)", prompt}) ||
      !act("C", {"What is the name of the pilot?"}) ||
      !act(opponent + "\r", {"Do you mean " + opponent + "? (y/n)=> "}) || !act("Y", {})) {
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
      const int next = first_of(s, {prompt, "Would you like to brag to ", "Zap a Key, " + alias});
      if (next < 0) {
        ADD_FAILURE() << alias << ": the fight stopped";
        return;
      }
      if (next == 1 && !act("N", {"Zap a Key, " + alias})) {
        return;
      }
      over = next != 0;
    }
    if (!over && !act("H", {"You manage to hyper jump to safety.", "Zap a Key, " + alias})) {
      return;
    }
    if (!act(" ", {"Challenge A Pilot (C,P,T,B,V,L,?=menu)", prompt})) {
      return;
    }
  } else if (!s.expect(prompt, kPatience)) {
    return;
  }
  if (act("L", {camp, prompt}) && act("Q", {"Do you really want to quit? (y/n)=> "}) &&
      act("Y", {"Thanks " + alias + " for playing Voidrake 1.0!"})) {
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
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, pilots));

  const unsigned seed = 20261222;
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
  // Started from this thread alone; each is then driven by a thread of its
  // own, so the twelve work on the files at the same moments.
  for (auto& node : nodes) {
    ASSERT_TRUE(node->session.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                                    session::preloaded_clock("@2026-12-22 10:00:00")));
  }
  std::vector<std::thread> drivers;
  for (auto& node : nodes) {
    drivers.emplace_back([&node] { drive(*node); });
  }
  for (std::thread& driver : drivers) {
    driver.join();
  }
  for (auto& node : nodes) {
    if (node->killed) {
      int status = 0;
      waitpid(node->session.pid(), &status, 0);
    }
  }

  // One more start, which completes what a killed node left half written.
  {
    Session s;
    ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                        session::preloaded_clock("@2026-12-22 10:00:00")));
    ASSERT_TRUE(session::log_on_locally(s, "Passer By"));
    ASSERT_TRUE(s.expect("pilot? (y/n)=> ", kPatience));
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
}

}  // namespace
