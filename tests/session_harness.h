// Everything a session test uses, in one include: the screen
// (terminal_screen.h), the game directory (game_directory.h), the session
// and its conversation (session.h), a caller on a loopback socket
// (loopback_caller.h), the drop files of a BBS (drop_file_builders.h) and the
// game's shared fixtures and call steps (game_fixtures.h, with the texts
// they wait for in menu_texts.h).
#pragma once

#include "tests/drop_file_builders.h"
#include "tests/game_directory.h"
#include "tests/game_fixtures.h"
#include "tests/loopback_caller.h"
#include "tests/session.h"
#include "tests/terminal_screen.h"
