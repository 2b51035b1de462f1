// Drop files and door configuration files as BBS software writes them, for
// tests that bring a caller in the way a BBS does. The fields a test varies
// are parameters; the rest are fixed, plausible values, so one builder serves
// every test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

// The lines, each ended by CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

// The five lines of a door configuration file: the type, the drop path, the
// BBS "Starport BBS", its sysop "John Smith" and a locked speed of 38400.
std::string door_config(std::string_view type, std::string_view drop_path);

// DOOR.SYS, 52 lines.
struct DoorSys {
  std::string port = "COM2:";
  int speed = 14400;
  std::string name = "JANE DOE";
  int minutes = 90;
  std::string graphics = "GR";
};
std::string door_sys(const DoorSys& fields = {});

// DOOR32.SYS, 11 lines: comm type (0 local, 1 serial, 2 telnet) and the
// descriptor of the caller's line.
struct Door32Sys {
  int comm_type = 2;
  int handle = 0;
  std::string name = "Jane Doe";
  int minutes = 45;
  int emulation = 1;  // 1 or more: ANSI
  int node = 2;
};
std::string door32_sys(const Door32Sys& fields = {});

// The other types, each for a caller "Jane Pilot" (in the letter case that
// BBS software writes).
std::string pcboard_sys();    // 128 bytes: no graphics, 30 minutes
std::string pcboard_users();  // the caller's USERS record and another
std::string sfdoors_dat();    // ANSI, 50 minutes
std::string dorinfo1_def();   // no ANSI, 40 minutes
std::string callinfo_bbs();   // colour, 55 minutes
std::string tribbs_sys();     // ANSI, 65 minutes
std::string chain_txt();      // ANSI, 45 minutes

}  // namespace session
