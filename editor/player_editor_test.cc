/*
 * Checks what the record keeps of typed numbers, dates and yes/no answers, by calling the store
 * functions directly on a blank pilot, with no screen involved. Number rules, dates and the
 * days-absent counter run as tables, with a fresh pilot for each row so that no row leans on the
 * one before. The torpedo test instead carries one pilot through its calls, because there the
 * result depends on what was stored earlier.
 */
#include "editor/player_editor.h"

#include <functional>

#include "gtest/gtest.h"

namespace {

// One row of the table: `typed` is stored as `item`, then `field` reads back the member that item
// should have changed. The reader returns int64_t so that members of different types fit one table
// and compare directly with `stored`.
struct PlayerCase {
  int item;
  int64_t typed;
  std::function<int64_t(const PlayerRecord&)> field;
  int64_t stored;
};

// A number outside its range becomes the item's fallback and is not clamped to the nearest limit:
// level 99 gives 1, not 10. The entry 9999999999 also guards the order of the steps: cut to 32
// bits first it would be 1410065407, which is within the credit limit, so the range must be
// checked on the full 64-bit value.
TEST(PlayerEditorTest, RangeRulesOfTheNumberItems) {
  auto level = [](const PlayerRecord& p) { return p.level; };
  auto on_hand = [](const PlayerRecord& p) { return p.credits_on_hand; };
  auto in_bank = [](const PlayerRecord& p) { return p.credits_in_bank; };
  auto status = [](const PlayerRecord& p) { return p.status; };
  auto ship = [](const PlayerRecord& p) { return p.ship_type; };
  auto gender = [](const PlayerRecord& p) { return p.gender; };
  auto shields_left = [](const PlayerRecord& p) { return p.shields_left; };
  auto shields_max = [](const PlayerRecord& p) { return p.shields_max; };
  auto strength = [](const PlayerRecord& p) { return p.weapon_strength; };
  auto integrity = [](const PlayerRecord& p) { return p.shield_integrity; };
  auto weapon = [](const PlayerRecord& p) { return p.weapon; };
  auto shield = [](const PlayerRecord& p) { return p.shield; };
  auto experience = [](const PlayerRecord& p) { return p.experience; };
  const PlayerCase cases[] = {
      {4, 10, level, 10},
      {4, 0, level, 1},
      {4, 11, level, 1},
      {4, 99, level, 1},
      {5, 2000000000, on_hand, 2000000000},
      {5, 2000000001, on_hand, 0},
      {5, 9999999999LL, on_hand, 0},
      {6, 2000000001, in_bank, 0},
      {6, 0, in_bank, 0},
      {7, 2, status, kStatusBeaten},
      {7, 3, status, kStatusReady},
      {15, 3, ship, kPentaGun},
      {15, 4, ship, kDualGun},
      {15, 9, ship, kDualGun},
      {22, 1, gender, 1},
      {22, 2, gender, 0},
      {16, 0, shields_left, 1},
      {16, 9999, shields_left, 9999},
      {17, 0, shields_max, 1},
      {18, 5000, strength, 5000},
      {18, 5001, strength, 0},
      {21, 5001, integrity, 0},
      {23, 14, weapon, 14},
      {23, 0, weapon, 1},
      {23, 15, weapon, 1},
      {24, 15, shield, 1},
      {3, 99999999, experience, 99999999},
  };
  for (const PlayerCase& c : cases) {
    PlayerRecord pilot = blank_pilot();
    store_player_number(pilot, c.item, c.typed);
    EXPECT_EQ(c.field(pilot), c.stored) << "item " << c.item << " typed " << c.typed;
  }
}

// Item 25 sets the maximum and item 26 the torpedoes left, and the count must hold after a change
// to either. Lowering the maximum to 5 pulls the 9 left down to 5.
TEST(PlayerEditorTest, TorpedoesLeftNeverExceedTheMaximum) {
  PlayerRecord pilot = blank_pilot();
  pilot.torpedo_max = 10;
  pilot.torpedos_left = 9;
  store_player_number(pilot, 25, 5);
  EXPECT_EQ(pilot.torpedo_max, 5);
  EXPECT_EQ(pilot.torpedos_left, 5);
  // With the maximum now 5, an entry of 8 leaves 5, while the 3 below fits and is stored as typed.
  store_player_number(pilot, 26, 8);
  EXPECT_EQ(pilot.torpedos_left, 5);
  store_player_number(pilot, 26, 3);
  EXPECT_EQ(pilot.torpedos_left, 3);
}

TEST(PlayerEditorTest, DateLastOn) {
  const struct {
    int64_t month, day, year;
    // Listed year first, unlike the typed entries before it. Each part is judged alone: in
    // 13/0/1994 all three fall back, to 1995-01-01, while 0/32/2026 keeps its year.
    RecordDate stored;
  } cases[] = {
      {12, 31, 1995, {1995, 12, 31}},
      {13, 0, 1994, {1995, 1, 1}},
      {0, 32, 2026, {2026, 1, 1}},
  };
  for (const auto& c : cases) {
    PlayerRecord pilot = blank_pilot();
    store_last_on(pilot, c.month, c.day, c.year);
    EXPECT_EQ(pilot.last_on, c.stored) << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(PlayerEditorTest, BeenOnTodayFollowsTheDaysAbsentCounter) {
  const struct {
    int16_t days_absent;
    bool answer;
    int16_t stored;
  } cases[] = {
      {0, true, 0},
      {7, true, 0},
      {0, false, 1},
      {7, false, 7},
  };
  for (const auto& c : cases) {
    PlayerRecord pilot = blank_pilot();
    pilot.days_absent = c.days_absent;
    // Asked before the store below, which may change the counter the answer is read from.
    EXPECT_EQ(been_on_today(pilot), c.days_absent == 0);
    store_been_on_today(pilot, c.answer);
    EXPECT_EQ(pilot.days_absent, c.stored) << c.days_absent << " " << c.answer;
  }
}

}  // namespace
