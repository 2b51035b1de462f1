// The interactive editor: start-up, main menu and the editor screens.
#pragma once

// Runs the editor on the terminal in the game directory; returns the
// program's exit code.
int run_editor();
