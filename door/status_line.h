// The two rows at the foot of the local screen (24 and 25) that tell the
// sysop who is on and what the keys do. They are never sent to a caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct StatusLineFields {
  std::string user_name;
  std::string program_name;
  int security_level = 0;
  int32_t connect_speed = 0;
  bool fossil = false;
  int time_on = 0;
  int time_left = 0;
};

// Rows 24 and 25, 80 characters each. The caller view shows the caller and
// the time; the key view the sysop's keys. Home switches between them.
std::array<std::string, 2> status_line_rows(const StatusLineFields& fields, bool key_view);
