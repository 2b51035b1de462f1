// Levels within a ship class: the experience a pilot needs before the level's
// boss will fight, and the promotion that a boss victory (and enlistment, from
// level 0) brings.
#pragma once

#include <cstdint>
#include <string>

#include "records/records.h"

// Total experience needed to fight the boss of a level; 0 for a level without
// a boss.
int32_t experience_threshold(int level);
// threshold(level) - experience: the boss fights when this is 0 or less.
int32_t experience_needed(const PlayerRecord& pilot);

struct PromotionGains {
  int shields = 0;
  int weapon_strength = 0;
  int accuracy = 0;
  int evasiveness = 0;
  int shield_integrity = 0;
  bool operator==(const PromotionGains&) const = default;
};

// The gains of reaching `level` in a ship type.
PromotionGains promotion_gains(int ship_type, int level);
// One level up for the pilot's ship type, torpedoes and shields filled.
// Shows nothing; returns what was gained.
PromotionGains raise_level(PlayerRecord& pilot);

// raise_level on the caller's pilot; above level 1 it congratulates the pilot
// on destroying the boss named `boss_name` and pauses. Stored at the next
// menu prompt.
void promote(const std::string& boss_name);
