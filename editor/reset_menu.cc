/*
 * Runs the two reset screens: one question before a reset of the whole game, and a menu of
 * switches for resetting chosen files. Both hand the work to the game_reset functions, passing
 * print_progress so that each step's line appears as it happens, and then wait for a key so the
 * result can be read before the screen is left.
 */
#include "editor/reset_menu.h"

#include <cctype>
#include <string_view>

#include "console/console.h"
#include "editor/game_reset.h"

namespace {

constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// std::toupper is defined only for EOF and values that fit an unsigned char, so any other key code
// is passed through unchanged.
int upper_key() {
  const int key = read_key();
  return key >= 0 && key < 256 ? std::toupper(key) : key;
}

// The steps print straight onto the console as they go.
void print_progress(std::string_view coded) {
  print_colored(coded);
}

void wait_for_any_key() {
  print_colored("##(Press a Key)");
  read_key();
}

// The labels must stay one to a row from row 1 and 21 columns wide, because show_selections writes
// its answers over this window from column 22.
void draw_reset_menu() {
  open_window(1, 1, 80, 21, kBlack, kYellow);
  print_colored("^PA 1. ^KAEnemy File     : ");
  print_colored("#^PA 2. ^KAWeapon File    : ");
  print_colored("#^PA 3. ^KAShield File    : ");
  print_colored("#^PA 4. ^KANews Files     : ");
  print_colored("#^PA 5. ^KAChalkboard File: ");
  print_colored("#^PA 6. ^KABartalk File   : ");
  print_colored("#^PA 7. ^KATop Gun File   : ");
  print_colored("#^PA 8. ^KAPlayers File   : ");
  open_window(1, 22, 80, 25, kLightGrey, kWhite);
  goto_xy(2, 1);
  print_colored("^EH1^AH - ^EH8 ^AHto toggle yes or no# ^EHR^AHeset  ^EHQ^AHuit");
}

void show_selections(const bool (&selected)[kResetSelectionCount]) {
  for (int row = 1; row <= kResetSelectionCount; ++row) {
    open_window(22, row, 25, row, kBlack, kYellow);
    print_yes_no(selected[row - 1] ? 1 : 0);
  }
}

}  // namespace

void game_reset_screen(GameConfig& config) {
  open_window(1, 1, 80, 25, kBlack, kLightGrey);
  print_colored(
      "^EAAre you sure that you want to reset Voidrake?  This will erase all existing "
      "#data!#Reset game (y/n)? ->");
  int key = 0;
  // Only Y or N ends the question, so a stray key can't start the reset.
  do {
    key = upper_key();
  } while (key != 'Y' && key != 'N');
  if (key == 'N') {
    return;
  }
  // A failed step has already said so on screen, in place of its success
  // line; there is nothing more to do here than let the sysop read it.
  (void)run_game_reset(config, print_progress);
  wait_for_any_key();
}

namespace {

// Kept apart from reset_menu_screen so that both ways out, Q and a finished reset, pass through
// the line there that turns the cursor back on.
void run_reset_menu() {
  bool selected[kResetSelectionCount] = {};
  draw_reset_menu();
  for (;;) {
    show_selections(selected);
    const int key = upper_key();
    // Digits map to indexes from 0: key 3 flips selected[2], the shield file. Nothing is reset
    // until R.
    if (key >= '1' && key < '1' + kResetSelectionCount) {
      selected[key - '1'] = !selected[key - '1'];
    } else if (key == 'Q') {
      return;
    } else if (key == 'R') {
      open_window(1, 1, 80, 25, kBlack, kYellow);
      (void)run_selected_resets(selected, print_progress);
      wait_for_any_key();
      return;
    }
  }
}

}  // namespace

void reset_menu_screen() {
  show_cursor(false);
  run_reset_menu();
  show_cursor(true);
}
