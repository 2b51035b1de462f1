// The frame every menu of the game shares: the one key prompt (the game's save
// point), the end of a visit, and two screens offered in several places.
#pragma once

// Saves the caller's pilot, re-reads the pilot count, shows the time-left
// prompt and returns the key pressed, in upper case and echoed.
int menu_prompt();

// Not forced: asks first and returns on No. Forced, or on Yes: takes the pilot
// off line, saves it and ends the program (exit code 0).
void quit_game(bool forced);

void show_stats();
void view_news();
