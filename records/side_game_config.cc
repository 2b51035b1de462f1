/*
 * Converts the side game's configuration to and from 264 bytes and moves it between memory and its
 * file. Both ways of writing first take the exclusive lock on a separate lock file, then replace
 * the configuration file whole. An update also reads under that lock, so its change starts from
 * what the previous writer left. A reader locks the configuration file itself, shared, and does
 * not take the writers' lock.
 */
#include "records/side_game_config.h"

#include <fcntl.h>

#include "records/field_bytes.h"
#include "records/locked_file.h"

using namespace record_fields;

namespace {

constexpr size_t kPathWidth = 130;
constexpr int32_t kNewJackpot = 5000;

}  // namespace

SideGameConfigBytes encode_side_game_config(const SideGameConfig& config) {
  SideGameConfigBytes bytes{};
  put_text(bytes.data(), 0, kPathWidth, config.games_dat_path);
  put_text(bytes.data(), 130, kPathWidth, config.batch_path);
  // Two paths of 130 bytes put the jackpot at 260, and its four bytes complete the 264.
  put_i32(bytes.data(), 260, config.jackpot);
  return bytes;
}

SideGameConfig decode_side_game_config(const SideGameConfigBytes& bytes) {
  SideGameConfig config;
  config.games_dat_path = get_text(bytes.data(), 0, kPathWidth);
  config.batch_path = get_text(bytes.data(), 130, kPathWidth);
  config.jackpot = get_i32(bytes.data(), 260);
  return config;
}

SideGameConfig new_side_game_config() {
  SideGameConfig config;
  config.games_dat_path = " ";
  config.batch_path = " ";
  config.jackpot = kNewJackpot;
  return config;
}

RecordStatus read_side_game_config(SideGameConfig& into) {
  LockedFile file;
  const RecordStatus opened = file.open(kSideGameConfigFile, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  SideGameConfigBytes bytes;
  const RecordStatus read = file.read_at(0, bytes.data(), bytes.size());
  if (read != RecordStatus::ok) {
    return read;
  }
  // Reached only with a full record in hand, so the caller's copy survives a failed read.
  into = decode_side_game_config(bytes);
  return RecordStatus::ok;
}

namespace {

RecordStatus lock_writers(LockedFile& lock) {
  // O_CREAT lets the first writer make the lock file.
  return lock.open(kSideGameLockFile, O_RDWR | O_CREAT, LockMode::exclusive);
}

RecordStatus replace_config(const SideGameConfig& config) {
  const SideGameConfigBytes bytes = encode_side_game_config(config);
  return replace_file(kSideGameConfigFile, bytes.data(), bytes.size());
}

}  // namespace

RecordStatus write_side_game_config(const SideGameConfig& config) {
  LockedFile lock;
  const RecordStatus locked = lock_writers(lock);
  return locked != RecordStatus::ok ? locked : replace_config(config);
}

RecordStatus update_side_game_config(const std::function<void(SideGameConfig&)>& change) {
  LockedFile lock;
  const RecordStatus locked = lock_writers(lock);
  if (locked != RecordStatus::ok) {
    return locked;
  }
  SideGameConfig config;
  // This takes no writers' lock, so it can be called while that lock is held here.
  const RecordStatus read = read_side_game_config(config);
  if (read != RecordStatus::ok) {
    return read;
  }
  change(config);
  return replace_config(config);
}
