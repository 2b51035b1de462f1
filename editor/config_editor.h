// The configuration page: the game's daily limits and policies in vrcfg.dat.
#pragma once

#include <cstdint>

#include "records/records.h"

// Edits the working copy on screen; S saves it, Q reloads it from the file
// (dropping unsaved changes) and returns.
void config_editor(GameConfig& config);

// Stores a number typed for item 3 to 8, or that item's replacement value
// when the number is outside the item's range. Other items are left alone.
void store_config_number(GameConfig& config, int item, int64_t value);
