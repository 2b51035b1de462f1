// The lines callers type for other callers to read: mail, the chalkboard,
// the Daily News and the bar talk. At most 75 characters, printable ones
// only (the kit's line reader drops every control byte, so no escape
// sequence typed by one caller reaches another caller's screen), typed under
// a ruler that shows the room.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kTypingRuler =
    "  ----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+^\n";
inline constexpr const char* kNewsRuler =
    "  __________________________________________________________________________^\n";

std::string read_typed_line();

// A letter or a Daily News posting: lines behind "=>" up to the first empty
// one, or up to the 100th, where the message is full. Without the limit a
// caller's flood of lines would grow the game's memory without end and put
// one entry into a mail file or today.dat larger than the game reads back,
// so that the addressee's mail, or everybody's news, could no longer be shown.
inline constexpr int kMostMessageLines = 100;
std::vector<std::string> read_message_lines();
