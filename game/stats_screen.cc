/*
 * Prints the current pilot's record as two columns of labelled values, reading visit.current_pilot
 * and changing nothing.
 */
#include "game/stats_screen.h"

#include "door/door.h"
#include "game/pilot_texts.h"
#include "game/printer.h"
#include "game/visit.h"

void show_stats() {
  const PlayerRecord& pilot = visit.current_pilot;
  door_clear_screen();
  print_coded("^KStats For ^K@d\n^F+");
  // With the "+" printed before the loop the rule is 1 + 38 * 2 = 77 columns wide, short of the 80
  // at which a line would wrap.
  for (int i = 0; i < 38; ++i) {
    door_printf("=+");
  }
  // The minimum widths in the left column hold the right-hand labels in line; a value wider than
  // its field pushes the label after it along.
  print_coded_format(
      "\n^J            Level: ^P%-2i^J                              Shields: ^P%i/%i\n",
      pilot.level, pilot.shields_left, pilot.shields_max);
  print_coded_format("^JExperience Points: ^P%-10ld^J                     Torpedos: ^P%i/%i\n",
                     static_cast<long>(pilot.experience), pilot.torpedos_left, pilot.torpedo_max);
  print_coded_format("^J  Credits on Hand: ^P%-10ld^J              Weapon Strength: ^P%i\n",
                     static_cast<long>(pilot.credits_on_hand), pilot.weapon_strength);
  print_coded_format("^J  Credits in Bank: ^P%-10ld^J             Shield Integrity: ^P%i\n",
                     static_cast<long>(pilot.credits_in_bank), pilot.shield_integrity);
  // The width counts characters before the colour codes are taken out. "^FDual-Gun " is already
  // 11, so nothing is added and 9 columns show.
  print_coded_format("^J     Fighter Type: ^P%-11s^J                      Accuracy: ^P%i\n",
                     ship_type_text(pilot.ship_type), pilot.accuracy);
  print_coded_format("^J           Weapon: ^P%-20s^J        Evasiveness: ^P%i\n",
                     pilot.weapon_name.c_str(), pilot.evasiveness);
  print_coded_format("^J           Shield: ^P%-20s^J        Player Wins: ^P%i\n",
                     pilot.shield_name.c_str(), pilot.wins);
  // The string returned by completed_text lives until this whole call is finished, so its c_str()
  // stays valid while it is formatted.
  print_coded_format(
      "^J        Completed: ^P%s^J                       Player Losses: ^P%i\n",
      completed_text(pilot.dual_gun_complete, pilot.tri_gun_complete, pilot.quad_gun_complete)
          .c_str(),
      pilot.losses);
  print_coded_format("^J     Space Fights: ^P%-3i^J                       Player Fights: ^P%i\n",
                     pilot.space_fights_left, pilot.player_fights_left);
  print_coded_format("^J         Crystals: ^P%i\n", pilot.fuel_crystals);
}
