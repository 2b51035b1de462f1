// Space as a caller meets it: the patrol, fights whose outcome the enemies of
// the fixture make certain whatever the game draws, the Eternal Being, the
// bosses through F with the mission completions and the Death Station, and
// the records, news and top-gun lines that are written.
//
// The game draws its chances from the real generator. The tests never
// predict it: an enemy without evasion, weapons or shields falls to the
// first laser volley, one with a hundred times the pilot's weapons destroys
// a pilot without evasion at once, and a search that meets the fuel barge or
// an empty space event is simply made again.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::Conversation;
using session::enter;
using session::expect_prompt;
using session::GameDirectory;
using session::go_to_camp;
using session::jane_as_ace;
using session::kMainMenu;
using session::kMonday;
using session::kRebelCamp;
using session::kScottysMaintenance;
using session::kShippedFarewell;
using session::kSpace;
using session::log_on_locally;
using session::make_game;
using session::Milliseconds;
using session::Session;
using session::SessionOptions;
using session::start_local_game;
using session::thanks_for_playing;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;
namespace place = session::place;

// An enemy that falls to the first volley of any pilot with some accuracy:
// nothing to dodge with, no shields, no weapons.
EnemyRecord harmless_enemy(const char* name) {
  EnemyRecord enemy;
  enemy.name = name;
  enemy.ship_name = "Rust Bucket";
  enemy.species = "Raptoran";
  enemy.gender = 2;
  enemy.experience = 300;
  enemy.credits = 1234;
  return enemy;
}

// An enemy that destroys a pilot without evasion in one exchange and cannot
// be destroyed in one.
EnemyRecord deadly_enemy() {
  EnemyRecord enemy;
  enemy.name = "Brute";
  enemy.ship_name = "Dreadnought";
  enemy.species = "Raptoran";
  enemy.weapon_count = 5;
  enemy.shields = 30000;
  enemy.accuracy = 100;
  enemy.evasiveness = 100;
  enemy.weapon_strength = 999;  // the most the editor lets a sysop give
  enemy.shield_integrity = 999;
  return enemy;
}

bool put_enemies(const GameDirectory& game, int first, int last, const EnemyRecord& enemy) {
  std::string file = game.read_file("enemies.dat");
  if (file.size() < static_cast<size_t>(last + 1) * kEnemyRecordSize) {
    ADD_FAILURE() << "enemies.dat is too short";
    return false;
  }
  const EnemyBytes bytes = encode_enemy(enemy);
  for (int record = first; record <= last; ++record) {
    file.replace(static_cast<size_t>(record) * kEnemyRecordSize, bytes.size(),
                 reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return game.write_file("enemies.dat", file);
}

bool set_space_fights(const GameDirectory& game, int fights) {
  std::optional<GameConfig> config = game.read_config();
  if (!config) {
    return false;
  }
  config->space_fights = static_cast<int16_t>(fights);
  return game.write_config(*config);
}

// A pilot of the fixture who has met the Dweebli today, so that no search
// stops to ask which repair is wanted.
PlayerRecord patrolling_ace() {
  PlayerRecord ace = jane_as_ace();
  ace.seen_dweebli = true;
  return ace;
}

// From the title screens of the returning Ace to the camp's prompt.
bool enter_camp_from_title(Conversation& s) {
  if (!s.expect(zap_a_key("Ace"))) {
    return false;
  }
  s.type(" ");
  return at_menu(s, kMainMenu, "Ace") && go_to_camp(s, "Ace");
}

bool enter_patrol_from_title(Conversation& s) {
  return enter_camp_from_title(s) && enter(s, place::patrol, "Ace");
}

// A local logon: from the start to the patrol's prompt.
bool enter_patrol(Session& s) {
  return log_on_locally(s, "Jane Pilot") && enter_patrol_from_title(s);
}

// Waits until one of the texts shows after the last match and consumes the
// stream through it; its index, or -1 (with a failure) when none came.
int expect_one_of(Conversation& s, const std::vector<std::string>& texts) {
  const auto give_up =
      std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
  while (std::chrono::steady_clock::now() < give_up) {
    size_t best = std::string::npos;
    int found = -1;
    const std::string unread = s.unread();
    for (size_t i = 0; i < texts.size(); ++i) {
      const size_t at = unread.find(texts[i]);
      if (at < best) {
        best = at;
        found = static_cast<int>(i);
      }
    }
    if (found >= 0) {
      s.expect(texts[found]);
      return found;
    }
    s.settle(Milliseconds(25));
  }
  ADD_FAILURE() << "none of the texts came:\n" << s.describe();
  return -1;
}

// At the patrol's prompt: searches until an enemy is met, up to its first
// fight prompt. The fuel barge and empty space events only cost a search.
bool search_until_fight(Conversation& s) {
  for (int search = 0; search < 60; ++search) {
    s.type("S");
    switch (expect_one_of(s, {"Space Fight", "Fuel Barge", kSpace})) {
      case 0:
        return s.expect("(H)yper Jump Away") && expect_prompt(s, "Ace");
      case 1:
        if (!s.expect(zap_a_key("Ace"))) {
          return false;
        }
        s.type(" ");
        if (!s.expect(kSpace)) {
          return false;
        }
        break;
      case 2:
        break;
      default:
        return false;
    }
    if (!expect_prompt(s, "Ace")) {
      return false;
    }
  }
  ADD_FAILURE() << "sixty searches met no enemy";
  return false;
}

bool quit_from_patrol(Session& s) {
  s.type("R");
  return at_menu(s, kRebelCamp, "Ace") && session::quit_at_prompt(s, "Ace");
}

class SpaceSessionTest : public ::testing::Test {};

TEST_F(SpaceSessionTest, VictoryPaysAndTheLastFightOfAFullTripBringsTheEternalBeing) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.space_fights_left = 1;
  ace.experience = 1000;
  ace.credits_in_bank = 7000;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(set_space_fights(game, 1));
  ASSERT_TRUE(put_enemies(game, 1, 10, harmless_enemy("Cadet Dummy")));
  const std::string enemies = game.read_file("enemies.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  ASSERT_TRUE(search_until_fight(s));
  s.type("A");
  ASSERT_TRUE(s.expect("You defeated Cadet Dummy!"));
  ASSERT_TRUE(
      s.expect("You gained 300 experience points and the Rebel Federation has\n"
               "transfered 1234 credits to your account."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  const bool crystal = s.passed().find("intact fuel crystal") != std::string::npos;
  s.type(" ");
  ASSERT_TRUE(s.expect("Eternal Being"));
  ASSERT_TRUE(s.expect("Greetings Ace. I am the Eternal Being. You may call me Mox."));
  ASSERT_TRUE(s.expect("Do you exchange your shields to Mox for his help? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(
      s.expect("Thank you Ace. In exchange for your shields, I have raised your \n"
               "shield max 2 points."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Turns Left: 0     Shields: 0/11     Torpedos: 2/2"));
  ASSERT_TRUE(s.expect("Credits On Hand: 1734"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("S");
  ASSERT_TRUE(s.expect("You are dangerously low on fuel. Return to camp."));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit_from_patrol(s));
  EXPECT_EQ(s.wait_exit(), 0);

  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->experience, 1300);
  EXPECT_EQ(pilot->credits_on_hand, 1734);
  EXPECT_EQ(pilot->credits_in_bank, 7000);
  EXPECT_EQ(pilot->space_fights_left, 0);
  EXPECT_EQ(pilot->fuel_crystals, crystal ? 1 : 0);
  EXPECT_EQ(pilot->shields_left, 0);
  EXPECT_EQ(pilot->shields_max, 11);
  EXPECT_TRUE(pilot->met_eternal_being);
  EXPECT_EQ(game.read_file("enemies.dat"), enemies);  // the fight lowers a copy only
}

TEST_F(SpaceSessionTest, NoEternalBeingAfterALaserRechargeOnTheTrip) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.space_fights_left = 2;
  ace.shields_left = 4;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(set_space_fights(game, 2));
  ASSERT_TRUE(put_enemies(game, 1, 10, harmless_enemy("Cadet Dummy")));

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  s.type("C");
  ASSERT_TRUE(
      s.expect("Would you like to use your lasers to recharge you shields?\n"
               "It will cost you one turn. (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Your shields are at 100 percent."));
  ASSERT_TRUE(s.expect("Turns Left: 1     Shields: 9/9"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("C");
  ASSERT_TRUE(s.expect("Your shields do not need recharging."));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(search_until_fight(s));
  s.type("A");
  ASSERT_TRUE(s.expect("You defeated Cadet Dummy!"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Turns Left: 0"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Eternal Being")));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit_from_patrol(s));
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_FALSE(pilot->met_eternal_being);
  EXPECT_EQ(pilot->shields_max, 9);
}

TEST_F(SpaceSessionTest, GFliesToScottysForARepairAndBackOnAFreshTrip) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.space_fights_left = 2;
  ace.shields_left = 4;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(set_space_fights(game, 2));
  ASSERT_TRUE(put_enemies(game, 1, 10, harmless_enemy("Cadet Dummy")));

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  ASSERT_TRUE(search_until_fight(s));
  s.type("A");
  ASSERT_TRUE(s.expect("You defeated Cadet Dummy!"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Turns Left: 1     Shields: 4/9"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("G");
  ASSERT_TRUE(
      s.expect("You return to the Rebel Camp and fly straight to Scotty's to have your\n"
               "shields repaired."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(std::string("Shields: 4/9     Credits: 1734\nShield Repair = 5 Credits Per "
                                   "Shield\n") +
                       kScottysMaintenance));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("Q");
  ASSERT_TRUE(s.expect("OK! OK!"));
  ASSERT_TRUE(s.expect("Shields: 9/9     Credits: 1709"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("L");
  ASSERT_TRUE(s.expect("You blast out of Scotty's garage and head back to space.\n"));
  ASSERT_TRUE(at_menu(s, kSpace, "Ace"));
  // The garage started the trip again at the day's two fights, so the last
  // fight of the day leaves one on the trip and brings no Eternal Being.
  ASSERT_TRUE(search_until_fight(s));
  s.type("A");
  ASSERT_TRUE(s.expect("You defeated Cadet Dummy!"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Turns Left: 0     Shields: 9/9"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Eternal Being")));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit_from_patrol(s));
  EXPECT_EQ(s.wait_exit(), 0);

  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->credits_on_hand, 500 + 2 * 1234 - 25);
  EXPECT_EQ(pilot->shields_left, 9);
  EXPECT_EQ(pilot->space_fights_left, 0);
  EXPECT_FALSE(pilot->met_eternal_being);
}

TEST_F(SpaceSessionTest, EjectionCostsATenthOfTheExperienceAndAllCreditsAndEndsTheDay) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.experience = 12345;
  ace.credits_on_hand = 800;
  ace.credits_in_bank = 9000;
  ace.evasiveness = 0;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 1, 10, deadly_enemy()));
  const std::string news_before = game.read_file("today.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  ASSERT_TRUE(search_until_fight(s));
  s.type("A");
  ASSERT_TRUE(
      s.expect("Your ship was destroyed by Brute!\n"
               "You ejected in time. You are drifting around in space.\n"
               "You wonder how long it will take to be rescued.\n"
               "You lost 1234 experience points and all credits on hand!\n"
               "You will have to wait until TOMORROW to play again."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(thanks_for_playing("Ace")));
  ASSERT_TRUE(s.expect(kShippedFarewell));
  EXPECT_EQ(s.wait_exit(), 0);

  PlayerRecord expected = ace;
  expected.experience = 11111;
  expected.credits_on_hand = 0;
  expected.status = kStatusEjected;
  // The fight was used as it began, so that no hang-up in it gives it back.
  expected.space_fights_left = static_cast<int16_t>(ace.space_fights_left - 1);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  // The shields are whatever the fight left; every other field is as expected.
  EXPECT_LT(pilot->shields_left, 0);
  expected.shields_left = pilot->shields_left;
  EXPECT_EQ(*pilot, expected);
  EXPECT_EQ(game.read_file("today.dat"),
            news_before +
                "\r\n\r\n^KAce ^Jnever returned from space."
                "\r\n^JWe intercepted this encrypted message from ^MBrute^J:"
                "\r\n^KAce ^Pwon't be returning to the Rebel Camp any time today!");

  Session again;
  ASSERT_TRUE(start_local_game(again, game, "2026-12-22 18:30:00"));
  ASSERT_TRUE(log_on_locally(again, "Jane Pilot"));
  ASSERT_TRUE(again.expect("Sorry Ace.  You have already been defeated today."));
  ASSERT_TRUE(again.expect(zap_a_key("Ace")));
  again.type(" ");
  ASSERT_TRUE(again.expect(kShippedFarewell));
  EXPECT_EQ(again.wait_exit(), 0);
}

TEST_F(SpaceSessionTest, AnEjectionIsOnRecordEvenWhenTheCallerHangsUpAtItsPause) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.experience = 12345;
  ace.credits_on_hand = 800;
  ace.evasiveness = 0;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 1, 10, deadly_enemy()));
  ASSERT_TRUE(game.make_directory("node1"));
  session::LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.write_file(
      "node1/DOOR32.SYS",
      session::door32_sys({.handle = line.door_side(), .name = "Jane Pilot", .minutes = 60})));
  SessionOptions options;
  options.faketime = kMonday;
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  ASSERT_TRUE(session::pass_title(line));
  ASSERT_TRUE(enter_patrol_from_title(line));
  ASSERT_TRUE(search_until_fight(line));
  line.type("A");
  ASSERT_TRUE(line.expect("You will have to wait until TOMORROW to play again."));
  ASSERT_TRUE(line.expect(zap_a_key("Ace")));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->status, kStatusEjected);
  EXPECT_EQ(pilot->experience, 11111);
  EXPECT_EQ(pilot->credits_on_hand, 0);
  EXPECT_THAT(game.read_file("today.dat"), HasSubstr("^KAce ^Jnever returned from space."));
}

TEST_F(SpaceSessionTest, ASpaceEventRunsALineOfSpaceDatAndTheRecordIsReadAgain) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.space_fights_left = 200;
  ace.met_eternal_being = true;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 1, 10, harmless_enemy("Cadet Dummy")));
  // The event keeps what it was handed and leaves the pilot 12345 credits on
  // hand (offset 56 of slot 1), as a program rewrites the record it was given.
  ASSERT_TRUE(game.write_file("event.sh",
                              "cp \"$VOIDRAKE_DROPFILE\" handed.dat\n"
                              "printf '\\071\\060\\000\\000' | "
                              "dd of=players.dat bs=1 seek=204 conv=notrunc 2>/dev/null\n"));
  ASSERT_TRUE(game.write_file("space.dat", "sh event.sh\r\n"));

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  // Searches until the event has run; fights on the way are won at once.
  for (int search = 0; search < 80 && !game.has_file("handed.dat"); ++search) {
    s.type("S");
    switch (expect_one_of(s, {"Space Fight", "Fuel Barge", kSpace})) {
      case 0:
        ASSERT_TRUE(s.expect("(H)yper Jump Away") && expect_prompt(s, "Ace"));
        s.type("A");
        ASSERT_TRUE(s.expect("You defeated Cadet Dummy!"));
        [[fallthrough]];
      case 1:
        ASSERT_TRUE(s.expect(zap_a_key("Ace")));
        s.type(" ");
        ASSERT_TRUE(s.expect(kSpace));
        break;
      case 2:
        break;
      default:
        FAIL();
    }
    ASSERT_TRUE(expect_prompt(s, "Ace"));
  }
  ASSERT_TRUE(game.has_file("handed.dat")) << "eighty searches met no space event";
  s.type("?");
  ASSERT_TRUE(s.expect("Credits On Hand: 12345"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit_from_patrol(s));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("handed.dat"),
            "1\r\nJane Pilot\r\nAce\r\nVoidrake Local BBS\r\nThe Sysop\r\n0\r\n0\r\n60\r\n0\r\n0");
  EXPECT_EQ(game.read_pilot(1)->credits_on_hand, 12345);
}

// ---- Bosses through F ------------------------------------------------------------

// A pilot of the fixture with the experience for the boss of the level.
PlayerRecord ready_for_boss(int ship_type, int level) {
  PlayerRecord ace = patrolling_ace();
  ace.ship_type = static_cast<uint8_t>(ship_type);
  ace.level = static_cast<uint8_t>(level);
  ace.experience = 10000000;
  ace.credits_on_hand = 4321;
  return ace;
}

// From the start through F and a won boss fight to what follows the pause.
// `at_fight_prompt` runs while the fight waits for the attack key.
bool defeat_boss(
    Session& s, const char* boss, const std::function<void()>& at_fight_prompt = [] {}) {
  if (!enter_patrol(s)) {
    return false;
  }
  s.type("F");
  if (!s.expect("Space Fight") || !s.expect("(H)yper Jump Away") || !expect_prompt(s, "Ace")) {
    return false;
  }
  at_fight_prompt();
  s.type("A");
  // A boss pays with the level, not with experience or credits.
  if (!s.expect(std::string("You defeated ") + boss + "!") ||
      !s.expect("You gained 0 experience points and the Rebel Federation has\n"
                "transfered 0 credits to your account.") ||
      !s.expect(zap_a_key("Ace"))) {
    return false;
  }
  s.type(" ");
  return true;
}

TEST_F(SpaceSessionTest, FBelowTheThresholdShowsTheMissingPoints) {
  GameDirectory game;
  PlayerRecord ace = patrolling_ace();
  ace.level = 3;
  ace.experience = 4999;
  ASSERT_TRUE(make_game(game, {ace}));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(enter_patrol(s));
  s.type("F");
  ASSERT_TRUE(s.expect("You are not experienced enough yet. You still need 1 experience points."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kSpace, "Ace"));
  ASSERT_TRUE(quit_from_patrol(s));
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST_F(SpaceSessionTest, ALevelTenBossCompletesTheClassAndTheShipIsChosenAnew) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {ready_for_boss(kQuadGun, 10)}));
  ASSERT_TRUE(put_enemies(game, 110, 110, harmless_enemy("Warlord Zex")));
  const GameConfig config = *game.read_config();
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(defeat_boss(s, "Warlord Zex"));
  ASSERT_TRUE(
      s.expect("CONGRATULATIONS!!! You have completed the Quad-Gun  missions.\n"
               "Now it is time for you to move on to one of the other ship types."));
  ASSERT_TRUE(s.expect("What type of ship would you like?\n(D)ual-Gun"));
  ASSERT_TRUE(s.expect("(T)ri-Gun     Balanced ship\n(Pick your ship Ace)=>"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Quad-Gun    Most powerful")));
  EXPECT_THAT(s.output(), Not(HasSubstr("You have gained")));  // no promotion
  s.type("T");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);

  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_TRUE(pilot->quad_gun_complete);
  EXPECT_FALSE(pilot->dual_gun_complete || pilot->tri_gun_complete);
  EXPECT_EQ(pilot->ship_type, kTriGun);
  EXPECT_EQ(pilot->level, 1);
  EXPECT_EQ(pilot->experience, 0);
  EXPECT_EQ(pilot->credits_on_hand, config.start_credits);
  EXPECT_EQ(pilot->shields_max, 12 + 1);  // the Tri-Gun's first level and shield 1
}

TEST_F(SpaceSessionTest, TheThirdCompletedClassCommissionsThePentaGun) {
  GameDirectory game;
  PlayerRecord ace = ready_for_boss(kTriGun, 10);
  ace.dual_gun_complete = true;
  ace.quad_gun_complete = true;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 110, 110, harmless_enemy("Warlord Zex")));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(defeat_boss(s, "Warlord Zex"));
  ASSERT_TRUE(
      s.expect("CONGRATULATIONS!!! You have completed the Tri-Gun   missions.\n\n"
               "You are an extraordinary pilot. You are hereby commissioned\n"
               "to be one of the first pilots to fly the powerful PENTA-GUN.\n"
               "Only the best deserve to fly in the PENTA-GUN Wing."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(kRebelCamp));
  EXPECT_THAT(s.passed(), Not(HasSubstr("What type of ship")));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->ship_type, kPentaGun);
  EXPECT_EQ(pilot->level, 1);
  EXPECT_TRUE(pilot->dual_gun_complete && pilot->tri_gun_complete && pilot->quad_gun_complete);
}

TEST_F(SpaceSessionTest, APentaGunAtLevelTenIsPromotedToTheDeathStationsLevel) {
  GameDirectory game;
  PlayerRecord ace = ready_for_boss(kPentaGun, 10);
  ace.shields_max = 1000;
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 110, 110, harmless_enemy("Warlord Zex")));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(defeat_boss(s, "Warlord Zex"));
  ASSERT_TRUE(s.expect("Congratulations, Ace, for defeating Warlord Zex!"));
  ASSERT_TRUE(
      s.expect("You have gained 77 weapon strength, 77 shield integrity, 110 accuracy, \n"
               "55 evasiveness, 132 shields and 1 torpedo!"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->level, 11);
  EXPECT_EQ(pilot->shields_max, 1132);
  EXPECT_EQ(pilot->shields_left, 1132);
}

TEST_F(SpaceSessionTest, TheDeathStationRetiresThePilotIntoTopGunsAndFreesTheSlot) {
  GameDirectory game;
  PlayerRecord ace = ready_for_boss(kPentaGun, 11);
  ASSERT_TRUE(make_game(game, {ace}));
  ASSERT_TRUE(put_enemies(game, 111, 111, harmless_enemy("Death Station")));
  const std::string top_guns = game.read_file("topguns.dat");
  // Its three pauses of five seconds pass ten times as fast.
  SessionOptions options;
  options.faketime = session::running_clock(kMonday, 10);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  // A letter that arrives during the last fight is not left for whoever
  // enlists in the slot next.
  ASSERT_TRUE(defeat_boss(s, "Death Station", [&game] {
    ASSERT_TRUE(game.write_file("mail.1", "\r\n\r\n*BEGIN\r\n0\r\nA letter for Ace\r\n*END"));
  }));
  ASSERT_TRUE(s.expect("CONGRATULATIONS!!! You have destroyed the Death Station! Now all"));
  ASSERT_TRUE(s.expect("The crowd roars to life with cheers for you..."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("you. You decide that you will resign as a pilot and begin a new life..."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(thanks_for_playing("Ace")));
  ASSERT_TRUE(s.expect(kShippedFarewell));
  EXPECT_EQ(s.wait_exit(), 0);

  EXPECT_EQ(game.read_file("topguns.dat"),
            top_guns + "\r\n^KAce ^Jdestroyed the Death Station on ^P12/22/2026^J!");
  const auto slot = game.read_pilot(1);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(slot->bbs_name, "*****");
  EXPECT_EQ(slot->alias, "*****");
  EXPECT_EQ(slot->status, kStatusEjected);
  EXPECT_FALSE(slot->on_line);
  EXPECT_FALSE(game.has_file("mail.1"));

  // The caller comes back as a new recruit, who gets the freed slot.
  Session again;
  ASSERT_TRUE(start_local_game(again, game));
  ASSERT_TRUE(log_on_locally(again, "Jane Pilot"));
  ASSERT_TRUE(session::enlist(again, {.name = "Jane Pilot", .alias = "Nova"}));
  ASSERT_TRUE(session::quit_at_prompt(again, "Nova"));
  EXPECT_EQ(again.wait_exit(), 0);
  const auto recruit = game.read_pilot(1);
  ASSERT_TRUE(recruit.has_value());
  EXPECT_EQ(recruit->alias, "Nova");
  EXPECT_EQ(recruit->level, 1);
}

// The victory is written before the ceremony: a caller who hangs up during
// it has still won, and the slot is free.
TEST_F(SpaceSessionTest, TheDeathStationIsOnRecordEvenWhenTheCallerHangsUpDuringTheCeremony) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {ready_for_boss(kPentaGun, 11)}));
  ASSERT_TRUE(put_enemies(game, 111, 111, harmless_enemy("Death Station")));
  const std::string top_guns = game.read_file("topguns.dat");
  ASSERT_TRUE(game.make_directory("node1"));
  session::LoopbackCaller line;
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(game.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  ASSERT_TRUE(game.write_file(
      "node1/DOOR32.SYS",
      session::door32_sys({.handle = line.door_side(), .name = "Jane Pilot", .minutes = 60})));
  SessionOptions options;
  // The ceremony's pauses pass ten times as fast.
  options.faketime = session::running_clock(kMonday, 10);
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();
  ASSERT_TRUE(session::pass_title(line));
  ASSERT_TRUE(enter_patrol_from_title(line));
  line.type("F");
  ASSERT_TRUE(line.expect("(H)yper Jump Away") && expect_prompt(line, "Ace"));
  line.type("A");
  ASSERT_TRUE(line.expect("You defeated Death Station!"));
  ASSERT_TRUE(line.expect(zap_a_key("Ace")));
  line.type(" ");
  ASSERT_TRUE(line.expect("CONGRATULATIONS!!! You have destroyed the Death Station! Now all"));
  line.hang_up();
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("topguns.dat"),
            top_guns + "\r\n^KAce ^Jdestroyed the Death Station on ^P12/22/2026^J!");
  const auto slot = game.read_pilot(1);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(slot->bbs_name, "*****");
  EXPECT_FALSE(slot->on_line);
}

}  // namespace
