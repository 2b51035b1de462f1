// What the BBS tells the door: the door configuration file and the drop file
// of each BBS type, read from their contents. Finding and opening the files
// and the messages of a failure belong to door_init (door.cc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/leading_number.h"

// The five lines of the door configuration file.
struct DoorConfig {
  std::string bbs_type;   // as written; compared in upper case
  std::string drop_path;  // as written
  std::string bbs_name;
  std::string sysop_name;
  int32_t locked_speed = 0;
};

// Lines of a text file as fgets would give them, their line ends removed; a
// last line without a line end counts. CR bytes are already gone.
std::vector<std::string> split_lines(std::string_view contents);

// False when the file has fewer than five lines. Each line keeps at most 255
// characters.
bool parse_door_config(std::string_view contents, DoorConfig& config);

enum class DropFileType { gap, pcb, sf, rbbs, wc, tribbs, wwiv, door32 };

// Every type the kit knows: its keyword in the door configuration file and
// its drop file's name as the BBS software writes it.
struct DropFileTypeName {
  const char* keyword;
  DropFileType type;
  const char* file;
};
inline constexpr DropFileTypeName kDropFileTypes[] = {
    {"GAP", DropFileType::gap, "DOOR.SYS"},    {"PCB", DropFileType::pcb, "PCBOARD.SYS"},
    {"SF", DropFileType::sf, "SFDOORS.DAT"},   {"RBBS", DropFileType::rbbs, "DORINFO1.DEF"},
    {"WC", DropFileType::wc, "CALLINFO.BBS"},  {"TRIBBS", DropFileType::tribbs, "TRIBBS.SYS"},
    {"WWIV", DropFileType::wwiv, "CHAIN.TXT"}, {"DOOR32", DropFileType::door32, "DOOR32.SYS"},
};

// `keyword` in any letter case; false for a type the kit does not know.
bool drop_file_type_from_keyword(std::string_view keyword, DropFileType& type);
// The drop file's name as the BBS software writes it ("DOOR.SYS").
const char* drop_file_name(DropFileType type);

// Backslashes read as slashes, and a final separator added when missing.
std::string normalize_drop_path(std::string_view path);

// How a DOOR32.SYS caller is connected (line 1).
enum class CommType { local = 0, serial = 1, telnet = 2 };

struct DropFileData {
  std::string name;
  std::string alias;
  bool ansi = false;
  int security_level = 0;
  int minutes_allowed = 0;
  int32_t connect_speed = 0;
  int com_port = 0;
  int node = 1;
  std::string location;
  std::string phone;
  bool error_correcting = false;
  // DOOR32.SYS only: how the caller is connected and the descriptor of the
  // inherited line (line 2).
  CommType comm_type = CommType::local;
  int line_handle = -1;
};

// A port line: "COM1", "COM1:" or a bare number.
int port_number(std::string_view line);

// The highest line that a text drop file of `type` is read up to (0 for PCB,
// whose files are records).
int last_line_read(DropFileType type);

// Reads a text drop file of `type` (not PCB). False when it holds fewer lines
// than the highest line read. A comm type outside 0 to 2 in a DOOR32.SYS
// also gives false with `bad_comm_type` set.
bool read_text_drop_file(DropFileType type, const std::vector<std::string>& lines,
                         DropFileData& data, bool& bad_comm_type);

constexpr size_t kPcboardSysSize = 128;
constexpr size_t kPcboardUsersSize = 400;
// PCBOARD.SYS and the first record of USERS, each at least as long as its
// record.
void read_pcboard_drop_file(const uint8_t* pcboard_sys, const uint8_t* users, DropFileData& data);
