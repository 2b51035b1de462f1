/*
 * Runs the bar menu until L is pressed, sending each key to the Game Room, the bar talk or the
 * free drink. The drink works on visit.current_pilot in place, while the rule itself sits in
 * take_free_drink, which needs no screen. Bar talk is shown from a text file, and what the caller
 * types is added to the end of it.
 */
#include "game/larrys_bar.h"

#include "door/door.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/menu_frame.h"
#include "game/printer.h"
#include "game/side_location.h"
#include "game/typed_line.h"
#include "game/visit.h"
#include "records/held_sums.h"
#include "records/text_files.h"

namespace {

constexpr const char* kBarTalkFile = "bartalk.dat";

void join_bar_talk() {
  show_paged_file(kBarTalkFile);
  print_coded("\n\n^JWould you like to join the conversation ^K@d^J?");
  if (!ask_yes_no()) {
    return;
  }
  print_coded("\n^JSpeak up ^K@d^J.\n^G");
  door_printf("%s", kTypingRuler);
  print_coded("^P=>");
  const std::string line = read_typed_line();
  // The typed line goes in as an argument, never as the format, so a percent sign in it stays
  // plain text.
  const std::string entry = format_text("\n^K%s^K:", visit.current_pilot.alias.c_str()) +
                            format_text("\n^P\"%s^P\"", line.c_str());
  // A successful append gives ok, for which report_file_trouble prints nothing.
  report_file_trouble(append_text_file(kBarTalkFile, entry), kBarTalkFile);
}

void free_drink() {
  PlayerRecord& pilot = visit.current_pilot;
  if (pilot.had_free_drink) {
    print_coded("\n\n^ESorry, but I only give one free drink a day.");
    return;
  }
  print_coded("\n\n^JWhat would you like?");
  print_coded("\n\n(^FS^J)ex On The Moon");
  print_coded("\n(^FL^J)aser Brain");
  print_coded("\n(^FT^J)orpedo Launcher");
  print_coded("\n(^FR^J)aptoran Rum");
  print_coded("\n(^FN^J)evermind");
  print_coded("\n\nPick One =>");
  int key = 0;
  // take_free_drink is both the test and the deed: a refused key changes nothing and is waited out
  // without an echo, while an accepted one has already been applied when the loop ends.
  do {
    key = upper_key(door_getch());
  } while (!take_free_drink(pilot, key));
  door_printf("%c", key);
  print_coded("\n^JYou feel much better!");
}

}  // namespace

// Expects an upper-case key and does not look at had_free_drink; free_drink checks that before
// asking.
bool take_free_drink(PlayerRecord& pilot, int key) {
  int16_t* value = nullptr;
  switch (key) {
    case 'S':
      value = &pilot.weapon_strength;
      break;
    case 'L':
      value = &pilot.shield_integrity;
      break;
    case 'T':
      value = &pilot.accuracy;
      break;
    case 'R':
      value = &pilot.evasiveness;
      break;
    // Leaves before the flag is set, so the pilot can come back for a drink the same day.
    case 'N':
      return true;
    default:
      return false;
  }
  *value = held_sum16(*value, 1);
  pilot.had_free_drink = true;
  return true;
}

void larrys_bar() {
  show_help_section("*&LARRY");
  for (;;) {
    print_coded("\n\n^FLarry's Bar ^J(G,J,H,L,?)");
    switch (menu_prompt()) {
      case 'G':
        side_location(SideLocation::game_room);
        // The menu text is shown again because the Game Room has used the screen in between.
        show_help_section("*&LARRY");
        break;
      case 'J':
        join_bar_talk();
        break;
      case 'H':
        free_drink();
        break;
      case '?':
        show_help_section("*&LARRY");
        break;
      case 'L':
        return;
      default:
        break;
    }
  }
}
