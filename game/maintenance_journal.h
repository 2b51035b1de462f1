// What maint.lck holds while a day's maintenance is under way. The running
// maintenance holds that file's lock and writes down, before each step, the
// step it is taking, so that one killed or failed in the middle is completed
// by the next start instead of being run again: no pilot is aged twice, and
// yesterday's news is rotated out only once.
#pragma once

#include <cstdint>

#include "records/locked_file.h"
#include "records/record_codec.h"
#include "records/records.h"

struct MaintenanceJournal {
  enum class Stage : uint8_t {
    idle = 0,       // no maintenance under way
    recording = 1,  // vrcfg.dat is being given the date; nothing else done yet
    news = 2,       // the date is recorded; the news is being rotated
    pilots = 3,     // the news is done; the pilots are being aged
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
  bool operator==(const MaintenanceJournal&) const = default;
};

inline constexpr int kMaintenanceJournalSize = 179;

// A file too short, of another layout or with a wrong checksum reads as idle:
// the date in vrcfg.dat then decides, and it is recorded before any pilot is
// aged.
MaintenanceJournal read_journal(const LockedFile& lock_file);
RecordStatus write_journal(const LockedFile& lock_file, const MaintenanceJournal& journal);
