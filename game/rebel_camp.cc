/*
 * Runs the camp's menu as an endless loop: it shows the help section, prompts, and calls the place
 * that belongs to the key. Each place is an ordinary call that comes back here, after which the
 * section is shown again for the next prompt.
 */
#include "game/rebel_camp.h"

#include "game/bank.h"
#include "game/barracks.h"
#include "game/file_display.h"
#include "game/larrys_bar.h"
#include "game/menu_frame.h"
#include "game/news_reader.h"
#include "game/pilot_lists.h"
#include "game/player_fight.h"
#include "game/printer.h"
#include "game/scotty.h"
#include "game/side_location.h"
#include "game/space_patrol.h"
#include "game/stats_screen.h"

void rebel_camp() {
  show_help_section("*&PLAY");
  // A break below leaves only the switch, never this loop. The function is declared noreturn, so a
  // path that returned from it would be undefined behaviour.
  for (;;) {
    print_coded("\n\n^FRebel Camp ^J(G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)");
    // The letters are matched in upper case only.
    switch (menu_prompt()) {
      case 'G':
      case '\r':
      case '\n':
        space_patrol();
        show_help_section("*&PLAY");
        break;
      case 'C':
        challenge_menu();
        show_help_section("*&PLAY");
        break;
      case 'L':
        larrys_bar();
        show_help_section("*&PLAY");
        break;
      case 'F':
        bank();
        show_help_section("*&PLAY");
        break;
      case 'S':
        scotty();
        show_help_section("*&PLAY");
        break;
      case 'R':
        barracks();
        show_help_section("*&PLAY");
        break;
      case 'Q':
        // No comes back to the prompt without the help section.
        quit_game();
        break;
      case 'P':
        pilot_list();
        show_help_section("*&PLAY");
        break;
      case 'O':
        online_list();
        show_help_section("*&PLAY");
        break;
      case 'A':
        completed_list();
        show_help_section("*&PLAY");
        break;
      case 'V':
        show_stats();
        // The pause keeps the figures on screen until a key is pressed, before the help section
        // follows them.
        zap_key();
        show_help_section("*&PLAY");
        break;
      case 'D':
        view_news();
        zap_key();
        show_help_section("*&PLAY");
        break;
      case 'T':
        top_aces();
        zap_key();
        show_help_section("*&PLAY");
        break;
      case 'B':
        born_losers();
        zap_key();
        show_help_section("*&PLAY");
        break;
      // This key works although the prompt does not list it.
      case 'E':
        side_location(SideLocation::elsewhere);
        show_help_section("*&PLAY");
        break;
      case '?':
        show_help_section("*&PLAY");
        break;
      // Any other key brings back the prompt alone.
      default:
        break;
    }
  }
}
