/*
 * Packs a MaintenanceJournal into a fixed 179-byte image at the start of the lock file and unpacks
 * it again, with the roster's records in a second part behind it. Each part ends in its own
 * checksum, so torn or foreign bytes are noticed before they are acted on. The fixed part names
 * the stage and, for a roster, the number of records; reading therefore starts there, while
 * writing leaves it until last.
 */
#include "game/maintenance_journal.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint8_t kMagic[4] = {'V', 'R', 'M', 'J'};
constexpr size_t kChecksumOffset = kMaintenanceJournalSize - 4;

using JournalBytes = std::array<uint8_t, kMaintenanceJournalSize>;

// FNV-1a over everything before the checksum.
uint32_t checksum(const JournalBytes& bytes) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kChecksumOffset; ++i) {
    hash = (hash ^ bytes[i]) * 16777619u;
  }
  return hash;
}

// Lowest byte first on any machine: the year 2024 (0x07E8) is stored as E8 07.
void put(JournalBytes& bytes, size_t offset, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// Each byte is widened before the shift, since a shift by up to 56 bits would overflow an int. The
// result is never negative; signed fields get their sign back from the caller's cast, FF FF
// becoming 65535 and then -1.
uint64_t get(const JournalBytes& bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    value |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

// Layout, little-endian: "VRMJ", stage (1), year (2), month (1), day (1),
// device (8), inode (8), slot (2), the record before (148), checksum (4).
constexpr size_t kStage = 4;
constexpr size_t kYear = 5;
constexpr size_t kMonth = 7;
constexpr size_t kDay = 8;
constexpr size_t kDevice = 9;
constexpr size_t kInode = 17;
constexpr size_t kSlot = 25;
constexpr size_t kBefore = 27;
// 27 + 148 = 175 = 179 - 4: a record of another size stops the build here instead of running into
// the checksum.
static_assert(kBefore + kPlayerRecordSize == kChecksumOffset);

// The roster's records, after the fixed part: the records, then a checksum
// over them.
constexpr int64_t kRosterPart = kMaintenanceJournalSize;

// The size is separate from the vector because a buffer just read also holds the stored sum, which
// must stay out of the hash.
uint32_t checksum_of(const std::vector<uint8_t>& bytes, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 16777619u;
  }
  return hash;
}

bool read_roster_part(const LockedFile& lock_file, int slots, std::vector<PlayerBytes>& roster) {
  // Checked before the multiplication: a negative count would turn into a huge size. Zero passes,
  // and then only the four checksum bytes are read.
  if (slots < 0 || slots > kMaxPilots) {
    return false;
  }
  const size_t records = static_cast<size_t>(slots) * kPlayerRecordSize;
  std::vector<uint8_t> bytes(records + 4);
  if (lock_file.read_at(kRosterPart, bytes.data(), bytes.size()) != RecordStatus::ok) {
    return false;
  }
  uint32_t stored = 0;
  for (size_t i = 0; i < 4; ++i) {
    stored |= static_cast<uint32_t>(bytes[records + i]) << (8 * i);
  }
  if (stored != checksum_of(bytes, records)) {
    return false;
  }
  // The caller's roster is first touched here, so a failed read or a wrong sum leaves it as it
  // was.
  roster.resize(static_cast<size_t>(slots));
  for (int slot = 0; slot < slots; ++slot) {
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(slot) * kPlayerRecordSize, kPlayerRecordSize,
                roster[static_cast<size_t>(slot)].begin());
  }
  return true;
}

RecordStatus write_roster_part(const LockedFile& lock_file,
                               const std::vector<PlayerBytes>& roster) {
  std::vector<uint8_t> bytes;
  bytes.reserve(roster.size() * kPlayerRecordSize + 4);
  for (const PlayerBytes& record : roster) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const uint32_t sum = checksum_of(bytes, bytes.size());
  for (size_t i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  }
  // Two records make 2 * 148 + 4 = 300 bytes, written at offset 179.
  return lock_file.write_at(kRosterPart, bytes.data(), bytes.size());
}

}  // namespace

MaintenanceJournal read_journal(const LockedFile& lock_file) {
  JournalBytes bytes;
  // The read must come first, as the bytes are unset when it fails. The stage limit keeps the cast
  // below within the enumerators and has to grow with them.
  if (lock_file.read_at(0, bytes.data(), bytes.size()) != RecordStatus::ok ||
      !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) ||
      get(bytes, kChecksumOffset, 4) != checksum(bytes) || bytes[kStage] > 4) {
    return MaintenanceJournal{};
  }
  MaintenanceJournal journal;
  journal.stage = static_cast<MaintenanceJournal::Stage>(bytes[kStage]);
  journal.date.year = static_cast<int16_t>(get(bytes, kYear, 2));
  journal.date.month = static_cast<int8_t>(bytes[kMonth]);
  journal.date.day = static_cast<int8_t>(bytes[kDay]);
  journal.news_device = get(bytes, kDevice, 8);
  journal.news_inode = get(bytes, kInode, 8);
  journal.slot = static_cast<int16_t>(get(bytes, kSlot, 2));
  std::copy_n(bytes.begin() + kBefore, kPlayerRecordSize, journal.before.begin());
  // In the roster stage the slot field carries the number of records, so journal.slot comes back
  // as that count, whatever it held when written.
  if (journal.stage == MaintenanceJournal::Stage::roster &&
      !read_roster_part(lock_file, journal.slot, journal.roster_before)) {
    journal.stage = MaintenanceJournal::Stage::pilots;
    journal.slot = 0;
  }
  return journal;
}

RecordStatus write_journal(const LockedFile& lock_file, const MaintenanceJournal& journal) {
  // Other stages leave old roster bytes behind the fixed part; they do no harm, because only the
  // roster stage reads them.
  if (journal.stage == MaintenanceJournal::Stage::roster) {
    const RecordStatus written = write_roster_part(lock_file, journal.roster_before);
    if (written != RecordStatus::ok) {
      return written;
    }
  }
  JournalBytes bytes{};
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  bytes[kStage] = static_cast<uint8_t>(journal.stage);
  put(bytes, kYear, static_cast<uint16_t>(journal.date.year), 2);
  bytes[kMonth] = static_cast<uint8_t>(journal.date.month);
  bytes[kDay] = static_cast<uint8_t>(journal.date.day);
  put(bytes, kDevice, journal.news_device, 8);
  put(bytes, kInode, journal.news_inode, 8);
  const int slot = journal.stage == MaintenanceJournal::Stage::roster
                       ? static_cast<int>(journal.roster_before.size())
                       : journal.slot;
  put(bytes, kSlot, static_cast<uint16_t>(slot), 2);
  std::copy(journal.before.begin(), journal.before.end(), bytes.begin() + kBefore);
  // Goes in last, since it covers every byte before it.
  put(bytes, kChecksumOffset, checksum(bytes), 4);
  // One write of a few bytes into blocks the file already has (after the
  // first one): a kill leaves the old journal or the new, and a full disk
  // does not stop it.
  return lock_file.write_at(0, bytes.data(), bytes.size());
}
