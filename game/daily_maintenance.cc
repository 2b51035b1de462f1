#include "game/daily_maintenance.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/maintenance_journal.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/held_sums.h"
#include "records/locked_file.h"
#include "records/record_files.h"
#include "records/sysop_log.h"
#include "records/text_files.h"

namespace {

// Each try waits the locked-file helper's few seconds; a node that is running
// the maintenance for 200 pilots is done well within these.
constexpr int kLockTries = 6;

}  // namespace

RecordDate today_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  RecordDate date;
  date.year = static_cast<int16_t>(local.tm_year + 1900);
  date.month = static_cast<int8_t>(local.tm_mon + 1);
  date.day = static_cast<int8_t>(local.tm_mday);
  return date;
}

AgingResult age_pilot(PlayerRecord& pilot, const GameConfig& config) {
  AgingResult result;
  pilot.days_absent = held_sum16(pilot.days_absent, 1);
  // A rate of 0 (or less) would divide by nothing: it pays no interest.
  if (config.interest_rate > 0) {
    pilot.credits_in_bank =
        held_credits(pilot.credits_in_bank, pilot.credits_in_bank / config.interest_rate);
  }
  pilot.player_fights_left = config.player_fights;
  pilot.space_fights_left = config.space_fights;
  pilot.torpedos_left = pilot.torpedo_max;
  pilot.shields_left = pilot.shields_max;
  pilot.had_free_drink = false;
  pilot.on_line = false;
  pilot.met_eternal_being = false;
  pilot.seen_dweebli = false;
  if (pilot.days_absent >= config.deletion_days) {
    pilot.bbs_name = config.delete_expired != 0 ? kFreeSlotName : kNpcName;
    result.expired = true;
  }
  if (pilot.days_absent >= config.resurrection_days) {
    if (pilot.status == kStatusBeaten) {
      pilot.status = kStatusReady;
    } else if (pilot.status == kStatusEjected) {
      pilot.status = kStatusReady;
      result.rescued = true;
    }
  }
  return result;
}

void catch_up_pilot(PlayerRecord& pilot, const GameConfig& config) {
  const std::string bbs_name = pilot.bbs_name;
  const bool on_line = pilot.on_line;
  age_pilot(pilot, config);
  // The pilot is here today: not absent, and not expired by this day (had
  // the maintenance expired him, his slot would no longer hold him).
  pilot.days_absent = 0;
  pilot.bbs_name = bbs_name;
  pilot.on_line = on_line;
}

namespace {

constexpr const char* kNewsFile = "today.dat";
// How often a slot that its own node keeps saving is read again before the
// maintenance leaves it (its node then still catches up at its next save).
constexpr int kAgingAttempts = 5;

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Which file a name stands for right now; zeros when there is none.
FileIdentity identity_of(const char* name) {
  struct stat status;
  if (::stat(name, &status) != 0) {
    return {};
  }
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

bool news_holds(const std::string& entry) {
  std::string contents;
  return read_text_file(kNewsFile, contents) == RecordStatus::ok &&
         contents.find(entry) != std::string::npos;
}

// Whether maint.lck says a maintenance is under way (or one holds it now).
bool maintenance_under_way() {
  if (!file_exists(kMaintenanceLockFile)) {
    return false;
  }
  LockedFile lock;
  const RecordStatus status = lock.open(kMaintenanceLockFile, O_RDONLY, LockMode::shared);
  if (status == RecordStatus::busy) {
    return true;
  }
  return status == RecordStatus::ok && read_journal(lock).stage != MaintenanceJournal::Stage::idle;
}

// Nothing of the day was done: every pilot stays as he was until a start
// that can write.
void say_nobody_aged() {
  show_trouble(
      "^EThe day's maintenance could not record its date, so no pilot was aged.\nPlease tell "
      "your SYSOP.\n");
}

void say_progress_not_recorded(RecordStatus status) {
  report_file_trouble(status, kMaintenanceLockFile);
  show_trouble(
      "^EThe day's maintenance could not write down how far it got, so it stops here;\nthe next "
      "start completes it.\n");
}

// What this node's run of a maintenance did, for the sysop's log.
struct MaintenanceFigures {
  int aged = 0;
  int expired = 0;
  int rescued = 0;
};
MaintenanceFigures figures;

void log_maintenance_done(const RecordDate& date, bool resumed) {
  char line[160];
  std::snprintf(line, sizeof line,
                "day's maintenance for %04d-%02d-%02d%s: %d pilots aged, %d expired, %d back from "
                "ejection",
                date.year, date.month, date.day, resumed ? " (resumed)" : "", figures.aged,
                figures.expired, figures.rescued);
  sysop_log(LogKind::event, line);
}

// Ages counted `slot`, which held `before`, at most once: the aged record
// goes in only while the slot still holds exactly `before`. A maintenance
// resumed after an interruption finds the slot it was at changed when the
// record went in before the interruption; its mail and news are then made
// good, each only if still missing.
//
// False when, not resumed, the slot was saved by its own node between the
// read and the write: the caller reads it again and ages what is there now.
bool age_slot(int slot, const PlayerRecord& before, bool resumed) {
  PlayerRecord aged = before;
  const AgingResult result = age_pilot(aged, visit.config);
  const RecordStatus status = replace_pilot(slot, before, aged);
  if (status == RecordStatus::taken && !resumed) {
    return false;
  }
  if (status != RecordStatus::ok && status != RecordStatus::taken) {
    report_file_trouble(status, kPlayersFile);  // this slot misses the day's refill
    return true;
  }
  if (status == RecordStatus::ok) {
    ++figures.aged;
    figures.expired += result.expired ? 1 : 0;
    figures.rescued += result.rescued ? 1 : 0;
  }
  if (result.expired) {
    // The record is freed first: a letter that waited for the mail file's
    // lock then finds the slot no longer his and is refused.
    const std::string mail = mail_file_name(slot);
    report_file_trouble(remove_text_file(mail), mail);
  }
  if (result.rescued) {
    const std::string entry = rescued_news(aged.alias);
    if (status == RecordStatus::ok || !news_holds(entry)) {
      append_news(entry);
    }
  }
  return true;
}

// Ages the whole roster in one pass under one lock on players.dat: the
// records as they were go into maint.lck first (stage roster), then every
// slot that still holds its record gets the aged one, all in one write.
// Resumed (the journal is at the roster stage already), a slot that no
// longer holds its record was aged before the interruption (or saved by its
// node since) and is left alone; its mail and news are made good, each only
// if still missing, as age_slot does. False when the records could not be
// written down (a full disk) and the journal is still before the first
// slot: the slots are then aged one by one. `stopped` when the roster could
// not be had; the journal then keeps it for the next start.
bool age_roster(const LockedFile& lock, MaintenanceJournal& journal, bool& stopped) {
  using Stage = MaintenanceJournal::Stage;
  const bool resumed = journal.stage == Stage::roster;
  struct Aged {
    int slot;
    PlayerRecord record;
    AgingResult result;
    bool now;  // aged by this run
  };
  std::vector<Aged> aged;
  RecordStatus noted = RecordStatus::ok;
  const RecordStatus status = update_roster([&](std::vector<PlayerBytes>& slots) {
    if (!resumed) {
      MaintenanceJournal roster = journal;
      roster.stage = Stage::roster;
      roster.roster_before = slots;
      noted = write_journal(lock, roster);
      if (noted != RecordStatus::ok) {
        return false;
      }
      journal = roster;
    }
    aged.clear();
    const size_t slots_known = std::min(slots.size(), journal.roster_before.size());
    for (size_t i = 0; i < slots_known; ++i) {
      const PlayerRecord before = decode_player(journal.roster_before[i]);
      if (is_free_slot(before)) {
        continue;
      }
      Aged slot{static_cast<int>(i) + 1, before, {}, slots[i] == journal.roster_before[i]};
      slot.result = age_pilot(slot.record, visit.config);
      if (slot.now) {
        slots[i] = encode_player(slot.record);
      }
      aged.push_back(slot);
    }
    return true;
  });
  if (noted != RecordStatus::ok) {
    return false;
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    stopped = journal.stage == Stage::roster;
    return stopped;
  }
  for (const Aged& slot : aged) {
    if (slot.now) {
      ++figures.aged;
      figures.expired += slot.result.expired ? 1 : 0;
      figures.rescued += slot.result.rescued ? 1 : 0;
    }
    if (slot.result.expired) {
      // The roster went in first: a letter that waited for the mail file's
      // lock then finds the slot no longer his and is refused.
      const std::string mail = mail_file_name(slot.slot);
      report_file_trouble(remove_text_file(mail), mail);
    }
    if (slot.result.rescued) {
      const std::string entry = rescued_news(slot.record.alias);
      if (slot.now || !news_holds(entry)) {
        append_news(entry);
      }
    }
    print_coded(".");
  }
  return true;
}

// Carries the maintenance that `journal` describes through to its end, each
// step written down in maint.lck before it is taken. False when it had to
// stop; what it did stays done and the next start goes on from there.
bool run_maintenance(const LockedFile& lock, MaintenanceJournal& journal) {
  using Stage = MaintenanceJournal::Stage;
  door_clear_screen();
  print_coded("^PPerforming Maintenance. Please Wait.\n^NUpdating player file");
  figures = MaintenanceFigures{};
  const bool resumed = journal.stage != Stage::recording;

  if (journal.stage == Stage::recording) {
    // The date goes into vrcfg.dat before anything else changes: a
    // maintenance that cannot record it must not age anybody, or every start
    // would age them again.
    if (visit.config.last_maintenance != journal.date) {
      GameConfig recorded = visit.config;
      recorded.last_maintenance = journal.date;
      recorded.days_running = held_sum16(recorded.days_running, 1);
      const RecordStatus status = write_config(recorded);
      if (status != RecordStatus::ok) {
        report_file_trouble(status, kConfigFile);
        say_nobody_aged();
        write_journal(lock, MaintenanceJournal{});
        return false;
      }
      visit.config = recorded;
    }
    const FileIdentity news = identity_of(kNewsFile);
    journal.stage = Stage::news;
    journal.news_device = news.device;
    journal.news_inode = news.inode;
    const RecordStatus status = write_journal(lock, journal);
    if (status != RecordStatus::ok) {
      say_progress_not_recorded(status);
      return false;
    }
  }

  print_coded("\nUpdating News files...");
  if (journal.stage == Stage::news) {
    // The rotation renames today.dat's file to yestrday.dat (never reading
    // it, so any size moves) and puts a fresh one in its place; while the
    // file that had the name when it began still has it, it is not complete
    // and is run (again) whole.
    const FileIdentity news = identity_of(kNewsFile);
    if (news.device == journal.news_device && news.inode == journal.news_inode) {
      // A rotation that fails leaves today's news where it is rather than
      // losing it; the rescue entries below then join it.
      report_file_trouble(rotate_text_file(kNewsFile, "yestrday.dat", news_header()), kNewsFile);
    }
    journal.stage = Stage::pilots;
    journal.slot = 0;
    const RecordStatus status = write_journal(lock, journal);
    if (status != RecordStatus::ok) {
      say_progress_not_recorded(status);
      return false;
    }
  }
  print_coded("Finished.\n");

  bool stopped = false;
  if ((journal.stage == Stage::roster || journal.slot == 0) && age_roster(lock, journal, stopped)) {
    if (stopped) {
      return false;
    }
    print_coded("Finished.\n");
    print_coded("Updating config file...");
    report_file_trouble(write_journal(lock, MaintenanceJournal{}), kMaintenanceLockFile);
    print_coded("Finished.\n");
    log_maintenance_done(journal.date, resumed);
    return true;
  }
  PlayerRecord pilot;  // the header first, then each slot in turn
  int count = visit.pilot_count;
  if (read_pilot_count(pilot, count) == RecordStatus::ok) {
    visit.pilot_count = count;
  }
  if (journal.slot > 0) {
    PlayerBytes before = journal.before;
    age_slot(journal.slot, decode_player(before), true);
    print_coded(".");
  }
  for (int slot = journal.slot + 1; slot <= visit.pilot_count; ++slot) {
    // A pilot who is playing may be saved by his node between the read and
    // the write; the slot is then read again, so the day reaches him too (his
    // node brings its own copy up to the day at its next save).
    for (int attempt = 0; attempt < kAgingAttempts; ++attempt) {
      const RecordStatus status = read_pilot(slot, pilot);
      if (status != RecordStatus::ok) {
        report_file_trouble(status, kPlayersFile);  // this slot misses the day's refill
        break;
      }
      if (is_free_slot(pilot)) {
        break;
      }
      journal.slot = slot;
      journal.before = encode_player(pilot);
      const RecordStatus noted = write_journal(lock, journal);
      if (noted != RecordStatus::ok) {
        say_progress_not_recorded(noted);
        return false;
      }
      if (age_slot(slot, pilot, false)) {
        break;
      }
    }
    print_coded(".");
  }
  print_coded("Finished.\n");
  print_coded("Updating config file...");
  // The date went in first; what is left is to say the day is done.
  report_file_trouble(write_journal(lock, MaintenanceJournal{}), kMaintenanceLockFile);
  print_coded("Finished.\n");
  log_maintenance_done(journal.date, resumed);
  return true;
}

}  // namespace

bool daily_maintenance() {
  using Stage = MaintenanceJournal::Stage;
  const RecordDate today = today_date();
  if (today == visit.config.last_maintenance && !maintenance_under_way()) {
    return true;
  }
  LockedFile lock;
  RecordStatus status = RecordStatus::busy;
  for (int i = 0; i < kLockTries && status == RecordStatus::busy; ++i) {
    status = lock.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive);
  }
  if (status != RecordStatus::ok) {
    // The day's maintenance then waits for the next start-up. A node that
    // holds the lock this long is still at it; any other failure (a
    // directory the BBS user may not write, a read-only disk) is the
    // sysop's to mend, and he learns that the day went by.
    report_file_trouble(status, kMaintenanceLockFile);
    if (status != RecordStatus::busy) {
      say_nobody_aged();
    }
    return false;
  }
  // Another node may have run it while this one waited for the lock.
  status = read_config(visit.config);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kConfigFile);
    return false;
  }
  // Changed since start-up (by hand, or damaged): obeyed it could free every
  // pilot. The maintenance waits for settings the editor could have stored.
  if (report_config_fault(visit.config)) {
    return false;
  }
  MaintenanceJournal journal = read_journal(lock);
  // An interrupted maintenance is completed first; then, on a later date,
  // that day's own runs.
  for (int run = 0; run < 2; ++run) {
    if (journal.stage != Stage::idle && journal.date != visit.config.last_maintenance) {
      // vrcfg.dat does not hold the date this one was for: either it was cut
      // off before recording it, having changed nothing, or the game was reset
      // since and its remaining steps belong to a game that is gone. Either
      // way the date decides afresh.
      journal = MaintenanceJournal{};
      write_journal(lock, journal);
    }
    if (journal.stage == Stage::idle) {
      if (today == visit.config.last_maintenance) {
        return true;
      }
      journal.stage = Stage::recording;
      journal.date = today;
      status = write_journal(lock, journal);
      if (status != RecordStatus::ok) {
        report_file_trouble(status, kMaintenanceLockFile);
        say_nobody_aged();
        return false;
      }
    }
    if (!run_maintenance(lock, journal)) {
      return false;
    }
    journal = MaintenanceJournal{};
  }
  return true;
}
