// The start of a visit: the data-file check, the lock lists and the title.
#pragma once

#include <string>

// True when every one of the 13 data files can be opened; each one that
// cannot is named, in the order they are checked.
bool check_data_files();

// Returns when the caller may play; otherwise shows the refusal and ends the
// visit. Tournament mode admits only callers in lockin.dat; otherwise callers
// in lockout.dat are turned away.
void check_lock_lists();

// Whether a lock list names the caller: a line (at most 80 characters; the
// rest of a longer line counts as a further line) that begins with the whole
// user name, compared case-sensitively.
bool lock_list_names(std::string contents, const std::string& user_name);

void title_screen();

// Everything from the colour check to the found or enlisted pilot; returns
// ready for the main menu, or ends the program.
void start_visit();
