#include "editor/editor_shell.h"

#include <cctype>

#include "console/console.h"
#include "editor/config_editor.h"
#include "editor/player_editor.h"
#include "editor/record_editors.h"
#include "editor/reset_menu.h"
#include "records/record_files.h"
#include "records/records.h"
#include "records/text_files.h"

namespace {

// Ends the program the way the main menu's Q does: a cleared light grey
// screen, then the terminal given back.
int leave_editor(int exit_code) {
  open_window(1, 1, 80, 25, 0, 7);
  console_stop();
  return exit_code;
}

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
    draw_main_menu();
  }
}

enum class Creation { created, refused, failed };

// vrcfg.dat is missing and the warning is on screen.
Creation creation_dialogue(GameConfig& config) {
  for (;;) {
    const int key = std::toupper(read_key());
    if (key == 'N') {
      print_colored(
          "###^EASorry, but you can not use this editor or play ^PAVoidrake#^EAwithout the file "
          "^OAvrcfg.dat");
      print_colored("#^EAOh well, maybe next time.##(Press a Key)");
      read_key();
      return Creation::refused;
    }
    if (key == 'Y') {
      break;
    }
  }
  print_colored("###Creating file ^OAvrcfg.dat.");
  print_colored("#^PAInitializing file ^OAvrcfg.dat.");
  config = default_config();
  if (write_config(config) != RecordStatus::ok) {
    print_colored(
        "##^EAThe file ^OAvrcfg.dat ^EAcould not be written in this directory (is it read-only, "
        "or the disk full?).##(Press a Key)");
    read_key();
    return Creation::failed;
  }
  print_colored("#^PAFile ^OAvrcfg.dat ^PAnow exists.  You can now edit the file");
  print_colored("##(Press a Key)");
  read_key();
  return Creation::created;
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
      return leave_editor(1);
    }
  } else {
    open_window(1, 1, 80, 25, 0, 7);
    print_colored(
        "^EA*******^PAWARNING^EA*******#^PAFile ^OAvrcfg.dat ^PAdoes not exist!#Would you like to "
        "create it (^OAy^PA/^OAn^PA)? ");
    const Creation creation = creation_dialogue(config);
    if (creation != Creation::created) {
      return leave_editor(creation == Creation::refused ? 0 : 1);
    }
  }
  run_main_menu(config);
  return leave_editor(0);
}
