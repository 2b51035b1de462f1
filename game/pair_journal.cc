#include "game/pair_journal.h"

#include <fcntl.h>

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t kMagic[4] = {'V', 'R', 'P', 'J'};
constexpr size_t kChecksumOffset = kPairJournalSize - 4;

using JournalBytes = std::array<uint8_t, kPairJournalSize>;

// Layout, little-endian: "VRPJ", open (1), first slot (2), its record before
// (148) and after (148), second slot (2), before (148), after (148),
// checksum (4).
constexpr size_t kOpen = 4;
constexpr size_t kFirstSlot = 5;
constexpr size_t kFirstBefore = 7;
constexpr size_t kFirstAfter = kFirstBefore + kPlayerRecordSize;
constexpr size_t kSecondSlot = kFirstAfter + kPlayerRecordSize;
constexpr size_t kSecondBefore = kSecondSlot + 2;
constexpr size_t kSecondAfter = kSecondBefore + kPlayerRecordSize;
static_assert(kSecondAfter + kPlayerRecordSize == kChecksumOffset);

// FNV-1a over everything before the checksum.
uint32_t checksum(const JournalBytes& bytes) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kChecksumOffset; ++i) {
    hash = (hash ^ bytes[i]) * 16777619u;
  }
  return hash;
}

uint32_t get(const JournalBytes& bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

void put(JournalBytes& bytes, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

void complete_side(int slot, const PlayerBytes& before, const PlayerBytes& after) {
  // taken: the slot holds the change already, or something newer; either
  // way it is left as it is.
  replace_pilot(slot, decode_player(before), decode_player(after));
}

// Completes the open step of the journal in `lock_file` (held) and marks it
// done. A slot that cannot be written now keeps the journal open for the
// next node.
RecordStatus complete_open_step(const LockedFile& lock_file) {
  PairJournal journal = read_pair_journal(lock_file);
  if (!journal.open) {
    return RecordStatus::ok;
  }
  complete_side(journal.first_slot, journal.first_before, journal.first_after);
  complete_side(journal.second_slot, journal.second_before, journal.second_after);
  for (int slot : {journal.first_slot, journal.second_slot}) {
    PlayerRecord stored;
    const RecordStatus status = read_pilot(slot, stored);
    const bool first = slot == journal.first_slot;
    const PlayerBytes& before = first ? journal.first_before : journal.second_before;
    const PlayerBytes& after = first ? journal.first_after : journal.second_after;
    if (status != RecordStatus::ok && status != RecordStatus::short_file) {
      return status;
    }
    if (status == RecordStatus::ok && before != after && encode_player(stored) == before) {
      return RecordStatus::io_error;  // the write did not go in: keep the step open
    }
  }
  journal.open = false;
  return write_pair_journal(lock_file, journal);
}

}  // namespace

PairJournal read_pair_journal(const LockedFile& lock_file) {
  JournalBytes bytes;
  if (lock_file.read_at(0, bytes.data(), bytes.size()) != RecordStatus::ok ||
      !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) ||
      get(bytes, kChecksumOffset, 4) != checksum(bytes) || bytes[kOpen] > 1) {
    return PairJournal{};
  }
  PairJournal journal;
  journal.open = bytes[kOpen] == 1;
  journal.first_slot = static_cast<int16_t>(get(bytes, kFirstSlot, 2));
  journal.second_slot = static_cast<int16_t>(get(bytes, kSecondSlot, 2));
  std::copy_n(bytes.begin() + kFirstBefore, kPlayerRecordSize, journal.first_before.begin());
  std::copy_n(bytes.begin() + kFirstAfter, kPlayerRecordSize, journal.first_after.begin());
  std::copy_n(bytes.begin() + kSecondBefore, kPlayerRecordSize, journal.second_before.begin());
  std::copy_n(bytes.begin() + kSecondAfter, kPlayerRecordSize, journal.second_after.begin());
  return journal;
}

RecordStatus write_pair_journal(const LockedFile& lock_file, const PairJournal& journal) {
  JournalBytes bytes{};
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  bytes[kOpen] = journal.open ? 1 : 0;
  put(bytes, kFirstSlot, static_cast<uint16_t>(journal.first_slot), 2);
  put(bytes, kSecondSlot, static_cast<uint16_t>(journal.second_slot), 2);
  std::copy(journal.first_before.begin(), journal.first_before.end(), bytes.begin() + kFirstBefore);
  std::copy(journal.first_after.begin(), journal.first_after.end(), bytes.begin() + kFirstAfter);
  std::copy(journal.second_before.begin(), journal.second_before.end(),
            bytes.begin() + kSecondBefore);
  std::copy(journal.second_after.begin(), journal.second_after.end(), bytes.begin() + kSecondAfter);
  put(bytes, kChecksumOffset, checksum(bytes), 4);
  // One write into blocks the file already has (after its first step): a
  // kill leaves the old journal or the new one.
  return lock_file.write_at(0, bytes.data(), bytes.size());
}

RecordStatus change_pilot_pair(int first_slot, int second_slot, const PilotPairChange& change,
                               bool& done, const char*& trouble_file) {
  done = false;
  trouble_file = kPairLockFile;
  LockedFile lock;
  RecordStatus status = lock.open(kPairLockFile, O_RDWR | O_CREAT, LockMode::exclusive);
  if (status != RecordStatus::ok) {
    return status;
  }
  trouble_file = kPlayersFile;
  status = complete_open_step(lock);
  if (status != RecordStatus::ok) {
    return status;  // the old step first: its records may be these
  }
  status =
      update_pilot_pair(first_slot, second_slot, change,
                        [&](const PlayerRecord& first_stored, const PlayerRecord& first_changed,
                            const PlayerRecord& second_stored, const PlayerRecord& second_changed) {
                          PairJournal journal;
                          journal.open = true;
                          journal.first_slot = first_slot;
                          journal.first_before = encode_player(first_stored);
                          journal.first_after = encode_player(first_changed);
                          journal.second_slot = second_slot;
                          journal.second_before = encode_player(second_stored);
                          journal.second_after = encode_player(second_changed);
                          const RecordStatus written = write_pair_journal(lock, journal);
                          done = written == RecordStatus::ok;
                          return written;
                        });
  if (!done) {
    return status;
  }
  if (status != RecordStatus::ok) {
    return status;  // the journal stays open: the next step or start completes it
  }
  PairJournal journal = read_pair_journal(lock);
  journal.open = false;
  // Should this fail, the next node finds both slots changed and leaves them.
  write_pair_journal(lock, journal);
  return RecordStatus::ok;
}

RecordStatus complete_open_pair_step() {
  LockedFile lock;
  const RecordStatus status = lock.open(kPairLockFile, O_RDWR, LockMode::exclusive);
  if (status == RecordStatus::missing) {
    return RecordStatus::ok;
  }
  if (status != RecordStatus::ok) {
    return status;
  }
  return complete_open_step(lock);
}
