#include "game/menu_frame.h"

#include "door/door.h"
#include "game/call_log.h"
#include "game/daily_maintenance.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/record_files.h"

namespace {

// The slot was reset, freed or given to another pilot while this visit ran:
// writing would undo that, so nothing is written at all.
[[noreturn]] void end_visit_without_slot() {
  show_trouble(
      "\n\n^EYour pilot is no longer in its place on the pilot roster: the game was reset,\n"
      "or the SYSOP moved or deleted it. Nothing was saved.");
  zap_key();
  visit.current_slot = 0;
  end_visit();
}

// The stored copy of the caller's pilot went off line while the caller
// plays. When the day's maintenance did it (vrcfg.dat holds a newer date than
// this node knows), `record` and the pilot in memory get the day's share as
// well, once: the node takes the new date with the new settings.
RecordStatus catch_up_with_maintenance(PlayerRecord& record) {
  GameConfig config;
  const RecordStatus status = read_config(config);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (config.last_maintenance != visit.config.last_maintenance) {
    catch_up_pilot(record, config);
    if (&record != &visit.current_pilot) {
      catch_up_pilot(visit.current_pilot, config);
    }
    visit.config = config;
  }
  return RecordStatus::ok;
}

// write_current_pilot without its ending: taken when the slot no longer
// holds the caller's pilot. Nothing here prints or waits. `count`, when
// given, gets the header's count that the write read under its lock.
RecordStatus store_current_pilot(PlayerRecord& record, int* count = nullptr) {
  int counted = -1;
  RecordStatus status = RecordStatus::taken;
  // While the pilot plays, also a record going off line (a quit, a hang-up)
  // is first written only while the stored copy is on line: when another
  // node's maintenance took it off line meanwhile, the day's share goes in
  // first.
  if (visit.current_pilot.on_line && record.bbs_name == visit.current_pilot.bbs_name) {
    status = write_playing_pilot(visit.current_slot, record, counted);
    if (status == RecordStatus::taken) {
      // Off line or no longer ours: which one, the plain write below tells.
      status = catch_up_with_maintenance(record);
      if (status != RecordStatus::ok) {
        return status;
      }
      status = write_held_pilot(visit.current_slot, record, std::string(), counted);
    }
  } else {
    status = write_held_pilot(visit.current_slot, record, visit.current_pilot.bbs_name, counted);
  }
  if (status == RecordStatus::ok && count != nullptr) {
    *count = counted;
  }
  return status;
}

// The kit ends the call (a hang-up, the time limit, the idle minutes, the
// sysop's key): the visit ends as a quit does, writing nothing to the line.
// Every place keeps current_pilot whole at its key waits, so it is saved as
// the pilot stands; and off line on disk, so nothing takes the pilot for
// one who plays on until the next day.
void save_at_call_end(DoorEndReason reason) {
  log_door_end(reason);
  if (visit.current_slot <= 0) {
    return;
  }
  PlayerRecord record = visit.current_pilot;
  record.on_line = false;
  store_current_pilot(record);  // nobody is left to be told of trouble
}

}  // namespace

void save_pilot_when_call_ends() {
  door_set_end_handler(save_at_call_end);
}

namespace {

// write_current_pilot; `count`, when given, gets the header's count that the
// write read under its lock.
RecordStatus write_current_pilot_counting(PlayerRecord& record, int* count) {
  const RecordStatus status = store_current_pilot(record, count);
  if (status == RecordStatus::taken) {
    end_visit_without_slot();
  }
  return status;
}

}  // namespace

RecordStatus write_current_pilot(PlayerRecord& record) {
  return write_current_pilot_counting(record, nullptr);
}

void save_current_pilot() {
  if (visit.current_slot <= 0) {
    return;
  }
  // On a failure the record stays in memory and goes out at the next prompt.
  report_file_trouble(write_current_pilot(visit.current_pilot), kPlayersFile);
}

int menu_prompt() {
  door_discard_typeahead();
  // The save reads the header's count under its own lock; only without a
  // save (or when it failed) is the count read by itself.
  int count = -1;
  if (visit.current_slot > 0) {
    const RecordStatus saved = write_current_pilot_counting(visit.current_pilot, &count);
    // On a failure the record stays in memory and goes out at the next prompt.
    report_file_trouble(saved, kPlayersFile);
  }
  if (count >= 0) {
    visit.pilot_count = count;
  } else {
    count = visit.pilot_count;
    PlayerRecord header;
    const RecordStatus status = read_pilot_count(header, count);
    if (status == RecordStatus::ok) {
      visit.pilot_count = count;
    } else {
      report_file_trouble(status, kPlayersFile);
    }
  }
  read_mail();
  print_coded_format("\n^P[TL: %i] ^JPick one ^K@d ^J=>", door_time_left());
  int key = upper_key(door_getch());
  // Only a key that shows is echoed: a control key would steer the caller's
  // terminal, and a function key has no character at all.
  if (key >= 32 && key < 256 && key != 127) {
    door_putch(static_cast<char>(key));
  }
  return key;
}

void quit_game() {
  print_coded("\n\n^JDo you really want to quit?");
  if (ask_yes_no()) {
    end_visit();
  }
}

void end_visit() {
  if (visit.current_slot > 0) {
    PlayerRecord leaving = visit.current_pilot;
    leaving.on_line = false;
    RecordStatus status = write_current_pilot(leaving);
    visit.current_pilot = leaving;
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kPlayersFile);
      door_sleep(2);  // long enough to read it before the goodbye screen clears it
    }
  }
  door_clear_screen();
  print_coded("^DThanks ^K@d ^Dfor playing ^P@a^D!");
  print_coded_format("\n\nReturning to ^P%s^D...\n", door_bbs_name.c_str());
  door_exit(0);
}
