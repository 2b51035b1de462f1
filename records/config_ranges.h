// The values vrcfg.dat's settings may take: the ranges the configuration
// editor lets the sysop enter (kConfigFields in record_tables.h), so that the
// game refuses a file outside them (one damaged, or written by something
// else) by the very same rules instead of obeying it.
#pragma once

#include <optional>

#include "records/field_table.h"
#include "records/record_tables.h"
#include "records/records.h"

struct ConfigFault {
  const char* name;  // the editor's label of the setting
  int value;
  int lowest;
  int highest;
};

// The first setting outside its range, in the editor's order; none when every
// setting is one the editor could have stored.
inline std::optional<ConfigFault> config_fault(const GameConfig& config) {
  const std::optional<FieldFault> fault = field_fault<GameConfig>(config, kConfigFields);
  if (!fault) {
    return std::nullopt;
  }
  return ConfigFault{fault->label, static_cast<int>(fault->value), static_cast<int>(fault->lowest),
                     static_cast<int>(fault->highest)};
}
