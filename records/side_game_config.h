// oddcfg.dat, the side game's one record: where the game's games.dat is,
// where the side game's batch file is, and the jackpot. 264 bytes, no
// header; read and written whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "records/record_status.h"

constexpr int kSideGameConfigSize = 264;
inline constexpr const char* kSideGameConfigFile = "oddcfg.dat";

struct SideGameConfig {
  std::string games_dat_path;  // 130 bytes: at most 129 characters
  std::string batch_path;      // 130 bytes
  int32_t jackpot = 0;
  bool operator==(const SideGameConfig&) const = default;
};

using SideGameConfigBytes = std::array<uint8_t, kSideGameConfigSize>;

SideGameConfigBytes encode_side_game_config(const SideGameConfig& config);
SideGameConfig decode_side_game_config(const SideGameConfigBytes& bytes);

// What a newly created oddcfg.dat holds: each path a single space, the
// jackpot 5000.
SideGameConfig new_side_game_config();

// oddcfg.dat in the current directory. Reading gives missing or short_file
// (fewer than 264 bytes) and leaves `into` untouched then; writing replaces
// the file whole through a temporary file, so it is never left half written.
RecordStatus read_side_game_config(SideGameConfig& into);
// Every writer holds this lock while it writes, and a read-change-write holds
// it throughout (oddcfg.dat itself is replaced by a rename, so a lock on it
// would guard nothing): the sysop's save and the side game's jackpot never
// lose each other's change.
inline constexpr const char* kSideGameLockFile = "oddcfg.lck";
RecordStatus write_side_game_config(const SideGameConfig& config);
// Reads oddcfg.dat, lets `change` change it, and writes it back, all under the
// writers' lock. Nothing is written unless the read succeeded.
RecordStatus update_side_game_config(const std::function<void(SideGameConfig&)>& change);
