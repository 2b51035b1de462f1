#include "records/record_files.h"

#include <fcntl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "records/locked_file.h"
#include "records/record_codec.h"
#include "records/record_tables.h"

namespace {

// Offset of pilot_count inside the header record (the place of `accuracy`).
constexpr int kPilotCountOffset = 112;

int64_t record_offset(int number, int record_size) {
  return static_cast<int64_t>(number) * record_size;
}

// Reads record `number` of a file of fixed-size records under a shared lock
// on that record's bytes.
template <typename Bytes>
RecordStatus read_record(const char* name, int number, int record_count, Bytes& bytes) {
  if (number < 0 || number >= record_count) {
    return RecordStatus::short_file;
  }
  const int64_t offset = record_offset(number, bytes.size());
  LockedFile file;
  const RecordStatus opened =
      file.open(name, O_RDONLY, LockMode::shared, offset, static_cast<int64_t>(bytes.size()));
  if (opened != RecordStatus::ok) {
    return opened;
  }
  return file.read_at(offset, bytes.data(), bytes.size());
}

// Rewrites record `number` under an exclusive lock on its own bytes, so that
// writers of other records do not wait. The file is never created here and
// never given a hole: the record must exist already or be the very next one
// at the end (a new record there still waits for a whole-file lock, which
// reaches past the end).
template <typename Bytes>
RecordStatus write_record(const char* name, int number, int record_count, const Bytes& bytes) {
  if (number < 0 || number >= record_count) {
    return RecordStatus::short_file;
  }
  LockedFile file;
  const RecordStatus opened =
      file.open(name, O_RDWR, LockMode::exclusive, record_offset(number, bytes.size()),
                static_cast<int64_t>(bytes.size()));
  if (opened != RecordStatus::ok) {
    return opened;
  }
  int64_t size = 0;
  const RecordStatus sized = file.size(size);
  if (sized != RecordStatus::ok) {
    return sized;
  }
  const int64_t offset = record_offset(number, bytes.size());
  if (offset > size) {
    return RecordStatus::short_file;
  }
  return file.write_at(offset, bytes.data(), bytes.size());
}

// pilot_count as stored, held to 0..200 and to the slots the file really has.
int clamped_pilot_count(const PlayerBytes& header, int64_t file_size) {
  const int stored =
      static_cast<int16_t>(header[kPilotCountOffset] | (header[kPilotCountOffset + 1] << 8));
  const int64_t slots_in_file = file_size / kPlayerRecordSize - 1;
  return static_cast<int>(
      std::clamp<int64_t>(stored, 0, std::min<int64_t>(kMaxPilots, slots_in_file)));
}

// The header and the clamped count, read through an already locked file.
RecordStatus read_header(const LockedFile& file, PlayerBytes& header, int& pilot_count) {
  int64_t size = 0;
  const RecordStatus sized = file.size(size);
  if (sized != RecordStatus::ok) {
    return sized;
  }
  const RecordStatus read = file.read_at(0, header.data(), header.size());
  if (read != RecordStatus::ok) {
    return read;
  }
  pilot_count = clamped_pilot_count(header, size);
  return RecordStatus::ok;
}

// The last slot past `pilot_count` that holds a pilot, or pilot_count when
// none does. A free slot or a record of zeros (a reset's spare slots, a
// crash's leftover) holds none.
RecordStatus last_live_slot(const LockedFile& file, int pilot_count, int& last) {
  int64_t size = 0;
  const RecordStatus sized = file.size(size);
  if (sized != RecordStatus::ok) {
    return sized;
  }
  const int slots = static_cast<int>(std::min<int64_t>(kMaxPilots, size / kPlayerRecordSize - 1));
  last = pilot_count;
  for (int slot = pilot_count + 1; slot <= slots; ++slot) {
    PlayerBytes bytes;
    const RecordStatus read =
        file.read_at(record_offset(slot, kPlayerRecordSize), bytes.data(), bytes.size());
    if (read != RecordStatus::ok) {
      return read;
    }
    if (holds_pilot(decode_player(bytes))) {
      last = slot;
    }
  }
  return RecordStatus::ok;
}

// The header with its pilot count, and the last slot that holds a pilot: the
// count itself when no pilot lies past it.
RecordStatus read_count_and_last_slot(const LockedFile& file, PlayerBytes& header, int& count,
                                      int& last) {
  const RecordStatus status = read_header(file, header, count);
  return status != RecordStatus::ok ? status : last_live_slot(file, count, last);
}

RecordStatus refuse_uncounted_pilots(const LockedFile& file, int pilot_count) {
  int last = 0;
  const RecordStatus status = last_live_slot(file, pilot_count, last);
  if (status != RecordStatus::ok) {
    return status;
  }
  return last > pilot_count ? RecordStatus::damaged : RecordStatus::ok;
}

RecordStatus read_slots(const LockedFile& file, int pilot_count,
                        std::vector<PlayerRecord>& pilots) {
  std::vector<uint8_t> bytes(static_cast<size_t>(pilot_count) * kPlayerRecordSize);
  const RecordStatus read = file.read_at(kPlayerRecordSize, bytes.data(), bytes.size());
  if (read != RecordStatus::ok) {
    return read;
  }
  std::vector<PlayerRecord> slots;
  slots.reserve(pilot_count);
  for (int i = 0; i < pilot_count; ++i) {
    PlayerBytes record;
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(i) * kPlayerRecordSize, kPlayerRecordSize,
                record.begin());
    slots.push_back(decode_player(record));
  }
  pilots = std::move(slots);
  return RecordStatus::ok;
}

// Writes the pilot into `slot` of a file locked for writing; a new slot at
// the end also raises the header's count to it. The record goes in before the
// header counts it: a crash in between leaves an uncounted record, never a
// counted slot of garbage. Only the count changes in the header; the rest of
// it is kept byte for byte.
RecordStatus store_in_slot(const LockedFile& file, PlayerBytes& header, const PlayerRecord& pilot,
                           int slot, bool new_slot) {
  const PlayerBytes bytes = encode_player(pilot);
  RecordStatus status =
      file.write_at(record_offset(slot, kPlayerRecordSize), bytes.data(), bytes.size());
  if (status != RecordStatus::ok || !new_slot) {
    return status;
  }
  header[kPilotCountOffset] = static_cast<uint8_t>(slot & 0xFF);
  header[kPilotCountOffset + 1] = static_cast<uint8_t>(slot >> 8);
  return file.write_at(0, header.data(), header.size());
}

// Reads record `number` and decodes it into `into`, which a failed read
// leaves untouched.
template <typename Bytes, typename Record>
RecordStatus read_decoded(const char* name, int number, int record_count, Record& into,
                          Record (*decode)(const Bytes&)) {
  Bytes bytes;
  const RecordStatus status = read_record(name, number, record_count, bytes);
  if (status == RecordStatus::ok) {
    into = decode(bytes);
  }
  return status;
}

// Reads a record of the fixed world and hands it on only when every field
// lies in the editor's range for it.
template <typename Record>
RecordStatus read_checked(int number, Record& into, FieldFault* fault,
                          RecordStatus (*read)(int, Record&),
                          std::optional<FieldFault> (*check)(const Record&)) {
  Record record;
  const RecordStatus status = read(number, record);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (const std::optional<FieldFault> found = check(record)) {
    if (fault != nullptr) {
      *fault = *found;
    }
    return RecordStatus::out_of_range;
  }
  into = record;
  return RecordStatus::ok;
}

}  // namespace

std::string mail_file_name(int slot) {
  return "mail." + std::to_string(slot);
}

RecordStatus read_pilot(int slot, PlayerRecord& into) {
  PlayerBytes bytes;
  const RecordStatus status = read_record(kPlayersFile, slot, kMaxPilots + 1, bytes);
  if (status == RecordStatus::ok) {
    into = decode_player(bytes);
  }
  return status;
}

RecordStatus write_pilot(int slot, const PlayerRecord& from) {
  return write_record(kPlayersFile, slot, kMaxPilots + 1, encode_player(from));
}

RecordStatus update_pilot(int slot, const std::function<bool(PlayerRecord&)>& change) {
  if (slot < 1 || slot > kMaxPilots) {
    return RecordStatus::short_file;
  }
  const int64_t offset = record_offset(slot, kPlayerRecordSize);
  LockedFile file;
  const RecordStatus opened =
      file.open(kPlayersFile, O_RDWR, LockMode::exclusive, offset, kPlayerRecordSize);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes bytes;
  RecordStatus status = file.read_at(offset, bytes.data(), bytes.size());
  if (status != RecordStatus::ok) {
    return status;
  }
  PlayerRecord pilot = decode_player(bytes);
  if (change(pilot)) {
    bytes = encode_player(pilot);
    status = file.write_at(offset, bytes.data(), bytes.size());
  }
  return status;
}

RecordStatus update_pilot_pair(int first_slot, int second_slot, const PilotPairChange& change,
                               const PilotPairIntent& before_writes) {
  if (first_slot < 1 || first_slot > kMaxPilots || second_slot < 1 || second_slot > kMaxPilots ||
      first_slot == second_slot) {
    return RecordStatus::taken;
  }
  LockedFile file;
  RecordStatus status = file.open(kPlayersFile, O_RDWR, LockMode::shared, 0, kPlayerRecordSize);
  // The lower slot first, so two such steps never hold one lock each.
  const int lower = std::min(first_slot, second_slot);
  const int upper = std::max(first_slot, second_slot);
  for (int slot : {lower, upper}) {
    if (status == RecordStatus::ok) {
      status = file.lock_range(LockMode::exclusive, record_offset(slot, kPlayerRecordSize),
                               kPlayerRecordSize);
    }
  }
  if (status != RecordStatus::ok) {
    return status;
  }
  PlayerBytes header;
  int count = 0;
  status = read_header(file, header, count);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (upper > count) {
    return RecordStatus::taken;
  }
  PlayerBytes first_bytes;
  PlayerBytes second_bytes;
  const int64_t first_offset = record_offset(first_slot, kPlayerRecordSize);
  const int64_t second_offset = record_offset(second_slot, kPlayerRecordSize);
  status = file.read_at(first_offset, first_bytes.data(), first_bytes.size());
  if (status == RecordStatus::ok) {
    status = file.read_at(second_offset, second_bytes.data(), second_bytes.size());
  }
  if (status != RecordStatus::ok) {
    return status;
  }
  const PlayerRecord first_stored = decode_player(first_bytes);
  const PlayerRecord second_stored = decode_player(second_bytes);
  PlayerRecord first = first_stored;
  PlayerRecord second = second_stored;
  if (!change(first, second)) {
    return RecordStatus::ok;
  }
  status = before_writes(first_stored, first, second_stored, second);
  if (status != RecordStatus::ok) {
    return status;
  }
  first_bytes = encode_player(first);
  second_bytes = encode_player(second);
  status = file.write_at(first_offset, first_bytes.data(), first_bytes.size());
  if (status != RecordStatus::ok) {
    return status;
  }
  return file.write_at(second_offset, second_bytes.data(), second_bytes.size());
}

RecordStatus append_pilot(const PlayerRecord& from) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  int64_t size = 0;
  const RecordStatus sized = file.size(size);
  if (sized != RecordStatus::ok) {
    return sized;
  }
  // A torn last record (a full disk) is overwritten rather than left to shift
  // every later slot off its record boundary.
  const int64_t records = size / kPlayerRecordSize;
  if (records >= kMaxPilots + 1) {
    return RecordStatus::full;
  }
  const PlayerBytes bytes = encode_player(from);
  return file.write_at(records * kPlayerRecordSize, bytes.data(), bytes.size());
}

RecordStatus read_pilot_count(PlayerRecord& header_buffer, int& pilot_count) {
  // The header's own bytes: a count changes only under a whole-file lock.
  LockedFile file;
  const RecordStatus opened =
      file.open(kPlayersFile, O_RDONLY, LockMode::shared, 0, kPlayerRecordSize);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  const RecordStatus read = read_header(file, header, count);
  if (read != RecordStatus::ok) {
    return read;
  }
  header_buffer = decode_player(header);
  pilot_count = count;
  return RecordStatus::ok;
}

RecordStatus read_roster(std::vector<PlayerRecord>& pilots) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  const RecordStatus read = read_header(file, header, count);
  if (read != RecordStatus::ok) {
    return read;
  }
  return read_slots(file, count, pilots);
}

RecordStatus update_roster(const std::function<bool(std::vector<PlayerBytes>& slots)>& change) {
  LockedFile file;
  RecordStatus status = file.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (status != RecordStatus::ok) {
    return status;
  }
  PlayerBytes header;
  int count = 0;
  status = read_header(file, header, count);
  if (status != RecordStatus::ok) {
    return status;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kPlayerRecordSize);
  status = file.read_at(kPlayerRecordSize, bytes.data(), bytes.size());
  if (status != RecordStatus::ok) {
    return status;
  }
  std::vector<PlayerBytes> slots(static_cast<size_t>(count));
  for (size_t i = 0; i < slots.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(i) * kPlayerRecordSize, kPlayerRecordSize,
                slots[i].begin());
  }
  const std::vector<PlayerBytes> stored = slots;
  if (!change(slots)) {
    return RecordStatus::ok;
  }
  // From the first changed slot to the last, the others as they were.
  size_t first = slots.size();
  size_t last = 0;
  for (size_t i = 0; i < slots.size() && i < stored.size(); ++i) {
    if (slots[i] != stored[i]) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first == slots.size()) {
    return RecordStatus::ok;
  }
  std::vector<uint8_t> changed;
  changed.reserve((last - first + 1) * kPlayerRecordSize);
  for (size_t i = first; i <= last; ++i) {
    changed.insert(changed.end(), slots[i].begin(), slots[i].end());
  }
  return file.write_at(record_offset(static_cast<int>(first) + 1, kPlayerRecordSize),
                       changed.data(), changed.size());
}

RecordStatus claim_pilot_slot(const PlayerRecord& pilot, int preferred, int& slot,
                              PilotConflict conflict) {
  // Everything happens on this one descriptor: a second open would be a second
  // lock owner and conflict with our own lock.
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  RecordStatus status = read_header(file, header, count);
  if (status != RecordStatus::ok) {
    return status;
  }
  std::vector<PlayerRecord> pilots;
  status = read_slots(file, count, pilots);
  if (status == RecordStatus::ok) {
    status = refuse_uncounted_pilots(file, count);
  }
  if (status != RecordStatus::ok) {
    return status;
  }

  int chosen = 0;
  if (preferred >= 1 && preferred <= count && is_free_slot(pilots[preferred - 1])) {
    chosen = preferred;
  }
  for (int i = 1; chosen == 0 && i <= count; ++i) {
    if (is_free_slot(pilots[i - 1])) {
      chosen = i;
    }
  }
  const bool appending = chosen == 0;
  if (appending) {
    if (count >= kMaxPilots) {
      return RecordStatus::full;
    }
    chosen = count + 1;
  }
  for (int i = 1; i <= count; ++i) {
    if (i == chosen) {
      continue;
    }
    const PlayerRecord& other = pilots[i - 1];
    if (!is_free_slot(other) && other.bbs_name == pilot.bbs_name) {
      return RecordStatus::taken;
    }
    if (conflict != nullptr && conflict(pilot, other)) {
      return RecordStatus::taken;
    }
  }

  status = store_in_slot(file, header, pilot, chosen, appending);
  if (status == RecordStatus::ok) {
    slot = chosen;
  }
  return status;
}

bool holds_pilot(const PlayerRecord& record) {
  return !record.bbs_name.empty() && !is_free_slot(record);
}

RecordStatus find_uncounted_pilot(int& slot) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  int last = 0;
  const RecordStatus status = read_count_and_last_slot(file, header, count, last);
  if (status == RecordStatus::ok) {
    slot = last > count ? last : 0;
  }
  return status;
}

namespace {

// Rewrites counted `slot` when `still_ours` says yes to what the slot holds
// at that moment; taken, writing nothing, otherwise. The check and the write
// happen under one lock: shared from the header (for its count, which
// changes only under a whole-file lock) through the slot, read in one go,
// and made exclusive on the slot's own bytes only when the record changed,
// so nodes saving different pilots never wait for each other longer than a
// read. A record that is already there byte for byte is not written again:
// the file ends the same, and most prompts change nothing. `pilot_count`,
// when given, gets the header's count whenever it was read. `still_ours`
// is given the slot's stored bytes, which it reads only as far as it needs:
// this runs at every prompt of every node.
template <typename Check>
RecordStatus rewrite_counted_slot(int slot, const PlayerRecord& replacement, Check still_ours,
                                  int* pilot_count = nullptr) {
  if (slot < 1 || slot > kMaxPilots) {
    return RecordStatus::taken;
  }
  const int64_t offset = record_offset(slot, kPlayerRecordSize);
  const int64_t through_slot = offset + kPlayerRecordSize;
  LockedFile file;
  RecordStatus status = file.open(kPlayersFile, O_RDWR, LockMode::shared, 0, through_slot);
  if (status != RecordStatus::ok) {
    return status;
  }
  int64_t size = 0;
  status = file.size(size);
  if (status != RecordStatus::ok) {
    return status;
  }
  // A file that ends before the slot counts fewer slots than `slot`. The
  // buffer is kept from call to call (it only grows, to at most the header
  // and every slot), so a prompt's save allocates nothing.
  static thread_local std::vector<uint8_t> bytes;
  const size_t wanted =
      static_cast<size_t>(size >= through_slot ? through_slot : kPlayerRecordSize);
  if (bytes.size() < wanted) {
    bytes.resize(wanted);
  }
  status = file.read_at(0, bytes.data(), wanted);
  if (status != RecordStatus::ok) {
    return status;
  }
  PlayerBytes header;
  std::copy_n(bytes.begin(), kPlayerRecordSize, header.begin());
  const int count = clamped_pilot_count(header, size);
  if (pilot_count != nullptr) {
    *pilot_count = count;
  }
  if (slot > count) {
    return RecordStatus::taken;
  }
  PlayerBytes stored;
  std::copy_n(bytes.begin() + offset, kPlayerRecordSize, stored.begin());
  if (!still_ours(stored)) {
    return RecordStatus::taken;
  }
  const PlayerBytes changed = encode_player(replacement);
  if (changed == stored) {
    return RecordStatus::ok;
  }
  // Nobody can have written the slot since it was read: that takes an
  // exclusive lock, which our shared one kept out.
  status = file.lock_range(LockMode::exclusive, offset, kPlayerRecordSize);
  if (status != RecordStatus::ok) {
    return status;
  }
  return file.write_at(offset, changed.data(), changed.size());
}

}  // namespace

RecordStatus write_held_pilot(int slot, const PlayerRecord& pilot, const std::string& holder) {
  int count = 0;
  return write_held_pilot(slot, pilot, holder, count);
}

RecordStatus write_held_pilot(int slot, const PlayerRecord& pilot, const std::string& holder,
                              int& pilot_count) {
  const std::string& name = holder.empty() ? pilot.bbs_name : holder;
  return rewrite_counted_slot(
      slot, pilot,
      [&](const PlayerBytes& stored) {
        return stored_pilot_text(stored, &PlayerRecord::bbs_name) == name;
      },
      &pilot_count);
}

RecordStatus write_playing_pilot(int slot, const PlayerRecord& pilot) {
  int count = 0;
  return write_playing_pilot(slot, pilot, count);
}

RecordStatus write_playing_pilot(int slot, const PlayerRecord& pilot, int& pilot_count) {
  return rewrite_counted_slot(
      slot, pilot,
      [&](const PlayerBytes& stored) {
        return stored_pilot_text(stored, &PlayerRecord::bbs_name) == pilot.bbs_name &&
               stored_pilot_flag(stored, &PlayerRecord::on_line);
      },
      &pilot_count);
}

RecordStatus replace_pilot(int slot, const PlayerRecord& expected,
                           const PlayerRecord& replacement) {
  return rewrite_counted_slot(slot, replacement, [&](const PlayerBytes& stored) {
    return decode_player(stored) == expected;
  });
}

RecordStatus add_pilot_slot(const PlayerRecord& pilot, int& slot) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  RecordStatus status = read_header(file, header, count);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (count >= kMaxPilots) {
    return RecordStatus::full;
  }
  status = refuse_uncounted_pilots(file, count);
  if (status != RecordStatus::ok) {
    return status;
  }
  status = store_in_slot(file, header, pilot, count + 1, true);
  if (status == RecordStatus::ok) {
    slot = count + 1;
  }
  return status;
}

RecordStatus count_uncounted_pilots(int& pilot_count) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  int last = 0;
  RecordStatus status = read_count_and_last_slot(file, header, count, last);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (last > count) {
    header[kPilotCountOffset] = static_cast<uint8_t>(last & 0xFF);
    header[kPilotCountOffset + 1] = static_cast<uint8_t>(last >> 8);
    status = file.write_at(0, header.data(), header.size());
    if (status != RecordStatus::ok) {
      return status;
    }
  }
  pilot_count = last;
  return RecordStatus::ok;
}

RecordStatus read_last_pilot_slot(int& last_slot) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  PlayerBytes header;
  int count = 0;
  int last = 0;
  const RecordStatus status = read_count_and_last_slot(file, header, count, last);
  if (status == RecordStatus::ok) {
    last_slot = last;
  }
  return status;
}

namespace {

// Records first..last of a file of fixed-size records under one shared lock
// on their bytes, read in one go: as many whole ones as the file holds, and
// the status of the first that could not be read.
template <typename Bytes, typename Record>
RecordStatus read_record_run(const char* name, int first, int last, int record_count,
                             Record (*decode)(const Bytes&),
                             std::optional<FieldFault> (*check)(const Record&),
                             std::vector<Record>& into, FieldFault* fault) {
  into.clear();
  if (first > last) {
    return RecordStatus::ok;
  }
  if (first < 0 || last >= record_count) {
    return RecordStatus::short_file;
  }
  constexpr int64_t kSize = std::tuple_size<Bytes>::value;
  const int64_t offset = record_offset(first, kSize);
  const int64_t length = static_cast<int64_t>(last - first + 1) * kSize;
  LockedFile file;
  RecordStatus status = file.open(name, O_RDONLY, LockMode::shared, offset, length);
  if (status != RecordStatus::ok) {
    return status;
  }
  int64_t size = 0;
  status = file.size(size);
  if (status != RecordStatus::ok) {
    return status;
  }
  const int64_t whole = std::clamp<int64_t>((size - offset) / kSize, 0, last - first + 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(whole * kSize));
  if (whole > 0) {
    status = file.read_at(offset, bytes.data(), bytes.size());
    if (status != RecordStatus::ok) {
      return status;
    }
  }
  for (int64_t i = 0; i < whole; ++i) {
    Bytes record;
    std::copy_n(bytes.begin() + i * kSize, kSize, record.begin());
    const Record decoded = decode(record);
    if (const std::optional<FieldFault> found = check(decoded)) {
      if (fault != nullptr) {
        *fault = *found;
      }
      return RecordStatus::out_of_range;
    }
    into.push_back(decoded);
  }
  return whole == last - first + 1 ? RecordStatus::ok : RecordStatus::short_file;
}

}  // namespace

RecordStatus read_weapons(int first, int last, std::vector<WeaponRecord>& into, FieldFault* fault) {
  return read_record_run<WeaponBytes, WeaponRecord>(kWeaponsFile, first, last, kGoodsRecordCount,
                                                    decode_weapon, weapon_fault, into, fault);
}

RecordStatus read_shields(int first, int last, std::vector<ShieldRecord>& into, FieldFault* fault) {
  return read_record_run<ShieldBytes, ShieldRecord>(kShieldsFile, first, last, kGoodsRecordCount,
                                                    decode_shield, shield_fault, into, fault);
}

RecordStatus read_enemy_as_stored(int number, EnemyRecord& into) {
  return read_decoded<EnemyBytes>(kEnemiesFile, number, kEnemyRecordCount, into, decode_enemy);
}

RecordStatus read_weapon_as_stored(int number, WeaponRecord& into) {
  return read_decoded<WeaponBytes>(kWeaponsFile, number, kGoodsRecordCount, into, decode_weapon);
}

RecordStatus read_shield_as_stored(int number, ShieldRecord& into) {
  return read_decoded<ShieldBytes>(kShieldsFile, number, kGoodsRecordCount, into, decode_shield);
}

RecordStatus read_enemy(int number, EnemyRecord& into, FieldFault* fault) {
  return read_checked(number, into, fault, read_enemy_as_stored, enemy_fault);
}

RecordStatus read_weapon(int number, WeaponRecord& into, FieldFault* fault) {
  return read_checked(number, into, fault, read_weapon_as_stored, weapon_fault);
}

RecordStatus read_shield(int number, ShieldRecord& into, FieldFault* fault) {
  return read_checked(number, into, fault, read_shield_as_stored, shield_fault);
}

RecordStatus read_config(GameConfig& into) {
  return read_decoded<GameConfigBytes>(kConfigFile, 0, 1, into, decode_config);
}

RecordStatus write_config(const GameConfig& config) {
  const GameConfigBytes bytes = encode_config(config);
  return replace_file(kConfigFile, bytes.data(), bytes.size());
}

RecordStatus write_enemy(int number, const EnemyRecord& from) {
  return write_record(kEnemiesFile, number, kEnemyRecordCount, encode_enemy(from));
}

RecordStatus write_weapon(int number, const WeaponRecord& from) {
  return write_record(kWeaponsFile, number, kGoodsRecordCount, encode_weapon(from));
}

RecordStatus write_shield(int number, const ShieldRecord& from) {
  return write_record(kShieldsFile, number, kGoodsRecordCount, encode_shield(from));
}

RecordStatus replace_data_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  // Renaming over players.dat would leave every slot claim locking a file
  // that is no longer the roster.
  if (name == kPlayersFile) {
    return rewrite_players_file(bytes);
  }
  return replace_file(name, bytes.data(), bytes.size());
}

RecordStatus rewrite_players_file(const std::vector<uint8_t>& bytes) {
  LockedFile file;
  const RecordStatus opened = file.open(kPlayersFile, O_RDWR | O_CREAT, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  const RecordStatus written = file.write_at(0, bytes.data(), bytes.size());
  if (written != RecordStatus::ok) {
    return written;
  }
  return file.truncate(static_cast<int64_t>(bytes.size()));
}
