// The lines callers type for other callers to read: mail, the chalkboard,
// the Daily News and the bar talk. At most 75 characters, printable ones
// only (the kit's line reader drops every control byte, so no escape
// sequence typed by one caller reaches another caller's screen), typed under
// a ruler that shows the room.
#pragma once

#include <string>

inline constexpr const char* kTypingRuler =
    "  ----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+^\n";
inline constexpr const char* kNewsRuler =
    "  __________________________________________________________________________^\n";

std::string read_typed_line();
