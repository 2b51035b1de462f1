// The hand-over file: what the game tells an external program about the
// caller before it starts one (dropfile.dat, and the launch's own
// dropfile.XXXXXX.dat that VOIDRAKE_DROPFILE names). Ten values in ten lines,
// CR LF between them and no line end after the last, in this order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_status.h"

inline constexpr const char* kHandOverFile = "dropfile.dat";
// The environment variable that names this launch's own hand-over file.
inline constexpr const char* kHandOverVariable = "VOIDRAKE_DROPFILE";

struct HandOver {
  int32_t record_number = 0;  // the pilot's slot in players.dat
  std::string pilot_name;     // the pilot's bbs_name
  std::string alias;          // the pilot's alias, colour codes and all
  std::string bbs_name;       // the BBS's name (door configuration line 3)
  std::string sysop_name;     // the sysop's name (door configuration line 4)
  int32_t connect_speed = 0;  // bits per second, 0 for a local logon
  int32_t locked_speed = 0;   // door configuration line 5, 0 when none
  int32_t minutes_allowed = 0;
  int32_t irq = 0;       // 0 when the command line gives none
  int32_t com_port = 0;  // 0 for a local logon
  bool operator==(const HandOver&) const = default;
};

// The file's bytes. A CR or LF inside a text value is left out, so every
// value stays on its own line.
std::string encode_hand_over(const HandOver& hand_over);

// Reads the ten lines as the external programs read them: each line whole
// without its line end (LF, or CR LF), numbers in the manner of atol.
// short_file when the text holds fewer than ten lines; `into` is untouched
// then.
RecordStatus decode_hand_over(std::string_view text, HandOver& into);
