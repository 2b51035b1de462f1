// Many nodes of one BBS in one game directory at the same moment: eight or so
// `voidrake door.cfg LOCAL` sessions, each a different caller, are brought to
// the last question of their enlistment (the gender), and then all of them
// get that last key back-to-back, so every node claims its pilot slot and
// writes its news at once. Afterwards players.dat must hold each new pilot
// exactly once, in a slot of its own, counted by the header, and today.dat
// every news entry whole.
//
// The clock is frozen by faketime (the same second for every node), and the
// day's maintenance is marked as done, so no node runs it.
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::is_what_you_want;
using session::kMainMenu;
using session::kMonday;
using session::kZapAKey;
using session::le16;
using session::make_game;
using session::Session;
using session::SessionOptions;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;

// What each caller types: name, alias, ship (D, T or Q) and gender (M or F).
using Caller = session::Enlistment;

const char* ship_name(char ship_key) {
  return ship_key == 'D' ? "Dual-Gun" : ship_key == 'T' ? "Tri-Gun" : "Quad-Gun";
}

uint8_t ship_type(char ship_key) {
  return ship_key == 'D' ? kDualGun : ship_key == 'T' ? kTriGun : kQuadGun;
}

// Callers with names and aliases that differ from each other also once
// colour codes and letter case are set aside.
std::vector<Caller> callers(int count, std::string_view prefix) {
  std::vector<Caller> list;
  const char ships[] = {'D', 'T', 'Q'};
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    list.push_back({std::string(prefix) + " Caller " + number, std::string(prefix) + number,
                    ships[i % 3], i % 2 == 0 ? 'F' : 'M'});
  }
  return list;
}

// From the local logon to the gender question, the last one of enlisting.
bool enlist_up_to_gender(Session& s, const Caller& caller) {
  return session::log_on_locally(s, caller.name) && session::enlist_up_to_gender(s, caller);
}

// After the gender key: the greeting of a new pilot, the main menu, and out.
bool greet_and_quit(Session& s, const Caller& caller) {
  SCOPED_TRACE(caller.name);
  return session::greet_new_pilot(s, caller.alias) && session::quit_at_prompt(s, caller.alias);
}

// Starts one node per caller, brings each to the gender question, then types
// every caller's gender key back-to-back and lets them all finish.
template <size_t kNodes>
void enlist_all_at_once(const GameDirectory& game, const std::vector<Caller>& list) {
  ASSERT_EQ(list.size(), kNodes);
  std::array<Session, kNodes> nodes;
  SessionOptions options;
  options.faketime = kMonday;
  for (size_t i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(
        nodes[i].start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  }
  for (size_t i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(enlist_up_to_gender(nodes[i], list[i]));
  }
  for (size_t i = 0; i < kNodes; ++i) {
    nodes[i].type(std::string(1, list[i].gender));
  }
  for (size_t i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(greet_and_quit(nodes[i], list[i]));
  }
  for (size_t i = 0; i < kNodes; ++i) {
    EXPECT_EQ(nodes[i].wait_exit(), 0) << list[i].name;
  }
}

// The slot of every caller in players.dat, after checking that each caller
// is there exactly once as the level-1 pilot enlisting made, that no slot
// holds two callers, and that the header counts exactly the slots in use.
std::map<std::string, int> check_roster(const GameDirectory& game, const std::vector<Caller>& list,
                                        int expected_count) {
  std::map<std::string, int> slots;
  const std::string players = game.read_file("players.dat");
  EXPECT_EQ(players.size(), static_cast<size_t>(expected_count + 1) * kPlayerRecordSize)
      << "players.dat holds exactly the header and the counted slots";
  EXPECT_EQ(le16(players, 112), expected_count) << "pilot_count in the header";
  for (int slot = 1; slot <= expected_count; ++slot) {
    const std::optional<PlayerRecord> pilot = game.read_pilot(slot);
    if (!pilot.has_value()) {
      ADD_FAILURE() << "slot " << slot << " missing";
      continue;
    }
    EXPECT_FALSE(is_free_slot(*pilot)) << "slot " << slot << " counted but free";
    for (const Caller& caller : list) {
      if (pilot->bbs_name != caller.name) {
        continue;
      }
      SCOPED_TRACE(caller.name);
      EXPECT_EQ(slots.count(caller.name), 0u) << "also in slot " << slots[caller.name];
      slots[caller.name] = slot;
      EXPECT_EQ(pilot->alias, caller.alias);
      EXPECT_EQ(pilot->level, 1);
      EXPECT_EQ(pilot->status, kStatusReady);
      EXPECT_EQ(pilot->ship_type, ship_type(caller.ship));
      EXPECT_EQ(pilot->gender, caller.gender == 'F' ? 1 : 0);
      EXPECT_EQ(pilot->credits_on_hand, 500);  // the default configuration's start
      EXPECT_EQ(pilot->weapon, 1);
      EXPECT_EQ(pilot->shield, 1);
      EXPECT_EQ(pilot->days_absent, 0);
      EXPECT_FALSE(pilot->on_line) << "still marked on line after quitting";
    }
  }
  for (const Caller& caller : list) {
    EXPECT_EQ(slots.count(caller.name), 1u) << caller.name << " has no slot";
  }
  return slots;
}

// The news the callers added to today.dat after `news_before`: each entry
// starts with its two line ends, so the added text splits into whole entries.
// Each caller's two entries must be there once each, joined before leaving,
// with nothing else and nothing torn or run together.
void check_news(const GameDirectory& game, const std::string& news_before,
                const std::vector<Caller>& list) {
  const std::string news = game.read_file("today.dat");
  ASSERT_GE(news.size(), news_before.size());
  ASSERT_EQ(news.substr(0, news_before.size()), news_before) << "earlier news changed";
  const std::string added = news.substr(news_before.size());
  constexpr std::string_view kEntryStart = "\r\n\r\n";
  ASSERT_TRUE(added.starts_with(kEntryStart)) << added;

  std::vector<std::string> entries;
  size_t start = 0;
  while (start < added.size()) {
    size_t next = added.find(kEntryStart, start + kEntryStart.size());
    if (next == std::string::npos) {
      next = added.size();
    }
    entries.push_back(added.substr(start, next - start));
    start = next;
  }

  std::map<std::string, int> position;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(position.count(entries[i]), 0u) << "entry twice: " << entries[i];
    position[entries[i]] = static_cast<int>(i);
  }
  for (const Caller& caller : list) {
    SCOPED_TRACE(caller.name);
    const std::string joined = "\r\n\r\n^K" + caller.alias +
                               " ^Jhas joined the Rebellion and was comissioned a ^O" +
                               ship_name(caller.ship) + "^J!";
    const std::string left = "\r\n\r\n^K" + caller.alias + " ^Jleft the barracks at ^P10:0:0.";
    ASSERT_EQ(position.count(joined), 1u) << "joined entry missing or torn";
    ASSERT_EQ(position.count(left), 1u) << "left-the-barracks entry missing or torn";
    EXPECT_LT(position[joined], position[left]);
  }
  EXPECT_EQ(entries.size(), 2 * list.size()) << "entries beyond the callers' own:\n" << added;
}

class MultinodeSessionTest : public ::testing::Test {};

TEST_F(MultinodeSessionTest, EightCallersEnlistingAtOnceEachGetOneSlot) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  const std::string news_before = game.read_file("today.dat");
  const std::vector<Caller> list = callers(8, "Node");

  enlist_all_at_once<8>(game, list);
  if (HasFatalFailure()) {
    return;
  }

  // The installation's one free slot is reused and seven slots are added.
  check_roster(game, list, 8);
  check_news(game, news_before, list);
}

TEST_F(MultinodeSessionTest, FreeSlotInTheMiddleGoesToOneOfTheRacers) {
  GameDirectory game;
  // Slots 1 and 3 are held; slot 2 is free, its old alias still taken.
  PlayerRecord first = blank_pilot();
  first.bbs_name = "Old Timer";
  first.alias = "Veteran";
  first.level = 4;
  PlayerRecord gone = blank_pilot();
  gone.alias = "Gone Pilot";
  PlayerRecord third = first;
  third.bbs_name = "Last One";
  third.alias = "Rear Guard";
  ASSERT_TRUE(make_game(game, {first, gone, third}));
  const std::string before = game.read_file("players.dat");
  const std::string news_before = game.read_file("today.dat");

  // Every racer is shown slot 2 as the free one when it starts to enlist.
  const std::vector<Caller> list = callers(5, "Racer");
  enlist_all_at_once<5>(game, list);
  if (HasFatalFailure()) {
    return;
  }

  const std::map<std::string, int> slots = check_roster(game, list, 7);
  const std::string players = game.read_file("players.dat");
  ASSERT_GE(players.size(), 4u * kPlayerRecordSize);
  EXPECT_EQ(players.substr(1 * kPlayerRecordSize, kPlayerRecordSize),
            before.substr(1 * kPlayerRecordSize, kPlayerRecordSize))
      << "slot 1 untouched";
  EXPECT_EQ(players.substr(3 * kPlayerRecordSize, kPlayerRecordSize),
            before.substr(3 * kPlayerRecordSize, kPlayerRecordSize))
      << "slot 3 untouched";
  std::vector<int> taken;
  for (const auto& [name, slot] : slots) {
    taken.push_back(slot);
  }
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<int>{2, 4, 5, 6, 7}))
      << "one racer in the free slot, the others in new slots after the roster";
  check_news(game, news_before, list);
}

}  // namespace

TEST_F(MultinodeSessionTest, TwoCallersTakingOneAliasAtOnceLeaveItToOne) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  // The same call sign once colour codes and case are set aside; both are
  // free when asked, since neither pilot is stored yet.
  const std::vector<Caller> list = {{"First Twin", "Twin", 'D', 'M'},
                                    {"Second Twin", "^Ktwin", 'T', 'F'}};
  std::array<Session, 2> nodes;
  SessionOptions options;
  options.faketime = kMonday;
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_TRUE(
        nodes[i].start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  }
  // The second alias shows without its code in the questions that repeat it.
  Caller shown = list[1];
  shown.alias = "twin";
  ASSERT_TRUE(enlist_up_to_gender(nodes[0], list[0]));
  {
    Session& s = nodes[1];
    ASSERT_TRUE(session::log_on_locally(s, list[1].name));
    ASSERT_TRUE(s.expect("pilot? (y/n)=> "));
    s.type("Y");
    ASSERT_TRUE(s.expect("What alias would you like as your call sign in Voidrake 1.0?\n"));
    s.type_line(list[1].alias);
    ASSERT_TRUE(s.expect(is_what_you_want("twin")));
    s.type("Y");
    ASSERT_TRUE(s.expect("(Pick your ship twin)=>"));
    s.type("T");
    ASSERT_TRUE(s.expect("What is your gender (M/F)? "));
  }
  nodes[0].type("M");
  nodes[1].type("F");

  // Whichever stored first keeps the alias; the other is told and asked again.
  constexpr std::string_view kRefused = "Sorry, but that name is already being used.";
  constexpr std::string_view kGreeted = "You have not been on in 1 days ";
  const auto decided = [&](const Session& s) {
    return s.unread().find(kRefused) != std::string::npos ||
           s.unread().find(kGreeted) != std::string::npos;
  };
  const auto give_up =
      std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
  while (!(decided(nodes[0]) && decided(nodes[1])) && std::chrono::steady_clock::now() < give_up) {
    nodes[0].settle(session::Milliseconds(50));
    nodes[1].settle(session::Milliseconds(50));
  }
  const bool first_refused = nodes[0].unread().find(kRefused) != std::string::npos;
  const bool second_refused = nodes[1].unread().find(kRefused) != std::string::npos;
  ASSERT_NE(first_refused, second_refused) << nodes[0].describe() << nodes[1].describe();

  const size_t loser = first_refused ? 0 : 1;
  const size_t winner = 1 - loser;
  Session& s = nodes[loser];
  ASSERT_TRUE(s.expect(kRefused));
  ASSERT_TRUE(s.expect("What alias would you like as your call sign in Voidrake 1.0?\n"));
  s.type_line("Other");
  ASSERT_TRUE(s.expect(is_what_you_want("Other")));
  s.type("Y");
  Caller renamed = list[loser];
  renamed.alias = "Other";
  ASSERT_TRUE(greet_and_quit(s, renamed));
  ASSERT_TRUE(greet_and_quit(nodes[winner], winner == 0 ? list[0] : shown));
  for (Session& node : nodes) {
    EXPECT_EQ(node.wait_exit(), 0);
  }

  // Two pilots, one with the contested alias and one with the new one.
  std::set<std::string> aliases;
  for (int slot = 1; slot <= 2; ++slot) {
    std::optional<PlayerRecord> pilot = game.read_pilot(slot);
    ASSERT_TRUE(pilot.has_value());
    aliases.insert(pilot->alias);
  }
  EXPECT_EQ(aliases, (std::set<std::string>{"Other", list[winner].alias}));
  // The refused caller kept the ship chosen before the alias was lost.
  for (int slot = 1; slot <= 2; ++slot) {
    const PlayerRecord pilot = *game.read_pilot(slot);
    if (pilot.alias == "Other") {
      EXPECT_EQ(pilot.ship_type, ship_type(list[loser].ship));
      EXPECT_EQ(pilot.bbs_name, list[loser].name);
    }
  }
}

// A pilot at play on one node while the first caller of a new day starts on
// another: that node's maintenance refills and pays the playing pilot on
// disk, and the playing node's next save must not write its older copy back
// over it.
TEST_F(MultinodeSessionTest, APilotAtPlayKeepsTheDayThatAnotherNodeBegan) {
  GameDirectory game;
  PlayerRecord ace = session::jane_as_ace();
  ace.credits_in_bank = 1000;
  ace.space_fights_left = 2;
  ace.player_fights_left = 0;
  ace.shields_left = 1;
  ace.had_free_drink = true;
  PlayerRecord bob = session::jane_as_ace();
  bob.bbs_name = "Bob Pilot";
  bob.alias = "Bob";
  ASSERT_TRUE(make_game(game, {ace, bob}));
  const std::string config_bytes = game.read_file("vrcfg.dat");
  ASSERT_EQ(config_bytes.size(), kGameConfigSize);
  GameConfigBytes raw;
  std::copy(config_bytes.begin(), config_bytes.end(), raw.begin());
  const GameConfig config = decode_config(raw);
  ASSERT_GT(config.interest_rate, 0);

  Session monday;
  ASSERT_TRUE(session::start_local_game(monday, game, kMonday));
  ASSERT_TRUE(session::log_on_locally(monday, "Jane Pilot"));
  ASSERT_TRUE(monday.expect(zap_a_key("Ace")));
  monday.type(" ");
  ASSERT_TRUE(session::at_menu(monday, kMainMenu, "Ace"));

  // Tuesday's first caller runs the day's maintenance and leaves.
  {
    Session tuesday;
    ASSERT_TRUE(session::start_local_game(tuesday, game, "2026-12-23 10:00:00"));
    ASSERT_TRUE(session::log_on_locally(tuesday, "Bob Pilot", 1));
    ASSERT_TRUE(tuesday.expect(zap_a_key("Bob")));
    tuesday.type(" ");
    ASSERT_TRUE(session::quit_from_main_menu(tuesday, "Bob"));
    EXPECT_EQ(tuesday.wait_exit(), 0);
  }

  // The playing node saves at its next prompt, and once more at its quit.
  monday.type("?");
  ASSERT_TRUE(monday.expect(kMainMenu));
  ASSERT_TRUE(session::quit_at_prompt(monday, "Ace"));
  EXPECT_EQ(monday.wait_exit(), 0);

  const auto stored = game.read_pilot(1);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->credits_in_bank, 1000 + 1000 / config.interest_rate);
  EXPECT_EQ(stored->space_fights_left, config.space_fights);
  EXPECT_EQ(stored->player_fights_left, config.player_fights);
  EXPECT_EQ(stored->shields_left, ace.shields_max);
  EXPECT_FALSE(stored->had_free_drink);
  EXPECT_EQ(stored->days_absent, 0);
  EXPECT_FALSE(stored->on_line);
  EXPECT_EQ(stored->bbs_name, "Jane Pilot");
}

// The caller of a pilot at play on one node calls again on another (a second
// line, a second local logon): the second node turns him away before it reads
// the record, since the two nodes would each write their own copy over the
// other's, and what one spent the other would still have. Once the first
// visit is over, even by a kill that leaves the pilot marked on line, he
// flies again.
TEST_F(MultinodeSessionTest, APilotAtPlayIsNotFlownOnASecondNodeAtTheSameTime) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {session::jane_as_ace()}));
  // A clock that runs, or a lock's wait would never end.
  const std::string clock = session::running_clock("2026-12-22 10:00:00", 10);
  {
    Session first;
    ASSERT_TRUE(session::start_local_game(first, game, clock));
    ASSERT_TRUE(session::log_on_locally(first, "Jane Pilot"));
    ASSERT_TRUE(first.expect(zap_a_key("Ace")));
    first.type(" ");
    ASSERT_TRUE(session::at_menu(first, kMainMenu, "Ace"));
    const std::string saved = game.read_file("players.dat");
    {
      Session second;
      ASSERT_TRUE(session::start_local_game(second, game, clock));
      ASSERT_TRUE(session::log_on_locally(second, "Jane Pilot"));
      ASSERT_TRUE(
          second.expect("Your pilot is flying on another node right now.  Please call again when "
                        "that\nvisit is over.",
                        session::Milliseconds(20000)));
      ASSERT_TRUE(second.expect(kZapAKey));
      second.type(" ");
      EXPECT_EQ(second.wait_exit(), 0);
      EXPECT_THAT(second.passed(), Not(HasSubstr("Main Menu")));
    }
    EXPECT_EQ(game.read_file("players.dat"), saved);
    first.type("?");
    ASSERT_TRUE(session::at_menu(first, kMainMenu, "Ace"));
    ASSERT_EQ(kill(-first.pid(), SIGKILL), 0);
  }  // reaped here
  ASSERT_TRUE(game.read_pilot(1)->on_line);
  Session again;
  ASSERT_TRUE(session::start_local_game(again, game, clock));
  ASSERT_TRUE(session::log_on_locally(again, "Jane Pilot"));
  ASSERT_TRUE(again.expect(zap_a_key("Ace")));
  again.type(" ");
  ASSERT_TRUE(again.expect(kMainMenu));
  ASSERT_TRUE(session::quit_at_prompt(again, "Ace"));
  EXPECT_EQ(again.wait_exit(), 0);
  EXPECT_FALSE(game.read_pilot(1)->on_line);
}
