/*
 * Loops over a menu until the pilot flies home or has fought the boss, with one Trip passed by
 * reference to the steps that use or renew it. A search draws an encounter and shows its screen,
 * and an ordinary fight takes its turn before it begins. The screens share the pilot in
 * visit.current_pilot, so what one step changes is what the next status line shows. Questions of
 * cost and chance go to the called rule functions, and the code here reports what they return.
 */
#include "game/space_patrol.h"

#include <optional>

#include "door/door.h"
#include "game/fight_rules.h"
#include "game/file_display.h"
#include "game/level_advance.h"
#include "game/menu_frame.h"
#include "game/mission_completion.h"
#include "game/patrol_rules.h"
#include "game/printer.h"
#include "game/scotty.h"
#include "game/side_location.h"
#include "game/space_fight.h"
#include "game/visit.h"
#include "records/random_number.h"

namespace {

// The source of chance that the rule calls here receive as an argument.
const RandomSource kRandom = random_number;

void show_patrol_status() {
  const PlayerRecord& pilot = visit.current_pilot;
  print_coded_format("\n\n^JTurns Left: ^P%i     ^JShields: ^P%i/%i     ^JTorpedos: ^P%i/%i",
                     pilot.space_fights_left, pilot.shields_left, pilot.shields_max,
                     pilot.torpedos_left, pilot.torpedo_max);
  // The cast makes the argument the long that %ld reads, whatever integer width the record uses
  // for credits.
  print_coded_format("\n^JCredits On Hand: ^P%ld     ^JFuel Crystals: ^P%i",
                     static_cast<long>(pilot.credits_on_hand), pilot.fuel_crystals);
}

void meet_fuel_barge(Trip& trip) {
  // The rule runs before anything is printed, because the screen's last sentence needs the number
  // of fights it returns.
  const int fights = fuel_barge(visit.current_pilot, trip, kRandom);
  door_clear_screen();
  print_coded("^K   Fuel Barge\n");
  print_coded("^J~~~~~~~~~~~~~~~~\n");
  print_coded("^JYour Scanners detect a Rebel fuel barge coming out of hyper-jump. You fly to");
  print_coded("\nthe ship and fly into its docking bay. The captain offers to give you some ");
  print_coded("\nextra fuel. \n\nThe fuelers give you enough fuel for");
  door_printf(" %i more Space Fights.", fights);
  zap_key();
}

void meet_dweebli() {
  PlayerRecord& pilot = visit.current_pilot;
  door_clear_screen();
  print_coded("^K   Dweebli\n");
  print_coded("^J~~~~~~~~~~~~~\n");
  print_coded("^JYour scanners detect a space anomaly. It could be a cloaked ship. ");
  print_coded("You go into\n^ERED ALERT ^J and lock all lasers on the anomaly! ");
  print_coded("Suddenly, a Dweebli Trade Cruiserde-cloaks! You are hailed by the captain. ");
  print_coded("\n^PPwease don't shoot us! We do anything if you pwomise not to kiwl us! ");
  print_coded("We fix up\nyoo ship. Yes, we fix it up weal good!");
  print_coded("\n\n^J(^FW^J)eapon Strength");
  print_coded("\n(^FS^J)hield Integrity");
  print_coded("\n(^FA^J)ccuracy");
  print_coded("\n(^FE^J)vasiveness");
  // Drawn once, before the loop: a key that is refused repeats the question but does not draw a
  // new number of points.
  const int points = dweebli_points(pilot, kRandom);
  for (;;) {
    print_coded("\n\n^PWhat wood you wike fixed! =>");
    const int key = upper_key(door_getch());
    // Only a key that shows is echoed: a control key would steer the
    // caller's terminal.
    if (key >= 32 && key < 256 && key != 127) {
      door_putch(static_cast<char>(key));
    }
    // False means the key chose no repair, so the question comes again. The loop has no other way
    // out: the caller must pick something before the search goes on.
    if (!dweebli_repair(pilot, key, points)) {
      continue;
    }
    switch (key) {
      case 'W':
        door_printf("\nGood choiwce! I waise yoo weapon strwength %i poiwnts!", points);
        break;
      case 'S':
        door_printf("\nGood choiwce! I waise yoo shield integwity %i poiwnts!", points);
        break;
      case 'A':
        door_printf("\nGood choiwce! I waise yoo accuwacy %i poiwnts!", points);
        break;
      // An accepted key other than W, S or A gets the evasiveness text, so a further kind of
      // repair would need its own case here.
      default:
        door_printf("\nGood choiwce! I waise yoo evasiveness %i poiwnts!", points);
        break;
    }
    break;
  }
  zap_key();
}

void meet_eternal_being() {
  door_clear_screen();
  print_coded("^K   Eternal Being\n");
  print_coded("^J~~~~~~~~~~~~~~~~~~~\n");
  print_coded("^JYou are whisked away to an unknown part of the galaxy. You have absolutely");
  print_coded(" no\nidea where the Hell you are. Suddenly, an apparition appears in front of ");
  print_coded("\nyour ship. It looks like a ghost.");
  print_coded("\n^PGreetings ^K@d^P. I am the Eternal Being. You may call me Mox.\n");
  print_coded("I was once a caporeal being from Earth, just like yourself. But I evolved into ");
  print_coded("\nthis eternal incarnation. I am forbidden to use my amazing powers to directly");
  print_coded("\nhelp in your war, but I can help indirectly. For an exchange of your shields, ");
  print_coded("\nI can make your ship more powerful if you wish.");
  print_coded("\n\n^JDo you exchange your shields to Mox for his help?");
  if (ask_yes_no()) {
    // The pilot is changed only after a yes; a no leaves shields and shield max as they were.
    const int gain = accept_eternal_being(visit.current_pilot);
    print_coded_format(
        "\n\n^PThank you ^K@d. ^PIn exchange for your shields, I have raised your \nshield max "
        "%i points.\n",
        gain);
  } else {
    print_coded("\n\n^PAs you wish.\n");
  }
  zap_key();
}

void enemy_fight(Trip& trip) {
  // Picked before the turn is taken, so that a failed read costs the pilot nothing.
  const std::optional<EnemyRecord> enemy = choose_enemy();
  if (!enemy) {
    zap_key();  // no fight, no turn; the reason stays readable
    return;
  }
  // Used as the fight begins: the fight's key waits save the pilot with it,
  // so a caller who hangs up in the fight, or at the pause after his
  // victory, never gets it back.
  take_fight_turn(visit.current_pilot, trip);
  // The result is not needed: a hyper jump and a victory both go on to the Eternal Being check. A
  // destroyed pilot does not come back from this call, so he never meets the Being.
  space_fight(*enemy);
  if (eternal_being_comes(visit.current_pilot, trip)) {
    meet_eternal_being();
  }
}

void search(Trip& trip) {
  // Returning here also skips the menu at the end, whose clearing of the screen would wipe this
  // message at once.
  if (visit.current_pilot.space_fights_left < 1) {
    print_coded("\n^EYou are dangerously low on fuel. Return to camp.\n");
    return;
  }
  switch (draw_encounter(visit.current_pilot, kRandom)) {
    case Encounter::space_event:
      side_location(SideLocation::space_event);
      break;
    case Encounter::fuel_barge:
      meet_fuel_barge(trip);
      break;
    case Encounter::dweebli:
      meet_dweebli();
      // A Dweebli visit is followed by a fight in the same search. The repair comes first, so the
      // pilot goes into that fight with the points just added.
      enemy_fight(trip);
      break;
    case Encounter::enemy_fight:
      enemy_fight(trip);
      break;
  }
  // Clears the screen before it prints the menu, which is why the fuel barge, the Dweebli and the
  // Eternal Being end with a key wait.
  show_help_section("*&SPACE");
}

void recharge() {
  PlayerRecord& pilot = visit.current_pilot;
  // Asked first, so that a pilot whose shields need nothing is not offered a trade that costs a
  // turn.
  if (!shields_need_recharge(pilot)) {
    print_coded("\n^EYour shields do not need recharging.\n");
    return;
  }
  print_coded("\n^JWould you like to use your lasers to recharge you shields?");
  print_coded("\nIt will cost you one turn.");
  if (!ask_yes_no()) {
    return;
  }
  // The turns are not checked before the question. A caller with none left can still answer yes,
  // and it is this result that tells him so.
  if (recharge_with_lasers(pilot) == LaserRecharge::no_turns_left) {
    print_coded("\n^EYou have no turns left.");
  } else {
    print_coded("\nYour shields are at 100 percent.");
  }
}

void burn_fuel_crystal(Trip& trip) {
  PlayerRecord& pilot = visit.current_pilot;
  // Keeps use_fuel_crystal from being reached with no crystal to burn.
  if (pilot.fuel_crystals < 1) {
    print_coded("\n^EYou do not have any fuel crystals.\n");
    return;
  }
  print_coded("\n^JWould you like to use fuel crystal so you can stay in space longer?");
  if (!ask_yes_no()) {
    return;
  }
  const int fights = use_fuel_crystal(pilot, trip, kRandom);
  print_coded_format("\n^JYou have gained ^P%i ^Jspace fights for today.", fights);
}

void visit_scotty(Trip& trip) {
  print_coded(
      "\n^JYou return to the Rebel Camp and fly straight to Scotty's to have your\nshields "
      "repaired.");
  zap_key();
  scotty();
  print_coded("\n^JYou blast out of Scotty's garage and head back to space.\n");
  // Writes through the reference into the Trip that space_patrol holds, so the searches after the
  // stop count on a fresh trip and not on the one flown before it.
  trip = start_trip(visit.config);
}

// The hidden F. True when the boss fought, which ends the patrol.
bool fight_boss() {
  PlayerRecord& pilot = visit.current_pilot;
  // The experience still missing for the boss: above 0 the pilot is turned away with that number,
  // at 0 or below he may fight.
  const int32_t needed = experience_needed(pilot);
  if (needed > 0) {
    print_coded_format(
        "\n\n^EYou are not experienced enough yet. You still need ^P%ld ^Eexperience points.",
        static_cast<long>(needed));
    zap_key();
    return false;
  }
  std::optional<EnemyRecord> boss = load_enemy(boss_record(pilot.level));
  if (!boss) {
    zap_key();
    return false;
  }
  // A boss pays with the level, not with experience or credits.
  boss->experience = 0;
  boss->credits = 0;
  // A hyper jump out of the fight brings no boss_victory, yet the patrol ends after it just as
  // after a win.
  if (space_fight(*boss) == FightEnd::victory) {
    boss_victory(*boss);
  }
  return true;
}

}  // namespace

void space_patrol() {
  show_help_section("*&SPACE");
  // Lives as long as this call: leaving with R and flying out again begins a new trip.
  Trip trip = start_trip(visit.config);
  for (;;) {
    show_patrol_status();
    print_coded("\n^FSpace ^J(S,C,U,G,R,?=menu)");
    switch (menu_prompt()) {
      case 'S':
        search(trip);
        break;
      case 'C':
        recharge();
        break;
      case 'U':
        burn_fuel_crystal(trip);
        break;
      case 'G':
        visit_scotty(trip);
        break;
      // Works although the prompt above does not list it. False means that no fight took place,
      // and the patrol goes on.
      case 'F':
        if (fight_boss()) {
          return;
        }
        break;
      case 'R':
        return;
      case '?':
        show_help_section("*&SPACE");
        break;
      // Other keys do nothing but bring the status lines and the prompt round again.
      default:
        break;
    }
  }
}
