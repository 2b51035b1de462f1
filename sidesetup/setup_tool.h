// oddsetup: the sysop's local tool for the side game. It creates and edits
// oddcfg.dat and puts the side game's entry into the Game Room's games.dat,
// or takes it out.
#pragma once

// Runs the tool on the terminal in the game directory; returns the
// program's exit code.
int run_setup_tool();

// For install scripts, without a terminal: in the current directory,
// creates oddcfg.dat when it is missing (naming this directory's games.dat
// and guess.bat) and installs the side game into games.dat, creating it when
// there is none. Prints what it did; returns the exit code.
int set_up_new_game();
