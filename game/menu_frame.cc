#include "game/menu_frame.h"

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/text_output.h"
#include "game/visit.h"
#include "records/record_files.h"

int menu_prompt() {
  while (door_key_pressed()) {
    door_getch();
  }
  if (visit.current_slot > 0) {
    // On a failure the record stays in memory and goes out at the next prompt.
    RecordStatus status = write_pilot(visit.current_slot, visit.current_pilot);
    report_file_trouble(status, kPlayersFile);
  }
  int count = visit.pilot_count;
  RecordStatus status = read_pilot_count(visit.other_pilot, count);
  if (status == RecordStatus::ok) {
    visit.pilot_count = count;
  } else {
    report_file_trouble(status, kPlayersFile);
  }
  print_coded_format("\n^P[TL: %i] ^JPick one ^K@d ^J=>", door_time_left());
  int key = upper_key(door_getch());
  if (key > 0 && key < 256) {  // a function key has no character to echo
    door_putch(static_cast<char>(key));
  }
  return key;
}

void quit_game(bool forced) {
  if (!forced) {
    print_coded("\n\n^JDo you really want to quit?");
    if (!ask_yes_no()) {
      return;
    }
  }
  visit.current_pilot.on_line = false;
  if (visit.current_slot > 0) {
    RecordStatus status = write_pilot(visit.current_slot, visit.current_pilot);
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

void show_stats() {
  const PlayerRecord& pilot = visit.current_pilot;
  door_clear_screen();
  print_coded("^KStats For ^K@d\n^F+");
  for (int i = 0; i < 38; ++i) {
    door_printf("=+");
  }
  print_coded_format(
      "\n^J            Level: ^P%-2i^J                              Shields: ^P%i/%i\n",
      pilot.level, pilot.shields_left, pilot.shields_max);
  print_coded_format("^JExperience Points: ^P%-10ld^J                     Torpedos: ^P%i/%i\n",
                     static_cast<long>(pilot.experience), pilot.torpedos_left, pilot.torpedo_max);
  print_coded_format("^J  Credits on Hand: ^P%-10ld^J              Weapon Strength: ^P%i\n",
                     static_cast<long>(pilot.credits_on_hand), pilot.weapon_strength);
  print_coded_format("^J  Credits in Bank: ^P%-10ld^J             Shield Integrity: ^P%i\n",
                     static_cast<long>(pilot.credits_in_bank), pilot.shield_integrity);
  print_coded_format("^J     Fighter Type: ^P%-11s^J                      Accuracy: ^P%i\n",
                     ship_type_text(pilot.ship_type), pilot.accuracy);
  print_coded_format("^J           Weapon: ^P%-20s^J        Evasiveness: ^P%i\n",
                     pilot.weapon_name.c_str(), pilot.evasiveness);
  print_coded_format("^J           Shield: ^P%-20s^J        Player Wins: ^P%i\n",
                     pilot.shield_name.c_str(), pilot.wins);
  print_coded_format(
      "^J        Completed: ^P%s^J                       Player Losses: ^P%i\n",
      completed_text(pilot.dual_gun_complete, pilot.tri_gun_complete, pilot.quad_gun_complete)
          .c_str(),
      pilot.losses);
  print_coded_format("^J     Space Fights: ^P%-3i^J                       Player Fights: ^P%i\n",
                     pilot.space_fights_left, pilot.player_fights_left);
  print_coded_format("^J         Crystals: ^P%i\n", pilot.fuel_crystals);
}

void view_news() {
  for (;;) {
    print_coded("\n\n^FNews ^J(^FT^Joday,^FY^Jesterday,^FA^Jbort)");
    int key = menu_prompt();
    if (key == 'A') {
      return;
    }
    const char* file = nullptr;
    if (key == 'T' || key == '\r' || key == '\n') {
      file = "today.dat";
    } else if (key == 'Y') {
      file = "yestrday.dat";
    }
    if (file != nullptr) {
      show_paged_file(file);
      door_printf("\n");
      zap_key();
      door_printf("\n\n");
    }
  }
}
