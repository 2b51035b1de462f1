#include "door/start_up.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "door/key_wait.h"
#include "door/kit_state.h"
#include "door/line.h"
#include "door/output.h"
#include "door/sysop_keys.h"
#include "records/locked_file.h"
#include "records/sysop_log.h"
#include "records/text_files.h"

namespace door_internal {

namespace {

constexpr int kLocalNameSize = 36;
constexpr int kLocalRows = 23;  // rows 24 and 25 hold the status line

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// A start-up error: the message on standard error (the local console), exit
// code 1. Nothing has reached the caller yet.
[[noreturn]] __attribute__((format(printf, 1, 2))) void init_error(const char* format, ...) {
  char message[1024];
  va_list values;
  va_start(values, format);
  std::vsnprintf(message, sizeof message, format, values);
  va_end(values);
  const std::string text =
      locale_is_utf8() ? cp437_to_utf8(message) : cp437_for_8bit_terminal(message);
  write_all_raw(STDERR_FILENO, text.data(), text.size());
  // Under a BBS standard error may reach nobody: the sysop's log keeps it,
  // its line ends as blanks, without the marker glyph and the bells.
  std::string line;
  for (const char c : std::string_view(message)) {
    const bool blank = c == '\r' || c == '\n' || c == ' ';
    if (blank && !line.empty() && line.back() != ' ') {
      line.push_back(' ');
    } else if (!blank && c > 0x20 && c < 0x7f) {
      line.push_back(c);
    }
  }
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  sysop_log(LogKind::trouble, "door start-up refused: " + line);
  std::exit(1);
}

namespace {

// A socket of packets (datagrams, sequenced packets) hands one packet to a
// read: a short read says nothing of what else waits.
bool line_gives_bytes(int fd) {
  struct stat line;
  if (fstat(fd, &line) != 0) {
    return false;
  }
  if (!S_ISSOCK(line.st_mode)) {
    return true;
  }
  int type = 0;
  socklen_t size = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
}

}  // namespace

void open_line(int in_fd, int out_fd, bool console, bool telnet) {
  kit.in_fd = in_fd;
  kit.out_fd = out_fd;
  kit.console = console;
  kit.telnet = telnet;
  struct stat line;
  kit.socket = fstat(out_fd, &line) == 0 && S_ISSOCK(line.st_mode);
  kit.line_gives_bytes = line_gives_bytes(in_fd);
  kit.utf8 = console && locale_is_utf8();
  kit.start_milliseconds = now_milliseconds();
  kit.line_open = true;
  install_signal_handlers();
  std::atexit(exit_step);
  enter_raw_mode();
  offer_telnet_options();
}

// The directory entry whose name matches `name` in any letter case; an
// exact match wins. Empty when there is none.
std::string find_any_case(const std::string& directory, const char* name) {
  struct stat exact;
  if (file_exists(directory + name) ||
      (::stat((directory + name).c_str(), &exact) != 0 && (errno == EACCES || errno == EPERM))) {
    // Found, or a directory on the way may not be searched: the open says
    // which.
    return directory + name;
  }
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) {
    return std::string();
  }
  std::string found;
  while (const struct dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      found = directory + entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

void read_binary(const std::string& path, const std::string& shown, size_t size,
                 std::vector<uint8_t>& bytes) {
  LockedFile file;
  const RecordStatus opened = file.open(path, O_RDONLY, LockMode::shared);
  if (opened == RecordStatus::denied) {
    init_error("\376 ERROR: No permission to read %s!\a\a\n", shown.c_str());
  }
  if (opened != RecordStatus::ok) {
    init_error("\376 ERROR opening file: %s!\a\a\n", shown.c_str());
  }
  bytes.assign(size, 0);
  if (file.read_at(0, bytes.data(), size) != RecordStatus::ok) {
    init_error("\376 Error reading file: %s!\n\a\a", shown.c_str());
  }
}

// The caller's name is the key to his pilot: a drop file without one would
// let every such caller play the same pilot.
void refuse_nameless_caller(const DropFileData& data, const std::string& shown) {
  if (data.name.empty()) {
    init_error("\376 ERROR: No caller name in %s!\a\a\n", shown.c_str());
  }
}

void read_drop_file(DropFileType type, const std::string& drop_path, DropFileData& data) {
  const char* name = drop_file_name(type);
  const std::string shown = drop_path + name;
  const std::string path = find_any_case(drop_path, name);
  if (path.empty()) {
    init_error("\376 ERROR: %s not found!\a\a\n", shown.c_str());
  }
  if (type == DropFileType::pcb) {
    std::vector<uint8_t> pcboard;
    read_binary(path, shown, kPcboardSysSize, pcboard);
    const std::string users_shown = drop_path + "USERS";
    const std::string users_path = find_any_case(drop_path, "USERS");
    if (users_path.empty()) {
      init_error("\376 ERROR: %s not found!\a\a\n", users_shown.c_str());
    }
    std::vector<uint8_t> users;
    read_binary(users_path, users_shown, kPcboardUsersSize, users);
    read_pcboard_drop_file(pcboard.data(), users.data(), data);
    refuse_nameless_caller(data, shown);
    return;
  }
  std::string contents;
  const RecordStatus opened = read_text_file(path, contents);
  if (opened == RecordStatus::denied) {
    init_error("\376 ERROR: No permission to read %s!\a\a\n", shown.c_str());
  }
  if (opened == RecordStatus::too_large) {
    init_error("\376 ERROR: %s is too large to be a drop file!\a\a\n", shown.c_str());
  }
  if (opened != RecordStatus::ok) {
    // Also a directory, a FIFO or a device in the drop file's place.
    init_error("\376 ERROR opening file: %s!\a\a\n", shown.c_str());
  }
  bool bad_comm_type = false;
  if (!read_text_drop_file(type, split_lines(contents), data, bad_comm_type)) {
    if (bad_comm_type) {
      init_error("\376 ERROR: Invalid comm type in %s!\a\a\n", shown.c_str());
    }
    init_error("\376 Error reading file: %s!\n\a\a", shown.c_str());
  }
  refuse_nameless_caller(data, shown);
}

std::string absolute_path(const char* path) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved) != nullptr) {
    return resolved;
  }
  char here[PATH_MAX];
  if (path[0] != '/' && getcwd(here, sizeof here) != nullptr) {
    return std::string(here) + "/" + path;
  }
  return path;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

DoorConfig read_door_config(int argc, char** argv) {
  if (argc < 2) {
    init_error("\376 ERROR: Config file name not specified on command line!\a\a\n");
  }
  const std::string config_shown = upper_case(argv[1]);
  std::string contents;
  const RecordStatus opened = read_text_file(argv[1], contents);
  if (opened == RecordStatus::missing || opened == RecordStatus::not_regular) {
    init_error("\376 ERROR: Unable to open file: %s!\a\a\n", config_shown.c_str());
  }
  if (opened == RecordStatus::denied) {
    init_error("\376 ERROR: No permission to read %s!\a\a\n", config_shown.c_str());
  }
  if (opened == RecordStatus::too_large) {
    init_error("\376 ERROR: %s is too large to be a door configuration file!\a\a\n",
               config_shown.c_str());
  }
  DoorConfig config;
  if (opened != RecordStatus::ok || !parse_door_config(contents, config)) {
    init_error("\376 Error reading file: %s!\n\a\a", config_shown.c_str());
  }
  kit.config_path = absolute_path(argv[1]);
  kit.caller.bbs_name = config.bbs_name;
  kit.caller.sysop_name = config.sysop_name;
  kit.caller.locked_speed = config.locked_speed;
  kit.caller.fossil = false;  // no FOSSIL driver on this platform
  kit.caller.irq = 0;
  kit.caller.node = 1;
  return config;
}

void log_on_locally() {
  kit.caller.local = true;
  kit.caller.ansi = true;
  kit.caller.security_level = 0;
  kit.caller.minutes_allowed = 60;
  kit.caller.connect_speed = 0;
  kit.caller.com_port = 0;
  open_line(STDIN_FILENO, STDOUT_FILENO, true, false);
  put_text("\376 Local Logon\n");
  // A door started by another door for the same caller may know the name
  // already (it set door_user_name before door_init); nobody is asked twice.
  std::string name = trimmed(kit.caller.user_name);
  while (name.empty()) {
    put_text("\376 Please enter your name: ");
    name = trimmed(read_line(kLocalNameSize));
  }
  kit.caller.user_name = name;
  kit.caller.user_alias = name;
}

void log_on_from_drop_file(const DoorConfig& config, const char* irq_argument) {
  DropFileType type;
  if (!drop_file_type_from_keyword(config.bbs_type, type)) {
    init_error("\376 Invalid BBS type %s!\a\a\n", upper_case(config.bbs_type).c_str());
  }
  DropFileData data;
  read_drop_file(type, normalize_drop_path(config.drop_path), data);
  if (irq_argument != nullptr) {
    const std::string irq = irq_argument;
    const bool digits =
        !irq.empty() && irq.size() <= 2 && irq.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::atoi(irq.c_str()) > 15) {
      init_error("\376 ERROR: Invalid Nonstandard IRQ!\a\a\n");
    }
    kit.caller.irq = std::atoi(irq.c_str());
  }
  kit.caller.user_name = data.name;
  kit.caller.user_alias = data.alias;
  kit.caller.ansi = data.ansi;
  kit.caller.security_level = data.security_level;
  kit.caller.minutes_allowed = data.minutes_allowed;
  kit.caller.connect_speed = data.connect_speed;
  kit.caller.com_port = data.com_port;
  kit.caller.node = data.node;
  kit.caller.location = data.location;
  kit.caller.phone = data.phone;
  kit.caller.error_correcting = data.error_correcting;
  kit.caller.local = kit.caller.connect_speed == 0;
  if (type == DropFileType::door32 && data.comm_type != CommType::local) {
    if (data.line_handle < 0 || fcntl(data.line_handle, F_GETFD) < 0) {
      init_error("\376 ERROR: Line handle %d of %s is not open!\a\a\n", data.line_handle,
                 (normalize_drop_path(config.drop_path) + drop_file_name(type)).c_str());
    }
    open_line(data.line_handle, data.line_handle, false, data.comm_type == CommType::telnet);
  } else {
    open_line(STDIN_FILENO, STDOUT_FILENO, kit.caller.local, false);
  }
}

void begin_call() {
  kit.start_milliseconds = now_milliseconds();
  kit.status_shown = kit.console && isatty(kit.out_fd);
  kit.screen = ScreenModel(kit.status_shown ? kLocalRows : ScreenModel::kRows);
  if (kit.status_shown) {
    emit_local("\033[1;23r");  // the status line stays put below the scrolling rows
  }
  emit_local("\033[0m\033[2J\033[H");
  kit.initialised = true;
  draw_status_line();
  // The local screen's set-up, like a remote caller's telnet offer, goes out
  // with the first screen, in the same write.
}

}  // namespace door_internal
