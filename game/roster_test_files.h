// The roster files the game's unit tests set up: players.dat with a header
// that counts exactly the slots given.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record_codec.h"
#include "records/record_files.h"
#include "records/records.h"
#include "records/test_directory.h"

inline PlayerRecord pilot_named(const char* bbs_name, const char* alias) {
  PlayerRecord pilot;
  pilot.bbs_name = bbs_name;
  pilot.alias = alias;
  return pilot;
}

// players.dat holding exactly these slots after a header that counts them.
inline void write_roster(const std::vector<PlayerRecord>& slots) {
  std::vector<uint8_t> bytes;
  PlayerRecord header = blank_pilot();
  header.accuracy = static_cast<int16_t>(slots.size());
  PlayerBytes header_bytes = encode_player(header);
  bytes.insert(bytes.end(), header_bytes.begin(), header_bytes.end());
  for (const PlayerRecord& slot : slots) {
    PlayerBytes record = encode_player(slot);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  write_bytes(kPlayersFile, bytes);
}
