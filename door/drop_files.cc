/*
 * Turns the drop files that BBS software writes for a door into one DropFileData, whatever their
 * layout, and the door's own config lines into a DoorConfig. Text contents are cut up by
 * split_lines, and read_text_drop_file then picks fields by line number once last_line_read
 * confirms there are enough lines. The two PCBoard records are binary and are read by byte offset
 * in read_pcboard_drop_file instead. Both readers fill a fresh record and assign it to the
 * caller's as their last step. The functions work on bytes already in memory and keep no state
 * between calls.
 */
#include "door/drop_files.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t kMaxConfigLine = 255;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the caller's own bytes, so it must not outlive them.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Names and places from a drop file reach the game's records and other
// callers' screens, so they keep no control characters; BBS software pads
// some fields with blanks, which are no part of the value.
std::string clean_text(std::string_view text) {
  std::string clean;
  for (char c : trim_blanks(text)) {
    // Where char is signed, a byte from 128 up would be negative and fail the test against 32; the
    // cast keeps such accented letters in names.
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 32 && byte != 127) {
      clean.push_back(c);
    }
  }
  return clean;
}

// The yes/no tests compare the whole line; trailing padding is ignored.
bool line_is(std::string_view line, const char* expected) {
  while (!line.empty() && is_blank(line.back())) {
    line.remove_suffix(1);
  }
  return line == expected;
}

// Both offsets are inclusive, hence the + 1: 84 to 108 gives 25 bytes. The fields need no
// terminating zero.
std::string_view bytes_text(const uint8_t* bytes, size_t first, size_t last) {
  return std::string_view(reinterpret_cast<const char*>(bytes) + first, last - first + 1);
}

}  // namespace

// Gives the highest line number that read_text_drop_file uses for the type. The two must change
// together, because lines are indexed there without a further check. The binary type has no lines
// and gives 0.
int last_line_read(DropFileType type) {
  switch (type) {
    case DropFileType::gap:
      return 36;
    case DropFileType::rbbs:
      return 12;
    case DropFileType::wc:
      return 35;
    case DropFileType::sf:
      return 24;
    case DropFileType::wwiv:
      return 21;
    case DropFileType::tribbs:
      return 19;
    case DropFileType::door32:
      return 11;
    case DropFileType::pcb:
      return 0;
  }
  return 0;
}

// A final newline adds no empty line, but blank lines in between are kept so that line numbers
// stay right: "a\n\nb\n" gives "a", "" and "b". A '\r' is not removed here, and line_is would not
// match "GR\r", so the contents should come in without them.
std::vector<std::string> split_lines(std::string_view contents) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(contents.substr(start));
      break;
    }
    lines.emplace_back(contents.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Needs five lines and ignores further ones; with fewer it returns false and leaves config as it
// was.
bool parse_door_config(std::string_view contents, DoorConfig& config) {
  std::vector<std::string> lines = split_lines(contents);
  if (lines.size() < 5) {
    return false;
  }
  for (auto& line : lines) {
    if (line.size() > kMaxConfigLine) {
      line.resize(kMaxConfigLine);
    }
  }
  config.bbs_type = std::string(trim_blanks(lines[0]));
  config.drop_path = std::string(trim_blanks(lines[1]));
  config.bbs_name = lines[2];
  config.sysop_name = lines[3];
  config.locked_speed = leading_number(lines[4]);
  return true;
}

// Only the keyword given is raised to upper case, so the table's entries have to be upper case to
// match. On false, type is left unset.
bool drop_file_type_from_keyword(std::string_view keyword, DropFileType& type) {
  std::string upper(keyword);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  for (const DropFileTypeName& entry : kDropFileTypes) {
    if (upper == entry.keyword) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

const char* drop_file_name(DropFileType type) {
  for (const DropFileTypeName& entry : kDropFileTypes) {
    if (entry.type == type) {
      return entry.file;
    }
  }
  return "";
}

// Makes a path that a file name can be appended to directly: "C:\BBS" becomes "C:/BBS/".
std::string normalize_drop_path(std::string_view path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '\\', '/');
  if (normal.empty() || normal.back() != '/') {
    normal.push_back('/');
  }
  return normal;
}

// Accepts a bare number or one behind "COM" in any case, so "2" and "com2" both give 2.
int port_number(std::string_view line) {
  std::string_view text = trim_blanks(line);
  if (text.size() >= 3 && (text[0] == 'C' || text[0] == 'c') &&
      (text[1] == 'O' || text[1] == 'o') && (text[2] == 'M' || text[2] == 'm')) {
    text.remove_prefix(3);
  }
  return leading_number(text);
}

bool read_text_drop_file(DropFileType type, const std::vector<std::string>& lines,
                         DropFileData& data, bool& bad_comm_type) {
  bad_comm_type = false;
  // This check is what keeps the unchecked lines[number - 1] below within bounds.
  if (static_cast<int>(lines.size()) < last_line_read(type)) {
    return false;
  }
  // Line numbers as BBS software documents them, counted from 1.
  auto line = [&lines](int number) -> const std::string& { return lines[number - 1]; };
  auto number = [&line](int n) { return leading_number(line(n)); };
  // Filled apart from data, so a refusal further down leaves the caller's record untouched. Fields
  // a type does not carry keep their DropFileData defaults.
  DropFileData read;
  switch (type) {
    case DropFileType::gap:
      read.com_port = port_number(line(1));
      read.connect_speed = read.com_port == 0 ? 0 : number(2);
      read.node = number(4);
      read.name = clean_text(line(10));
      read.location = clean_text(line(11));
      read.phone = clean_text(line(12));
      read.security_level = number(15);
      read.minutes_allowed = number(19);
      read.ansi = line_is(line(20), "GR");
      read.alias = clean_text(line(36));
      break;
    case DropFileType::rbbs:
      read.com_port = port_number(line(4));
      read.connect_speed = number(5);
      // First and last name stand on separate lines; if the last name is empty, clean_text trims
      // the joining blank.
      read.name = clean_text(line(7) + " " + line(8));
      read.location = clean_text(line(9));
      read.ansi = line_is(line(10), "1");
      read.security_level = number(11);
      read.minutes_allowed = number(12);
      break;
    case DropFileType::wc: {
      read.name = clean_text(line(1));
      static constexpr int32_t kSpeeds[] = {2400, 300, 1200, 9600, 19200, 0};
      const int32_t code = number(2);
      // The line holds a code, not a speed: 1 gives 300 and 4 gives 19200. A code outside 0 to 5
      // gives 0 rather than indexing past the table.
      read.connect_speed = code >= 0 && code <= 5 ? kSpeeds[code] : 0;
      read.location = clean_text(line(3));
      read.security_level = number(4);
      read.minutes_allowed = number(5);
      read.ansi = line_is(line(6), "COLOR");
      read.phone = clean_text(line(17));
      read.com_port = port_number(line(29));
      read.error_correcting = line_is(line(33), "MNP/ARQ Connection");
      read.node = number(35);
      break;
    }
    case DropFileType::sf:
      read.name = clean_text(line(2));
      read.connect_speed = number(5);
      read.com_port = number(6);
      read.minutes_allowed = number(7);
      read.ansi = line_is(line(10), "TRUE");
      read.security_level = number(11);
      read.error_correcting = line_is(line(21), "TRUE");
      read.node = number(24);
      break;
    // Division truncates toward zero, so 59 is taken off negative seconds to round them down: 119
    // gives 1, and -1 gives -60 / 60 = -1. The 64-bit type keeps that subtraction from
    // overflowing.
    case DropFileType::wwiv:
      read.alias = clean_text(line(2));
      read.name = clean_text(line(3));
      read.security_level = number(11);
      read.ansi = line_is(line(14), "1");
      // Seconds left; whole minutes, rounded down.
      read.minutes_allowed =
          static_cast<int>((static_cast<int64_t>(number(16)) - (number(16) < 0 ? 59 : 0)) / 60);
      read.connect_speed = number(20);
      read.com_port = number(21);
      break;
    case DropFileType::tribbs:
      read.name = clean_text(line(2));
      read.security_level = number(4);
      read.ansi = line_is(line(6), "Y");
      read.minutes_allowed = number(7);
      read.phone = clean_text(line(8));
      read.node = number(11);
      read.com_port = number(12);
      read.connect_speed = number(13);
      read.error_correcting = line_is(line(16), "Y");
      read.alias = clean_text(line(19));
      break;
    case DropFileType::door32: {
      const int32_t comm = number(1);
      // Checked before the cast so that comm_type only takes a value from 0 to 2. The flag lets
      // the caller tell this refusal from a file with too few lines.
      if (comm < 0 || comm > 2) {
        bad_comm_type = true;
        return false;
      }
      read.comm_type = static_cast<CommType>(comm);
      read.line_handle = number(2);
      read.connect_speed = number(3);
      read.name = clean_text(line(6));
      read.alias = clean_text(line(7));
      read.security_level = number(8);
      read.minutes_allowed = number(9);
      read.ansi = number(10) >= 1;  // ANSI, Avatar, RIP and better all take ANSI
      read.node = number(11);
      if (read.comm_type == CommType::local) {
        read.connect_speed = 0;
        read.line_handle = -1;
      } else {
        // A descriptor, not a port; dropfile.dat still says "not local".
        read.com_port = 1;
        if (read.connect_speed <= 0) {
          // Some BBS software writes 0 for a telnet caller, but 0 means a
          // local logon to the programs.
          read.connect_speed = 38400;
        }
      }
      break;
    }
    // With 0 lines required, this type always passes the count check and is refused here.
    case DropFileType::pcb:
      return false;
  }
  // Several types carry no alias and others may leave it blank; after this step a caller with a
  // name also has an alias.
  if (read.alias.empty()) {
    read.alias = read.name;
  }
  data = read;
  return true;
}

// No sizes are passed, so the buffers must be full records: offsets up to 125 are read in
// pcboard_sys and up to 107 in users.
void read_pcboard_drop_file(const uint8_t* pcboard_sys, const uint8_t* users, DropFileData& data) {
  DropFileData read;
  read.ansi = pcboard_sys[11] == 'Y';
  read.connect_speed = leading_number(trim_blanks(bytes_text(pcboard_sys, 18, 22)));
  read.name = clean_text(bytes_text(pcboard_sys, 84, 108));
  read.alias = read.name;
  // Two bytes, low one first: 44 and 1 give 44 + 256 = 300 minutes.
  read.minutes_allowed = pcboard_sys[109] | pcboard_sys[110] << 8;
  read.node = pcboard_sys[111];
  const uint8_t port = pcboard_sys[125];
  // The port is stored as a digit character, so '2' gives 2; any other byte counts as port 0.
  read.com_port = port >= '0' && port <= '9' ? port - '0' : 0;
  read.security_level = users[107];
  read.location = clean_text(bytes_text(users, 25, 48));
  read.phone = clean_text(bytes_text(users, 61, 73));
  data = read;
}
