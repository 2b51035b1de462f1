// oddsetup's configuration editor: the two paths and the jackpot of
// oddcfg.dat, edited on the working copy and written only with S.
#pragma once

#include "records/side_game_config.h"

// Q reads oddcfg.dat back into `config`, dropping every change not saved.
void setup_config_screen(SideGameConfig& config);

// When this directory was moved or copied (sidesetup/moved_directory.h): a
// note from `row` on that the paths are read as this directory's files, and
// which. Nothing otherwise.
void show_paths_in_use(const SideGameConfig& config, int row);
