// The install and uninstall screens: the side game's entry in the games.dat
// that oddcfg.dat names.
#pragma once

#include <string>

#include "records/record_status.h"

// Each clears the screen, says what it did and waits for a key.
void install_screen(const std::string& games_dat_path);
void uninstall_screen(const std::string& games_dat_path);

enum class InstallResult {
  installed,
  already_installed,
  full,        // 9 entries
  missing,     // no file at the path
  unreadable,  // `read` says why: not a plain file, held by another node, ...
  unwritable,  // the entry could not be appended; the file is as it was
};
// The install without a screen: adds "Oddsnap" / "guess.bat" at the end of
// the file unless it is full (9 entries) or holds the side game already.
// `read` is how reading the file went.
InstallResult install_side_game(const std::string& games_dat_path, RecordStatus& read);

// The sysop's words for a games.dat that could not be read (`read` neither
// ok nor missing), without colour codes, for a message of a command line.
const char* read_trouble_text(RecordStatus read);
