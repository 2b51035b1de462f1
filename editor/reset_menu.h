// The two reset screens of the editor's main menu: the Game Reset ("G"),
// which recreates the whole default world after one question, and the Reset
// Menu ("R"), which recreates the files the sysop picks. Both draw on the
// console and return to the main menu, which redraws itself.
#pragma once

#include "records/records.h"

// Asks first; on Y runs the whole Game Reset and saves `config` (the
// editor's working copy) with its day count and maintenance date zeroed.
void game_reset_screen(GameConfig& config);

void reset_menu_screen();
