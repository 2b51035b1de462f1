// Every drop file type read from the same bytes, as a BBS (or someone with
// access to its drop path) may have written them. A file with too few lines
// is refused and changes nothing; an accepted one gives caller data whose
// names and places carry no control character to the game's records and other
// callers' screens. The same bytes also go in as PCBOARD.SYS and USERS.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "door/drop_files.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "drop_file_fuzzer: %s\n", what);
    std::abort();
  }
}

void require_clean(const std::string& text, const char* what) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    require(byte >= 32 && byte != 127, what);
  }
}

void require_clean_data(const DropFileData& data) {
  require_clean(data.name, "a control character in the caller's name");
  require_clean(data.alias, "a control character in the caller's alias");
  require_clean(data.location, "a control character in the caller's location");
  require_clean(data.phone, "a control character in the caller's phone");
  require(data.name.empty() || !data.alias.empty(), "a name but no alias");
}

std::string as_read(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] != '\r') {
      text.push_back(static_cast<char>(data[i]));
    }
  }
  return text;
}

void check_text_type(DropFileType type, const std::vector<std::string>& lines) {
  DropFileData data;
  data.name = "untouched";
  bool bad_comm_type = true;
  const bool read = read_text_drop_file(type, lines, data, bad_comm_type);
  const bool enough = static_cast<int>(lines.size()) >= last_line_read(type);
  if (!read) {
    require(data.name == "untouched", "a refused drop file changed the caller data");
    require(!enough || (type == DropFileType::door32 && bad_comm_type),
            "a drop file with every line refused");
    return;
  }
  require(enough, "a drop file with too few lines accepted");
  require(!bad_comm_type, "accepted with a bad comm type");
  require_clean_data(data);
  switch (type) {
    case DropFileType::gap:
      require(data.com_port != 0 || data.connect_speed == 0, "port 0 but a line speed");
      break;
    case DropFileType::wc:
      require(data.connect_speed == 0 || data.connect_speed == 300 || data.connect_speed == 1200 ||
                  data.connect_speed == 2400 || data.connect_speed == 9600 ||
                  data.connect_speed == 19200,
              "a speed code turned into a speed of its own");
      break;
    case DropFileType::door32:
      if (data.comm_type == CommType::local) {
        require(data.connect_speed == 0 && data.line_handle == -1, "a local DOOR32 with a line");
      } else {
        require(data.connect_speed > 0 && data.com_port != 0, "a DOOR32 line taken as local");
      }
      break;
    default:
      break;
  }
}

void check_pcboard(const uint8_t* data, size_t size) {
  // Blocks of exactly the record sizes, so AddressSanitizer stops a read past
  // either record.
  auto pcboard = std::make_unique<uint8_t[]>(kPcboardSysSize);
  auto users = std::make_unique<uint8_t[]>(kPcboardUsersSize);
  std::memset(pcboard.get(), 0, kPcboardSysSize);
  std::memset(users.get(), 0, kPcboardUsersSize);
  std::memcpy(pcboard.get(), data, std::min(size, kPcboardSysSize));
  if (size > kPcboardSysSize) {
    std::memcpy(users.get(), data + kPcboardSysSize,
                std::min(size - kPcboardSysSize, kPcboardUsersSize));
  }
  DropFileData caller;
  read_pcboard_drop_file(pcboard.get(), users.get(), caller);
  require_clean_data(caller);
  require(caller.minutes_allowed == (pcboard[109] | pcboard[110] << 8), "minutes misread");
  require(caller.com_port >= 0 && caller.com_port <= 9, "a port that is no digit");
  require(caller.ansi == (pcboard[11] == 'Y'), "ANSI misread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = split_lines(as_read(data, size));
  for (const DropFileTypeName& entry : kDropFileTypes) {
    if (entry.type != DropFileType::pcb) {
      check_text_type(entry.type, lines);
    }
  }
  check_pcboard(data, size);
  for (const std::string& line : lines) {
    const int32_t number = leading_number(line);
    require(number == leading_number(" " + line), "blanks before a number change it");
    port_number(line);
  }
  return 0;
}
