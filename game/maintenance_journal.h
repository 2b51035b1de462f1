// What maint.lck holds while a day's maintenance is under way. The running
// maintenance holds that file's lock and writes down, before each step, the
// step it is taking, so that one killed or failed in the middle is completed
// by the next start instead of being run again: no pilot is aged twice, and
// yesterday's news is rotated out only once.
#pragma once

#include <cstdint>
#include <vector>

#include "records/locked_file.h"
#include "records/record_codec.h"
#include "records/records.h"

struct MaintenanceJournal {
  enum class Stage : uint8_t {
    idle = 0,       // no maintenance under way
    recording = 1,  // vrcfg.dat is being given the date; nothing else done yet
    news = 2,       // the date is recorded; the news is being rotated
    pilots = 3,     // the news is done; the pilots are being aged one by one
    roster = 4,     // the news is done; the whole roster is being aged at once
  };
  Stage stage = Stage::idle;
  RecordDate date;  // the day being maintained
  // today.dat as it was when the rotation began: while that very file still
  // has the name, the rotation has not been completed.
  uint64_t news_device = 0;
  uint64_t news_inode = 0;
  // pilots: the slot being aged (0 before the first) and its record as it was
  // before: while the slot still holds that record it has not been aged.
  int slot = 0;
  PlayerBytes before{};
  // roster: slots 1 ... as they were before (free ones too): a slot that
  // still holds its record has not been aged.
  std::vector<PlayerBytes> roster_before;
  bool operator==(const MaintenanceJournal&) const = default;
};

inline constexpr int kMaintenanceJournalSize = 179;

// A file too short, of another layout or with a wrong checksum reads as idle:
// the date in vrcfg.dat then decides, and it is recorded before any pilot is
// aged. The roster's records follow the fixed part, with a checksum of
// their own, and are written before it: a write of them cut off leaves the
// stage that came before, and a roster stage whose records do not read back
// whole reads as the stage before the first pilot (pilots at slot 0).
MaintenanceJournal read_journal(const LockedFile& lock_file);
RecordStatus write_journal(const LockedFile& lock_file, const MaintenanceJournal& journal);
