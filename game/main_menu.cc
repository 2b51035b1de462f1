/*
 * Shows the menu's help once, then loops without end: each pass hands control to menu_prompt,
 * which saves the pilot and reads mail before it returns the upper-case key that picks the branch.
 * A key without a branch just brings the prompt back.
 */
#include "game/main_menu.h"

#include "door/door.h"
#include "game/file_display.h"
#include "game/menu_frame.h"
#include "game/pilot_lists.h"
#include "game/printer.h"
#include "game/rebel_camp.h"

void main_menu() {
  show_help_section("*&MAIN");
  for (;;) {
    print_coded("\n^FMain Menu ^J(E,P,T,I,Q,?)");
    switch (menu_prompt()) {
      case 'E':
      case '\r':
      case '\n':
        rebel_camp();
      case 'P':
        pilot_list();
        door_printf("\n");
        break;
      case 'T':
        show_paged_file("topguns.dat");
        door_printf("\n");
        zap_key();
        door_printf("\n\n");
        break;
      case 'I':
        print_coded("\n\n^K");
        door_show_file("instruct.doc");
        zap_key();
        show_help_section("*&MAIN");
        break;
      case '?':
        show_help_section("*&MAIN");
        break;
      case 'Q':
        // Comes back only on No, and the loop then prompts again.
        quit_game();
        break;
      default:
        break;
    }
  }
}
