// The sysop's log: one line per event of a node (a call's start and end, a
// day's maintenance, every trouble a caller was told about), for the sysop
// to read later. Nothing here ever stops a call: a line that cannot be
// written anywhere is dropped.
//
// Where the lines go, decided at each line:
// - VOIDRAKE_LOG=journal, or no VOIDRAKE_LOG and standard error is the
//   system journal (JOURNAL_STREAM names it, as systemd sets it for a
//   service): one line on standard error with its syslog priority ("<6>",
//   "<4>"); the journal adds the time.
// - VOIDRAKE_LOG naming a file: that file; otherwise voidrake.log in the
//   current (game) directory. Each line is one append under the file's lock,
//   with the local date and time in front. A file that reaches 1 MiB is
//   renamed to the same name with ".1" (replacing the one before) and a new
//   one begun, so the log keeps between 1 and 2 MiB of the latest lines.
// - A file that cannot be written (a read-only game directory, a full disk)
//   sends the line to the system log (syslog) instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kSysopLogFile = "voidrake.log";
inline constexpr int64_t kSysopLogRotateBytes = 1 << 20;

enum class LogKind { event, trouble };

// Who writes the lines: the program's name and the node, in front of every
// line ("voidrake node 3: ...").
void set_sysop_log_origin(std::string program, int node);

// `text` is one line; anything but printable ASCII in it (a caller's name
// may hold anything) becomes '?', so no line can forge another, and a very
// long text is cut.
void sysop_log(LogKind kind, std::string_view text);

// The same text made safe for a line, for callers that quote player text.
std::string log_safe(std::string_view text);
