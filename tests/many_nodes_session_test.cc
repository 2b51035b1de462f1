// Fifty callers at once in one game directory, each a real voidrake on a
// pseudo-terminal of its own, driven in lockstep: every node gets its next
// keys, then every node is waited for, so all fifty work on the same files
// at the same moment. All of them start on a new date together; each enlists,
// deposits, transfers credits to a pilot who is not on line, posts news,
// patrols, sells and buys back a weapon, writes a letter, plays a round of
// the side game and signs off. Afterwards every file is checked whole and
// consistent.
//
// The test is bounded by its script, not by a time: each wait is generous
// (a sanitizer build on a busy machine is slow), and no step depends on how
// fast another node is.
//
// The same callers on two machines: given VOIDRAKE_SHARED_DIR, a directory
// on a network file system, and VOIDRAKE_SHARED_DIR_AGAIN, the same
// directory through a second client of it (tests/distributed/two_clients.sh
// sets both up), the game directory is made in the first and every second
// node runs in it through the second.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "sidegame/odds_rules.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::kAliasQuestion;
using session::kBank;
using session::kBarracks;
using session::kBecomeAPilot;
using session::kDealerCounter;
using session::kGameRoom;
using session::kGenderQuestion;
using session::kLarrysBar;
using session::kMainMenu;
using session::kPilotNameQuestion;
using session::kPressAKey;
using session::kQuitQuestion;
using session::kRebelCamp;
using session::kScottysMaintenance;
using session::kSpace;
using session::kYesNo;
using session::kZapAKey;
using session::on_disk;
using session::Session;
using session::SessionOptions;
using session::without_entries;

constexpr int kCallers = 50;
constexpr int kRecipients = 10;
constexpr session::Milliseconds kPatience{120000};

// The library preloaded directly: fifty wrappers would each keep a shared
// memory entry of their own.
SessionOptions frozen_monday() {
  SessionOptions options = session::preloaded_clock();
  // guess.bat finds oddsnap on PATH, as scripts/play provides it.
  const std::string oddsnap = session::oddsnap_path();
  const char* path = std::getenv("PATH");
  options.environment.push_back("PATH=" + oddsnap.substr(0, oddsnap.rfind('/')) + ":" +
                                (path != nullptr ? path : "/usr/bin:/bin"));
  // Every side-game visit draws its own numbers; the test seed gives all
  // fifty the same one, which they home in on together.
  options.environment.push_back("VOIDRAKE_ODDSNAP_TEST_SEED=20261222");
  return options;
}

std::string two_digits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string caller_name(int i) {
  return "Caller " + two_digits(i + 1);
}
std::string caller_alias(int i) {
  return "Nd" + two_digits(i + 1);
}
std::string recipient_alias(int r) {
  return "Rcp" + two_digits(r + 1);
}
// The pilot who is not on line that caller i pays and writes to.
int recipient_of(int i) {
  return i % kRecipients;
}

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

using session::Script;

// Caller i's visit from the name prompt to the patrol's menu. The clock is
// frozen, so every prompt shows the local call's full 60 minutes.
Script visit_of(int i) {
  const std::string alias = caller_alias(i);
  const std::string prompt = session::prompt(alias);
  const std::string to = recipient_alias(recipient_of(i));
  return {
      {caller_name(i) + "\r", {kZapAKey}},
      {" ", {kPressAKey}},
      {" ", {kBecomeAPilot}},
      {"Y", {kAliasQuestion}},
      {alias + "\r", {session::is_what_you_want(alias)}},
      {"Y", {"(Pick your ship " + alias + ")=>"}},
      {"D", {kGenderQuestion}},
      {i % 2 == 0 ? "M" : "F", {session::zap_a_key(alias)}},
      {" ", {kMainMenu, prompt}},
      {"E", {kRebelCamp, prompt}},
      {"F", {kBank, prompt}},
      {"1", {"How many credits would you like to deposit?\n=> "}},
      {"100\r", {"You have deposited 100 credits into your account.", prompt}},
      {"T", {kPilotNameQuestion}},
      {to + "\r", {session::do_you_mean(to)}},
      {"Y", {"Do you want to transfer credits to " + to + "? (y/n)=> "}},
      {"Y", {"How many credits would you like to transfer to " + to + "?\n=> "}},
      {"5\r", {"You have deposited 5 credits into " + to + "'s account.", prompt}},
      {"L", {kRebelCamp, prompt}},
      {"G", {kSpace, prompt}},
  };
}

// Back from the patrol to the camp, then the shop, the barracks and the
// Game Room, up to the side game's first guess.
Script after_patrol(int i) {
  const std::string alias = caller_alias(i);
  const std::string prompt = session::prompt(alias);
  const std::string to = recipient_alias(recipient_of(i));
  return {
      {"R", {kRebelCamp, prompt}},
      // The starting laser sold for half its price and bought back.
      {"S", {kScottysMaintenance, prompt}},
      {"W", {kDealerCounter}},
      {"S", {"I'll give ya 50 credits fer it.", kYesNo}},
      {"Y", {"Thanx fer yer bizness!", kDealerCounter}},
      {"B", {"Which one do ya want?\n"}},
      {"1\r", {"I'll sell 'em to ya fer 100. Deal?", kYesNo}},
      {"Y", {"Here's yer Laser " + alias + ".", kDealerCounter}},
      {"Q", {kScottysMaintenance, prompt}},
      {"L", {kRebelCamp, prompt}},
      {"R", {kBarracks, prompt}},
      {"U", {session::post_in_the_news(alias)}},
      {"Y", {"=>"}},
      {"news of " + alias + "\r", {"=>"}},
      {"\r", {kBarracks, prompt}},
      {"W", {kPilotNameQuestion}},
      {to + "\r", {session::do_you_mean(to)}},
      {"Y", {session::send_a_letter_to(to)}},
      {"Y", {"=>"}},
      {"letter from " + alias + "\r", {"=>"}},
      {"\r", {kBarracks, prompt}},
      // To the Game Room, where the side game is played (below).
      {"L", {kRebelCamp, prompt}},
      {"L", {kLarrysBar, prompt}},
      {"G", {"(1) Oddsnap", kGameRoom, prompt}},
      {"1", {"(P,Q)=>"}},
      {"P", {"How many credits would you like to wager(1-1000, 0 to quit)?"}},
      {"10\r", {}},
  };
}

// Back from the side game's "Play again?" to the end of the call.
Script leaving(int i) {
  const std::string alias = caller_alias(i);
  const std::string prompt = session::prompt(alias);
  return {
      {"N", {"Thanks " + alias + " for playing Oddsnap 1.0!", kGameRoom, prompt}},
      {"Q", {kLarrysBar, prompt}},
      {"L", {kRebelCamp, prompt}},
      {"Q", {kQuitQuestion}},
      {"Y", {session::thanks_for_playing(alias)}},
  };
}

size_t occurrences(const std::string& text, const std::string& entry) {
  size_t count = 0;
  for (size_t at = text.find(entry); at != std::string::npos;
       at = text.find(entry, at + entry.size())) {
    ++count;
  }
  return count;
}

TEST(ManyNodesSessionTest, FiftyCallersAtOnceLeaveEveryFileWholeAndConsistent) {
  ASSERT_FALSE(session::libfaketime_path().empty())
      << "needs libfaketime (scripts/deps installs it)";
  if (session::oddsnap_path().empty()) {
    GTEST_SKIP() << "oddsnap is not part of this build";
  }
  // Ten pilots who stay off line, with nothing in the bank; the day before
  // was the last maintained, so every node starts on a new date.
  std::vector<PlayerRecord> recipients;
  for (int r = 0; r < kRecipients; ++r) {
    PlayerRecord p = session::jane_as_ace();
    p.bbs_name = "Recipient " + two_digits(r + 1);
    p.alias = recipient_alias(r);
    p.credits_on_hand = 0;
    p.credits_in_bank = 0;
    p.days_absent = 0;
    p.last_on = {2026, 12, 21};
    recipients.push_back(p);
  }
  const std::string shared = from_environment("VOIDRAKE_SHARED_DIR");
  const std::string shared_again = from_environment("VOIDRAKE_SHARED_DIR_AGAIN");
  ASSERT_EQ(shared.empty(), shared_again.empty())
      << "VOIDRAKE_SHARED_DIR and VOIDRAKE_SHARED_DIR_AGAIN go together";
  if (!shared.empty()) {
    setenv("TMPDIR", shared.c_str(), 1);  // where GameDirectory makes its directory
  }
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, recipients, {2026, 12, 21}));
  const std::string game_again =
      shared.empty() ? game.path() : shared_again + game.path().substr(shared.size());
  // Interest is a hundredth of the balance: nothing on the sums these
  // accounts reach, whether the day's maintenance comes before a transfer
  // or after it.
  GameConfig config = *game.read_config();
  config.interest_rate = 100;
  ASSERT_TRUE(game.write_config(config));
  const std::string news_before = game.read_file("today.dat");
  const int32_t jackpot_before = session::le32(game.read_file("oddcfg.dat"), 260);

  std::vector<std::unique_ptr<Session>> nodes;
  std::vector<Script> visits;
  for (int i = 0; i < kCallers; ++i) {
    nodes.push_back(std::make_unique<Session>());
    ASSERT_TRUE(nodes.back()->start(i % 2 == 0 ? game.path() : game_again,
                                    {session::voidrake_path(), "door.cfg", "LOCAL"},
                                    frozen_monday()));
    visits.push_back(visit_of(i));
  }
  for (int i = 0; i < kCallers; ++i) {
    ASSERT_TRUE(nodes[i]->expect(session::kNamePrompt, kPatience)) << caller_name(i);
  }
  const auto run = [&](const std::vector<Script>& script) {
    for (size_t step = 0; step < script[0].size(); ++step) {
      for (int i = 0; i < kCallers; ++i) {
        nodes[i]->type(script[i][step].keys);
      }
      for (int i = 0; i < kCallers; ++i) {
        for (const std::string& text : script[i][step].shown) {
          if (!nodes[i]->expect(text, kPatience)) {
            ADD_FAILURE() << caller_name(i) << " at step " << step << " (" << script[i][step].keys
                          << ")";
            return false;
          }
        }
      }
    }
    return true;
  };
  ASSERT_TRUE(run(visits));

  // One search of the sector on every node at once. What it meets is drawn:
  // the Dweebli gets its repair, an enemy a hyper jump, the fuel barge and
  // an empty space event only a key. None of them moves credits.
  for (int i = 0; i < kCallers; ++i) {
    nodes[i]->type("S");
  }
  const std::vector<std::string> encounters = {"What wood you wike fixed! =>", "(H)yper Jump Away",
                                               kZapAKey, kSpace};
  std::vector<bool> searched(kCallers, false);
  const auto give_up = std::chrono::steady_clock::now() + session::scaled_timeout(kPatience);
  for (int left = kCallers; left > 0;) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << left << " nodes still in the search";
    bool moved = false;
    for (int i = 0; i < kCallers; ++i) {
      if (searched[i]) {
        continue;
      }
      Session& node = *nodes[i];
      node.settle(session::Milliseconds(1));
      const std::string unread = node.unread();
      size_t first = std::string::npos;
      size_t which = 0;
      for (size_t e = 0; e < encounters.size(); ++e) {
        const size_t at = unread.find(encounters[e]);
        if (at < first) {
          first = at;
          which = e;
        }
      }
      if (first == std::string::npos) {
        continue;
      }
      moved = true;
      ASSERT_TRUE(node.expect(encounters[which], kPatience));
      const std::string prompt = session::prompt(caller_alias(i));
      switch (which) {
        case 0:
          node.type("W");
          break;
        case 1:
          ASSERT_TRUE(node.expect(prompt, kPatience)) << caller_name(i);
          node.type("H");
          break;
        case 2:
          node.type(" ");
          break;
        default:
          ASSERT_TRUE(node.expect(prompt, kPatience)) << caller_name(i);
          searched[i] = true;
          --left;
          break;
      }
    }
    if (!moved) {
      nodes[0]->settle(session::Milliseconds(20));
    }
  }
  std::vector<Script> shopping;
  for (int i = 0; i < kCallers; ++i) {
    shopping.push_back(after_patrol(i));
  }
  ASSERT_TRUE(run(shopping));

  // The side game, all fifty at once. Started in the same frozen second,
  // every machine thinks of the same number, so one search serves all: each
  // guess is typed on every node, and every node must answer as the first.
  int low = kLowestNumber;
  int high = kHighestNumber;
  int guesses = 0;
  for (bool found = false; !found;) {
    ASSERT_LE(low, high) << "the answers contradict each other";
    const int middle = (low + high) / 2;
    for (int i = 0; i < kCallers; ++i) {
      ASSERT_TRUE(nodes[i]->expect("Enter a number from 1-100.", kPatience)) << caller_name(i);
      nodes[i]->type(std::to_string(middle) + "\r");
    }
    ++guesses;
    std::string answer;
    for (int i = 0; i < kCallers; ++i) {
      Session& node = *nodes[i];
      for (int wait = 0; wait < 2400 && answer.empty(); ++wait) {
        for (const char* text : {"Too high!", "Too low!", "You got it in "}) {
          if (node.unread().find(text) != std::string::npos) {
            answer = text;
          }
        }
        if (answer.empty()) {
          node.settle(session::Milliseconds(50));
        }
      }
      ASSERT_FALSE(answer.empty()) << caller_name(i) << " gives no answer";
      ASSERT_TRUE(node.expect(answer, kPatience)) << caller_name(i) << " answers otherwise";
    }
    if (answer == "Too high!") {
      high = middle - 1;
    } else if (answer == "Too low!") {
      low = middle + 1;
    } else {
      found = true;
    }
  }
  ASSERT_GE(guesses, 2) << "a jackpot on the first guess: this test's sums do not allow for it";
  // 2 to 5 guesses pay 4:1 down to 1:1 of the wager of 10, more pay nothing.
  const int32_t won = guesses <= 5 ? 10 * (6 - guesses) : 0;
  for (int i = 0; i < kCallers; ++i) {
    if (won > 0) {
      ASSERT_TRUE(nodes[i]->expect("You won " + std::to_string(won) + " credits!", kPatience));
    }
    ASSERT_TRUE(nodes[i]->expect("Play again? (y/n)", kPatience)) << caller_name(i);
  }
  std::vector<Script> endings;
  for (int i = 0; i < kCallers; ++i) {
    endings.push_back(leaving(i));
  }
  ASSERT_TRUE(run(endings));
  for (int i = 0; i < kCallers; ++i) {
    EXPECT_EQ(nodes[i]->wait_exit(kPatience), 0) << caller_name(i);
  }

  // The day's maintenance ran once: one more day, today recorded, the news
  // rotated once, every pilot who was not on line aged by one day.
  const GameConfig after = *game.read_config();
  EXPECT_EQ(after.days_running, config.days_running + 1);
  EXPECT_EQ(after.last_maintenance, session::kMondayDate);
  EXPECT_EQ(game.read_file("yestrday.dat"), news_before) << "the news rotated more than once";

  // The roster: each pilot once, in a slot of its own, all counted.
  const std::string players = game.read_file("players.dat");
  const int count = kRecipients + kCallers;
  ASSERT_EQ(players.size(), static_cast<size_t>(count + 1) * kPlayerRecordSize);
  EXPECT_EQ(session::le16(players, 112), count) << "pilot_count";
  std::map<std::string, int> slot_of;
  std::map<std::string, PlayerRecord> pilot_of;
  for (int slot = 1; slot <= count; ++slot) {
    const PlayerRecord p = *game.read_pilot(slot);
    EXPECT_EQ(slot_of.count(p.alias), 0u) << p.alias << " in two slots";
    slot_of[p.alias] = slot;
    pilot_of[p.alias] = p;
    EXPECT_FALSE(p.on_line) << p.alias << " still on line";
  }
  int64_t credits = 0;
  for (int i = 0; i < kCallers; ++i) {
    SCOPED_TRACE(caller_alias(i));
    ASSERT_EQ(pilot_of.count(caller_alias(i)), 1u);
    const PlayerRecord& p = pilot_of[caller_alias(i)];
    EXPECT_EQ(p.bbs_name, caller_name(i));
    EXPECT_EQ(p.credits_on_hand, 400 - 50 - 10 + won);
    EXPECT_EQ(p.weapon, 1);
    EXPECT_EQ(p.weapon_name, "Laser");
    EXPECT_EQ(p.credits_in_bank, 95);
    credits += p.credits_on_hand + p.credits_in_bank;
  }
  for (int r = 0; r < kRecipients; ++r) {
    SCOPED_TRACE(recipient_alias(r));
    ASSERT_EQ(pilot_of.count(recipient_alias(r)), 1u);
    const PlayerRecord& p = pilot_of[recipient_alias(r)];
    EXPECT_EQ(p.days_absent, 1) << "aged once";
    EXPECT_EQ(p.credits_in_bank, 5 * (kCallers / kRecipients));
    credits += p.credits_on_hand + p.credits_in_bank;
  }
  EXPECT_EQ(credits, int64_t{kCallers} * (500 - 50 - 10 + won)) << "credits made or lost";
  // Every stake is in the jackpot.
  const int32_t jackpot = session::le32(game.read_file("oddcfg.dat"), 260);
  EXPECT_EQ(jackpot, jackpot_before + kCallers * 10);
  // The world's money, every bank, purse and the jackpot: it grew by each
  // new pilot's 500 and the house's payout, and lost what Scotty kept of a
  // laser sold for 50 and bought back for 100. The transfers, the deposits
  // and the stakes only moved it.
  EXPECT_EQ(credits + jackpot, jackpot_before + int64_t{kCallers} * (500 - 50 + won))
      << "the world's money";

  // Every letter and every notice is waiting, whole, once.
  for (int r = 0; r < kRecipients; ++r) {
    SCOPED_TRACE(recipient_alias(r));
    const std::string mail = game.read_file("mail." + std::to_string(slot_of[recipient_alias(r)]));
    std::vector<std::string> blocks;
    for (int i = r; i < kCallers; i += kRecipients) {
      const std::string alias = caller_alias(i);
      blocks.push_back(on_disk("\n*BEGIN\n" + std::to_string(slot_of[alias]) + "\n^K" + alias +
                               " ^Pleft you this message:\n^Cletter from " + alias + "\n*END\n"));
      blocks.push_back(on_disk("\n\n*BEGIN\n0\n^K" + alias +
                               " ^JTransfered ^P5 ^Jcredits to your "
                               "account.\n*END"));
    }
    for (const std::string& block : blocks) {
      EXPECT_EQ(occurrences(mail, block), 1u) << block;
    }
    EXPECT_EQ(without_entries(mail, blocks), "") << "a torn or stray block";
  }

  // Every caller's three news entries, whole, once; nothing else but the
  // header the maintenance wrote.
  const std::string news = game.read_file("today.dat");
  std::vector<std::string> entries;
  for (int i = 0; i < kCallers; ++i) {
    const std::string alias = caller_alias(i);
    entries.push_back(on_disk("\n\n^K" + alias +
                              " ^Jhas joined the Rebellion and was comissioned a ^ODual-Gun^J!"));
    entries.push_back(
        on_disk("\n\n^K" + alias + " ^Kleft this universal message:\n^Pnews of " + alias));
    entries.push_back(on_disk("\n\n^K" + alias + " ^Jleft the barracks at ^P10:0:0."));
  }
  for (const std::string& entry : entries) {
    EXPECT_EQ(occurrences(news, entry), 1u) << entry;
  }
  const std::string rest = without_entries(news, entries);
  EXPECT_EQ(rest.find("Nd"), std::string::npos) << "a torn or stray entry:\n" << rest;
}

}  // namespace
