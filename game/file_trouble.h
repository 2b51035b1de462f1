// What the caller is told when a data or text file cannot be used at the
// moment it is needed (busy on another node, missing, damaged, not to be
// opened, not a plain file). The place that hit the trouble refuses what it
// was doing and loses nothing; this only says why, in the game's colours.
#pragma once

#include <string>

#include "records/record_files.h"

void report_file_trouble(RecordStatus status, const std::string& file_name);
