// The frame that every page of the editor shares: the record window above,
// the command bar below, the report of a file that could not be used, and
// values formatted between coded texts.
#pragma once

#include <string>

#include "records/record_status.h"

// The upper window of a record page (columns 1 to 80, rows 1 to 21, yellow
// on black), cleared, cursor at its top left.
void open_record_window();
// The bottom bar (columns 1 to 80, rows 22 to 25, white on light grey),
// cleared, cursor at its top left.
void open_command_bar();

// Shows in the bottom bar why a data file could not be used, waits for a
// key, and leaves the bar for the caller to redraw. `what` names the record
// kind ("pilot slot", "enemy", ...) and `number` the record addressed.
void show_record_problem(RecordStatus status, const char* file_name, const char* what, int number);

// printf into a string, for numbers and record texts between coded texts.
// Only literal formats: record texts go in as arguments, never as formats.
std::string format_value(const char* format, ...) __attribute__((format(printf, 1, 2)));
