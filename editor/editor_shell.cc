/*
 * Starts the console, fills one GameConfig from vrcfg.dat or from newly written defaults, and runs
 * the main menu until Q. That record lives in run_editor and goes by reference to the
 * configuration page and the game reset, so each sees the other's changes. Once the console has
 * started, every way out passes through console_leave with the exit code.
 */
#include "editor/editor_shell.h"

#include <cctype>

#include "console/console.h"
#include "console/file_creation.h"
#include "editor/config_editor.h"
#include "editor/player_editor.h"
#include "editor/record_editors.h"
#include "editor/reset_menu.h"
#include "records/record_files.h"
#include "records/records.h"
#include "records/text_files.h"

namespace {

void draw_main_menu() {
  open_window(1, 1, 80, 25, 0, 1);
  goto_xy(1, 5);
  print_colored(
      "   ^PAMain Menu#^JA----------------#(^FAC^JA)onfigure Game#(^FAG^JA)ame Reset#(^FAR^JA)eset "
      "Menu#(^FAP^JA)layer Editor#(^FAE^JA)nemy Editor#(^FAW^JA)eapon Editor#(^FAS^JA)hield "
      "Editor#(^FAQ^JA)uit##(^FAC^JA,^FAG^JA,^FAP^JA,^FAE^JA,^FAW^JA,^FAS^JA,^FAQ^JA)=>");
}

void run_main_menu(GameConfig& config) {
  draw_main_menu();
  for (;;) {
    const int key = std::toupper(read_key());
    switch (key) {
      case 'C':
        config_editor(config);
        break;
      case 'G':
        game_reset_screen(config);
        break;
      case 'R':
        reset_menu_screen();
        break;
      case 'P':
        player_editor();
        break;
      case 'E':
        enemy_editor();
        break;
      case 'W':
        weapon_editor();
        break;
      case 'S':
        shield_editor();
        break;
      case 'Q':
        return;
      default:
        continue;  // the menu stays on screen untouched
    }
    // Reached only when a page has returned, to put the menu back on the screen; an unknown key
    // skips it through continue.
    draw_main_menu();
  }
}

}  // namespace

int run_editor() {
  if (!console_start("vredit")) {
    return 1;
  }
  GameConfig config;
  if (file_exists(kConfigFile)) {
    open_window(1, 1, 80, 25, 0, 7);
    const RecordStatus status = read_config(config);
    if (status != RecordStatus::ok) {
      // Never replaced on a guess: it holds the sysop's settings.
      if (status == RecordStatus::denied) {
        print_colored(
            "^EAThe file ^OAvrcfg.dat ^EAmay not be opened (no permission, or a read-only "
            "disk).#^EANothing was changed.##^PA(Press a Key)");
      } else {
        print_colored(
            "^EAThe file ^OAvrcfg.dat ^EAexists but could not be read (damaged, or in use by "
            "another node).#^EANothing was changed.##^PA(Press a Key)");
      }
      read_key();
      return console_leave(1);
    }
  } else {
    // The callback fills config by reference, so the menu starts with the defaults just saved and
    // no second read is needed.
    const Creation creation = offer_file_creation("Voidrake", "vrcfg.dat", [&config] {
      config = default_config();
      return write_config(config) == RecordStatus::ok;
    });
    if (creation != Creation::created) {
      // Refusing to create the file is a normal end with exit code 0; any other result but created
      // ends with 1.
      return console_leave(creation == Creation::refused ? 0 : 1);
    }
  }
  run_main_menu(config);
  return console_leave(0);
}
