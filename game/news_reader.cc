/*
 * Asks in a loop which day's news to show, until A leaves.
 */
#include "game/news_reader.h"

#include "door/door.h"
#include "game/file_display.h"
#include "game/menu_frame.h"
#include "game/printer.h"

void view_news() {
  for (;;) {
    print_coded("\n\n^FNews ^J(^FT^Joday,^FY^Jesterday,^FA^Jbort)");
    int key = menu_prompt();
    if (key == 'A') {
      return;
    }
    // Stays null for an unknown key, which just brings the menu back; Enter counts as T.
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
