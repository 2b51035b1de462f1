// The interactive editor: start-up (with the creation dialogue when
// vrcfg.dat is missing) and the main menu, which leads to the pages.
#pragma once

// Runs the editor on the terminal in the game directory; returns the
// program's exit code.
int run_editor();
