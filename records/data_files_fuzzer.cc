// The data files as another program, a crash or a full disk may have left
// them: any bytes as players.dat, enemies.dat, weapons.dat, shields.dat and
// vrcfg.dat. Readers give a record or a status, never garbage; the roster's
// count is never believed beyond 200 or beyond the file; and a slot claim on
// such a file takes a free slot or the next new one and changes nothing else.
//
// Everything happens in a temporary directory of its own (under $TMPDIR),
// made the current directory at start and removed at exit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records/record_codec.h"
#include "records/record_files.h"
#include "records/record_tables.h"
#include "records/records.h"
#include "records/test_directory.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "data_files_fuzzer: %s\n", what);
    std::abort();
  }
}

void write_file(const char* name, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(name, "wb");
  require(file != nullptr, "cannot write a fixture file");
  require(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
          "cannot write a fixture file");
  require(std::fclose(file) == 0, "cannot write a fixture file");
}

// The bytes as they are on disk, past the code under test.
std::vector<uint8_t> disk_bytes(const char* name) {
  FILE* file = std::fopen(name, "rb");
  require(file != nullptr, "cannot read back a file");
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  std::fclose(file);
  return bytes;
}

// A reader of fixed-size records finds record n exactly when the file holds
// all of it and n is within the file's fixed count.
template <typename Record>
void check_record_reader(const char* name, size_t record_size, int record_count, size_t file_size,
                         RecordStatus (*as_stored)(int, Record&),
                         RecordStatus (*checked)(int, Record&, FieldFault*),
                         std::optional<FieldFault> (*fault_of)(const Record&), int number) {
  Record record;
  record.name = "untouched";
  const RecordStatus status = as_stored(number, record);
  const bool present = number >= 0 && number < record_count &&
                       (static_cast<size_t>(number) + 1) * record_size <= file_size;
  require((status == RecordStatus::ok) == present, name);
  if (status != RecordStatus::ok) {
    require(record.name == "untouched", "a failed read changed the record");
    return;
  }
  // The game's read hands on exactly the records within the editor's ranges.
  Record refused;
  refused.name = "untouched";
  FieldFault fault{};
  const RecordStatus checked_status = checked(number, refused, &fault);
  const std::optional<FieldFault> expected = fault_of(record);
  if (expected) {
    require(checked_status == RecordStatus::out_of_range, "a record out of range was handed on");
    require(refused.name == "untouched", "a refused read changed the record");
    require(std::string(fault.label) == expected->label && fault.value == expected->value,
            "a refusal named the wrong field");
    require(fault.value < fault.lowest || fault.value > fault.highest,
            "a refusal named a value within its range");
  } else {
    require(checked_status == RecordStatus::ok && refused == record,
            "a record within range was refused");
  }
}

// players.dat from the fuzzer's bytes. An even first byte takes the rest as
// the file itself (torn records, odd counts); an odd one builds a roster of
// up to 205 slots from a few bytes, so the 200-slot limit is within reach of
// a short input: byte 1 the slots in the file, bytes 2-3 the header's count,
// then the rest of the input as bits, slot n free when bit n % 8 of byte
// (n / 8) modulo their count is set.
std::vector<uint8_t> players_file(const uint8_t* data, size_t size) {
  if (size == 0 || data[0] % 2 == 0) {
    return std::vector<uint8_t>(data + (size > 0 ? 1 : 0), data + size);
  }
  const int slots = size > 1 ? std::min<int>(data[1], kMaxPilots + 5) : 0;
  const uint8_t* bits = size > 4 ? data + 4 : nullptr;
  const size_t bit_bytes = size > 4 ? size - 4 : 0;
  std::vector<uint8_t> file;
  PlayerRecord header = blank_pilot();
  header.accuracy = static_cast<int16_t>(size > 3 ? data[2] | data[3] << 8 : 0);
  PlayerBytes header_bytes = encode_player(header);
  file.insert(file.end(), header_bytes.begin(), header_bytes.end());
  for (int slot = 1; slot <= slots; ++slot) {
    const bool free = bit_bytes > 0 && (bits[(slot / 8) % bit_bytes] >> (slot % 8)) & 1;
    PlayerRecord pilot = free ? blank_pilot() : PlayerRecord{};
    if (!free) {
      pilot.bbs_name = "Pilot " + std::to_string(slot);
      pilot.alias = "Alias " + std::to_string(slot);
    }
    const PlayerBytes bytes = encode_player(pilot);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

void check_players_file(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> before = players_file(data, size);
  write_file(kPlayersFile, before);
  const int64_t slots_in_file = static_cast<int64_t>(before.size()) / kPlayerRecordSize - 1;

  PlayerRecord header;
  int count = -1;
  const RecordStatus counted = read_pilot_count(header, count);
  if (before.size() < static_cast<size_t>(kPlayerRecordSize)) {
    require(counted != RecordStatus::ok, "a header read from a file shorter than a header");
    return;
  }
  require(counted == RecordStatus::ok, "the header of a whole header not read");
  require(count >= 0 && count <= kMaxPilots && count <= slots_in_file,
          "pilot_count believed beyond the limit or the file");

  std::vector<PlayerRecord> roster;
  require(read_roster(roster) == RecordStatus::ok, "roster not read");
  require(static_cast<int>(roster.size()) == count, "roster and pilot_count disagree");
  // One open per read: a few slots stand for all of them.
  for (int slot : {0, 1, count / 2, count}) {
    if (slot > count) {
      continue;
    }
    PlayerRecord pilot;
    require(read_pilot(slot, pilot) == RecordStatus::ok, "a counted slot not read");
    if (slot > 0) {
      require(pilot == roster[slot - 1], "read_pilot and read_roster disagree");
    }
  }
  PlayerRecord beyond;
  require(read_pilot(kMaxPilots + 1, beyond) != RecordStatus::ok, "slot 201 read");
  require(read_pilot(-1, beyond) != RecordStatus::ok, "slot -1 read");

  int first_free = 0;
  for (int slot = 1; slot <= count && first_free == 0; ++slot) {
    if (is_free_slot(roster[slot - 1])) {
      first_free = slot;
    }
  }
  const int preferred = size > 1 ? data[size - 1] : 0;

  // A pilot in a slot past the count: the header is wrong, and no claim may
  // write over that pilot.
  bool pilot_past_count = false;
  for (int64_t past = count + 1; past <= std::min<int64_t>(slots_in_file, kMaxPilots); ++past) {
    PlayerBytes bytes;
    std::copy_n(before.begin() + static_cast<ptrdiff_t>(past * kPlayerRecordSize),
                kPlayerRecordSize, bytes.begin());
    const PlayerRecord record = decode_player(bytes);
    pilot_past_count = pilot_past_count || (!record.bbs_name.empty() && !is_free_slot(record));
  }

  PlayerRecord newcomer = blank_pilot();
  newcomer.bbs_name = "Fuzz Caller";
  newcomer.alias = "Fuzz";
  int slot = 0;
  const RecordStatus claimed = claim_pilot_slot(newcomer, preferred, slot);
  if (pilot_past_count) {
    require(claimed == RecordStatus::damaged, "a claim beside a pilot past the count went on");
    require(disk_bytes(kPlayersFile) == before, "a refused claim changed players.dat");
    return;
  }
  if (first_free == 0 && count >= kMaxPilots) {
    require(claimed == RecordStatus::full, "a full roster gave a slot");
    require(disk_bytes(kPlayersFile) == before, "a refused claim changed players.dat");
    return;
  }
  // A claim never gives a caller a second slot.
  bool caller_on_roster = false;
  for (const PlayerRecord& pilot : roster) {
    caller_on_roster =
        caller_on_roster || (!is_free_slot(pilot) && pilot.bbs_name == newcomer.bbs_name);
  }
  if (caller_on_roster) {
    require(claimed == RecordStatus::taken, "a claim gave a caller a second slot");
    require(disk_bytes(kPlayersFile) == before, "a refused claim changed players.dat");
    return;
  }
  require(claimed == RecordStatus::ok, "a slot claim failed with room on the roster");
  const bool preferred_free =
      preferred >= 1 && preferred <= count && is_free_slot(roster[preferred - 1]);
  if (preferred_free) {
    require(slot == preferred, "a free preferred slot was passed over");
  } else if (first_free != 0) {
    require(slot == first_free, "the first free slot was passed over");
  } else {
    require(slot == count + 1, "a new slot not at the end of the counted roster");
  }

  PlayerRecord stored;
  require(read_pilot(slot, stored) == RecordStatus::ok && stored == newcomer,
          "the claimed slot does not hold the new pilot");
  int count_after = -1;
  require(read_pilot_count(header, count_after) == RecordStatus::ok, "header lost by a claim");
  require(count_after == (first_free == 0 ? count + 1 : count), "pilot_count wrong after a claim");

  // Nothing but the claimed record and, for a new slot, the header's count
  // changed.
  std::vector<uint8_t> after = disk_bytes(kPlayersFile);
  require(after.size() >= before.size(), "a claim shortened players.dat");
  const size_t claimed_from = static_cast<size_t>(slot) * kPlayerRecordSize;
  const size_t claimed_to = claimed_from + kPlayerRecordSize;
  std::copy(before.begin() + static_cast<ptrdiff_t>(std::min(claimed_from, before.size())),
            before.begin() + static_cast<ptrdiff_t>(std::min(claimed_to, before.size())),
            after.begin() + static_cast<ptrdiff_t>(claimed_from));
  if (first_free == 0) {
    after[112] = before[112];
    after[113] = before[113];
  }
  after.resize(before.size());
  require(after == before, "a claim changed another record");
}

void check_record_files(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const int number = size > 0 ? data[0] % (kEnemyRecordCount + 3) - 1 : 0;
  write_file(kEnemiesFile, bytes);
  check_record_reader<EnemyRecord>("enemies.dat read wrongly", kEnemyRecordSize, kEnemyRecordCount,
                                   size, read_enemy_as_stored, read_enemy, enemy_fault, number);
  write_file(kWeaponsFile, bytes);
  check_record_reader<WeaponRecord>("weapons.dat read wrongly", kWeaponRecordSize,
                                    kGoodsRecordCount, size, read_weapon_as_stored, read_weapon,
                                    weapon_fault, number % 17);
  write_file(kShieldsFile, bytes);
  check_record_reader<ShieldRecord>("shields.dat read wrongly", kShieldRecordSize,
                                    kGoodsRecordCount, size, read_shield_as_stored, read_shield,
                                    shield_fault, number % 17);

  write_file(kConfigFile, bytes);
  GameConfig config;
  config.sysop_name = "untouched";
  const RecordStatus status = read_config(config);
  require((status == RecordStatus::ok) == (size >= static_cast<size_t>(kGameConfigSize)),
          "vrcfg.dat read wrongly");
  if (status != RecordStatus::ok) {
    require(config.sysop_name == "untouched", "a failed read changed the configuration");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Lives until exit, when it takes the directory and the files with it.
  static TestDirectory directory;
  require(directory.ready(), "cannot make a temporary directory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_players_file(data, size);
  check_record_files(data, size);
  return 0;
}
