// The values vrcfg.dat's settings may take: the ranges the configuration
// editor lets the sysop enter, kept here so that the game refuses a file
// outside them (one damaged, or written by something else) by the very same
// rules instead of obeying it.
#pragma once

#include <cstdint>
#include <optional>

#include "records/records.h"

struct ConfigNumberRange {
  int16_t GameConfig::*field;
  const char* name;  // the editor's label of the setting
  int lowest;
  int highest;
};

inline constexpr ConfigNumberRange kConfigNumberRanges[] = {
    {&GameConfig::player_fights, "Player Fights", 1, 99},
    {&GameConfig::space_fights, "Space Fights", 1, 999},
    {&GameConfig::deletion_days, "Deletion Days", 1, 365},
    {&GameConfig::start_credits, "Start Money", 0, 30000},
    {&GameConfig::resurrection_days, "Resurrection Days", 1, 365},
    {&GameConfig::interest_rate, "Interest Rate", 1, 100},
};

// The yes/no settings: the editor stores 0 or 1.
struct ConfigFlag {
  int8_t GameConfig::*field;
  const char* name;
};

inline constexpr ConfigFlag kConfigFlags[] = {
    {&GameConfig::delete_expired, "Turn expired players into NPCs"},
    {&GameConfig::tournament_mode, "Tournament Mode"},
};

struct ConfigFault {
  const char* name;
  int value;
  int lowest;
  int highest;
};

// The first setting outside its range, in the editor's order; none when every
// setting is one the editor could have stored.
inline std::optional<ConfigFault> config_fault(const GameConfig& config) {
  for (const ConfigNumberRange& range : kConfigNumberRanges) {
    const int value = config.*range.field;
    if (value < range.lowest || value > range.highest) {
      return ConfigFault{range.name, value, range.lowest, range.highest};
    }
  }
  for (const ConfigFlag& flag : kConfigFlags) {
    const int value = config.*flag.field;
    if (value != 0 && value != 1) {
      return ConfigFault{flag.name, value, 0, 1};
    }
  }
  return std::nullopt;
}
