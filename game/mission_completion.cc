#include "game/mission_completion.h"

#include "door/door.h"
#include "game/enlistment.h"
#include "game/file_trouble.h"
#include "game/level_advance.h"
#include "game/menu_frame.h"
#include "game/pilot_texts.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/record_files.h"
#include "records/text_files.h"

BossVictory boss_victory_kind(const PlayerRecord& pilot) {
  if (pilot.ship_type < kPentaGun && pilot.level == 10) {
    return BossVictory::complete_missions;
  }
  if (pilot.ship_type == kPentaGun && pilot.level == 11) {
    return BossVictory::final_victory;
  }
  return BossVictory::promote;
}

bool complete_ship_class(PlayerRecord& pilot) {
  switch (pilot.ship_type) {
    case kDualGun:
      pilot.dual_gun_complete = true;
      break;
    case kTriGun:
      pilot.tri_gun_complete = true;
      break;
    default:
      pilot.quad_gun_complete = true;
      break;
  }
  if (pilot.dual_gun_complete && pilot.tri_gun_complete && pilot.quad_gun_complete) {
    pilot.ship_type = kPentaGun;
    return true;
  }
  return false;
}

std::string top_gun_entry(const std::string& alias, const RecordDate& day) {
  return format_text("\n^K%s ^Jdestroyed the Death Station on ^P%i/%i/%i^J!", alias.c_str(),
                     day.month, day.day, day.year);
}

void resign_pilot(PlayerRecord& pilot) {
  pilot.bbs_name = kFreeSlotName;
  pilot.alias = kFreeSlotName;
  pilot.status = kStatusEjected;
}

namespace {

// The completed class and the new ship are set on a copy: until the new
// start is stored, the pilot in memory stays as he was, so a call that ends
// at the ship question saves no half-made completion (a class marked done
// with the old ship kept); the boss is then still to be beaten.
void complete_missions() {
  PlayerRecord& pilot = visit.current_pilot;
  const PlayerRecord before = pilot;
  PlayerRecord next = pilot;
  door_clear_screen();
  print_coded_format("^OCONGRATULATIONS!!! You have completed the %s ^Omissions.",
                     ship_type_text(pilot.ship_type));
  const bool penta_gun = complete_ship_class(next);
  if (penta_gun) {
    print_coded("\n\nYou are an extraordinary pilot. You are hereby commissioned");
    print_coded("\nto be one of the first pilots to fly the powerful ^DPENTA-GUN^O.");
    print_coded("\nOnly the best deserve to fly in the ^DPENTA-GUN ^OWing.");
  } else {
    print_coded("\nNow it is time for you to move on to one of the other ship types.\n\n");
    choose_ship(next);
  }
  pilot = next;
  if (init_new_pilot(SlotUse::owned) != NewPilotResult::stored) {
    // Without the first weapon and shield the new start cannot be made: the
    // pilot stays as before the victory and may fight the boss again.
    pilot = before;
    zap_key();
    return;
  }
  if (penta_gun) {
    zap_key();  // the commission is read with the new start already stored
  }
}

// The Death Station's record: the top-gun line and the freed slot. True when
// both were written; otherwise the trouble has been shown.
bool retire_pilot() {
  PlayerRecord& pilot = visit.current_pilot;
  // Should topguns.dat be missing it is made: the line is the pilot's lasting
  // record.
  const RecordStatus honour = append_text_file(
      "topguns.dat", top_gun_entry(pilot.alias, visit.config.last_maintenance), true);
  report_file_trouble(honour, "topguns.dat");
  PlayerRecord resigned = pilot;
  resigned.on_line = false;
  resign_pilot(resigned);
  const RecordStatus freed = write_current_pilot(resigned);
  if (freed != RecordStatus::ok) {
    report_file_trouble(freed, kPlayersFile);
    pilot = resigned;  // end_visit tries the write once more
    return false;
  }
  // Mail still waiting for the pilot would otherwise greet whoever enlists
  // in the freed slot next. It goes after the record is freed, so a letter
  // that waited for the mail file meanwhile finds the slot free and is refused.
  const std::string mail = mail_file_name(visit.current_slot);
  report_file_trouble(remove_text_file(mail), mail);
  // The slot is free now and must not be written again; the goodbye still
  // names the pilot who earned it.
  visit.current_slot = 0;
  return honour == RecordStatus::ok;
}

// Written first, then told: a caller who hangs up during the ceremony has
// still won.
[[noreturn]] void final_victory() {
  if (!retire_pilot()) {
    zap_key();  // the trouble stays readable before the screen is cleared
  }
  door_clear_screen();
  print_coded("^OCONGRATULATIONS!!! You have destroyed the Death Station! Now all");
  print_coded("\nTerrans will be free from Raptoran rule! You will long be remembered for");
  print_coded("\nyour bravery and heroic deeds! Terrans will learn about you in holo-books");
  print_coded("\nfor all of eternity...");
  door_sleep(5);
  print_coded("\n\nYou march up the aisle formed by your fellow pilots. You smile to each");
  print_coded("\nin turn as you proceed to the awards stage. They all smile back and give you");
  print_coded("\nthere best salute. You make it to the stage. After a long speech");
  print_coded("\nby the Grand Admiral himself giving you praise for your heroics, you bow down");
  print_coded("\nto accept you Medal of Honor. You then turn towards the crowd and blush.");
  print_coded("\nThe crowd roars to life with cheers for you...");
  door_sleep(5);
  zap_key();
  door_clear_screen();
  print_coded("\n^OAfter destroying the Death Station and saving the Earth, you find that there");
  print_coded("\nis no reason to remain as a pilot. The time for adventures are now over for");
  print_coded("\nyou. You decide that you will resign as a pilot and begin a new life...");
  door_sleep(5);
  zap_key();
  end_visit();
}

}  // namespace

void boss_victory(const EnemyRecord& boss) {
  switch (boss_victory_kind(visit.current_pilot)) {
    case BossVictory::complete_missions:
      complete_missions();
      break;
    case BossVictory::final_victory:
      final_victory();
    case BossVictory::promote:
      promote(boss.name);
      break;
  }
}
