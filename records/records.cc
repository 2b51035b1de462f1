/*
 * Supplies the starting values of a pilot slot and of the configuration, and recognises a free
 * slot by comparing the whole bbs_name.
 */
#include "records/records.h"

PlayerRecord blank_pilot() {
  PlayerRecord record;
  record.bbs_name = kFreeSlotName;
  return record;
}

GameConfig default_config() {
  GameConfig config;
  config.reserved_text = " ";
  config.player_fights = 3;
  config.space_fights = 25;
  config.deletion_days = 15;
  config.start_credits = 500;
  config.resurrection_days = 3;
  config.interest_rate = 10;
  return config;
}

bool is_free_slot(const PlayerRecord& record) {
  return record.bbs_name == kFreeSlotName;
}
