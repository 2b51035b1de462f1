// Any bytes of a record's size decode to a record, and the codec settles
// after one round: the record read back from its own encoding is the same
// record, and encoding that again gives the same bytes. Text fields never
// come back longer than the field allows nor holding a NUL, which is what a
// decoder that read past a field's end would show.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "records/record_codec.h"
#include "records/records.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "record_codec_fuzzer: %s\n", what);
    std::abort();
  }
}

void require_text(const std::string& text, size_t width, const char* what) {
  require(text.size() + 1 <= width, what);
  require(text.find('\0') == std::string::npos, what);
}

// The record's bytes in a heap block of exactly the record's size, so that
// AddressSanitizer stops any read beyond it. Short inputs are padded with
// zeros, longer ones cut.
template <typename Bytes>
std::unique_ptr<Bytes> record_bytes(const uint8_t* data, size_t size) {
  auto bytes = std::make_unique<Bytes>();
  bytes->fill(0);
  std::memcpy(bytes->data(), data, size < bytes->size() ? size : bytes->size());
  return bytes;
}

template <typename Bytes, typename Record>
void require_settles(const Bytes& bytes, Record (*decode)(const Bytes&),
                     Bytes (*encode)(const Record&), const char* what) {
  const Record record = decode(bytes);
  const Bytes once = encode(record);
  const Record again = decode(once);
  require(again == record, what);
  require(encode(again) == once, what);
}

void check_player(const uint8_t* data, size_t size) {
  auto bytes = record_bytes<PlayerBytes>(data, size);
  const PlayerRecord pilot = decode_player(*bytes);
  require_text(pilot.bbs_name, 21, "player bbs_name beyond its field");
  require_text(pilot.alias, 21, "player alias beyond its field");
  require_text(pilot.shield_name, 21, "player shield_name beyond its field");
  require_text(pilot.weapon_name, 21, "player weapon_name beyond its field");
  require(pilot.level <= 15 && pilot.gender <= 1 && pilot.status <= 3 && pilot.ship_type <= 3,
          "player flag field wider than its bits");
  require_settles(*bytes, decode_player, encode_player, "player record does not settle");

  // The flags word alone settles the same way.
  PlayerRecord flags_only;
  set_pilot_flags_word(flags_only, static_cast<uint16_t>((*bytes)[144] | (*bytes)[145] << 8));
  const uint16_t word = pilot_flags_word(flags_only);
  PlayerRecord again;
  set_pilot_flags_word(again, word);
  require(pilot_flags_word(again) == word, "flags word does not settle");
}

void check_enemy(const uint8_t* data, size_t size) {
  auto bytes = record_bytes<EnemyBytes>(data, size);
  const EnemyRecord enemy = decode_enemy(*bytes);
  require_text(enemy.name, 21, "enemy name beyond its field");
  require_text(enemy.ship_name, 21, "enemy ship_name beyond its field");
  require_text(enemy.species, 11, "enemy species beyond its field");
  require_settles(*bytes, decode_enemy, encode_enemy, "enemy record does not settle");
}

void check_goods(const uint8_t* data, size_t size) {
  auto weapon_bytes = record_bytes<WeaponBytes>(data, size);
  require_text(decode_weapon(*weapon_bytes).name, 21, "weapon name beyond its field");
  require_settles(*weapon_bytes, decode_weapon, encode_weapon, "weapon record does not settle");

  auto shield_bytes = record_bytes<ShieldBytes>(data, size);
  require_text(decode_shield(*shield_bytes).name, 21, "shield name beyond its field");
  require_settles(*shield_bytes, decode_shield, encode_shield, "shield record does not settle");
}

void check_config(const uint8_t* data, size_t size) {
  auto bytes = record_bytes<GameConfigBytes>(data, size);
  const GameConfig config = decode_config(*bytes);
  require_text(config.sysop_name, 21, "config sysop_name beyond its field");
  require_text(config.bbs_title, 21, "config bbs_title beyond its field");
  require_text(config.reserved_text, 21, "config reserved_text beyond its field");
  require_settles(*bytes, decode_config, encode_config, "config record does not settle");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_player(data, size);
  check_enemy(data, size);
  check_goods(data, size);
  check_config(data, size);
  return 0;
}
