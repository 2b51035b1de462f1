#include "game/daily_maintenance.h"

#include <fcntl.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/held_sums.h"
#include "records/locked_file.h"
#include "records/record_files.h"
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

void daily_maintenance() {
  const RecordDate today = today_date();
  if (today == visit.config.last_maintenance) {
    return;
  }
  LockedFile lock;
  RecordStatus status = RecordStatus::busy;
  for (int i = 0; i < kLockTries && status == RecordStatus::busy; ++i) {
    status = lock.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive);
  }
  if (status != RecordStatus::ok) {
    // The day's maintenance then waits for the next start-up.
    report_file_trouble(status, kMaintenanceLockFile);
    return;
  }
  // Another node may have run it while this one waited for the lock.
  status = read_config(visit.config);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kConfigFile);
    return;
  }
  // Changed since start-up (by hand, or damaged): obeyed it could free every
  // pilot. The maintenance waits for settings the editor could have stored.
  if (report_config_fault(visit.config)) {
    return;
  }
  if (today == visit.config.last_maintenance) {
    return;
  }

  door_clear_screen();
  print_coded("^PPerforming Maintenance. Please Wait.\n^NUpdating player file");
  print_coded("\nUpdating News files...");
  status = rotate_text_file("today.dat", "yestrday.dat", news_header());
  // Without the copy, today's news stays where it is rather than being lost;
  // the rescue entries below then join it.
  report_file_trouble(status, "today.dat");
  print_coded("Finished.\n");

  int count = visit.pilot_count;
  if (read_pilot_count(visit.other_pilot, count) == RecordStatus::ok) {
    visit.pilot_count = count;
  }
  for (int slot = 1; slot <= visit.pilot_count; ++slot) {
    status = read_pilot(slot, visit.other_pilot);
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kPlayersFile);  // this slot misses the day's refill
    } else if (!is_free_slot(visit.other_pilot)) {
      AgingResult result = age_pilot(visit.other_pilot, visit.config);
      if (result.expired) {
        std::error_code ignored;  // no mail is no error
        std::filesystem::remove(mail_file_name(slot), ignored);
      }
      if (result.rescued) {
        append_news(rescued_news(visit.other_pilot.alias));
      }
      report_file_trouble(write_pilot(slot, visit.other_pilot), kPlayersFile);
    }
    print_coded(".");
  }
  print_coded("Finished.\n");
  print_coded("Updating config file...");
  visit.config.last_maintenance = today;
  visit.config.days_running = held_sum16(visit.config.days_running, 1);
  report_file_trouble(write_config(visit.config), kConfigFile);
  print_coded("Finished.\n");
}
