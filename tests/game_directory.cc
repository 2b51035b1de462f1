/*
 * Builds throwaway game directories for tests and gives access to the files inside them. create()
 * makes the temporary directory and has run_to_end run the new-game script on it; the accessors
 * then join a bare name to path_ and read or write whole files. The pilot and config methods put
 * the record codec on top of that, so changing one pilot means reading, patching and rewriting
 * players.dat. path_ stays empty until create_empty() succeeds, and the destructor removes the
 * directory it names.
 */
#include "tests/game_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "records/record_codec.h"

namespace session {

std::string voidrake_path() {
  return VOIDRAKE_PROGRAM;
}

std::string vredit_path() {
  return VREDIT_PROGRAM;
}

std::string oddsnap_path() {
  return ODDSNAP_PROGRAM;
}

std::string oddsetup_path() {
  return ODDSETUP_PROGRAM;
}

std::string source_dir() {
  return VOIDRAKE_SOURCE_DIR;
}

namespace {

std::string temporary_root() {
  const char* tmpdir = std::getenv("TMPDIR");
  return (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
}

bool read_whole_file(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bytes.clear();
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // A read of 0 is end of file and gives true; an error gives false, with bytes holding
      // whatever was read before it.
      ok = got == 0;
      break;
    }
  }
  close(fd);
  return ok;
}

bool write_whole_file(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may accept less than it is offered: if it takes 4 of 10 bytes, the next call starts at
    // byte 4 and offers 6.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  // Some file systems report a failed write at close, so its result counts too.
  return close(fd) == 0;
}

}  // namespace

// Runs a command to its end with its output collected; the exit status as
// waitpid gives it, or -1 when it could not be started.
int run_to_end(const std::vector<std::string>& command, std::string& output) {
  // Text already in output stays in front of what the command prints, but a failed pipe or fork
  // replaces it with the error text.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    output = std::strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    output = std::strerror(errno);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    const std::string message = "cannot run " + command[0] + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice. The caller sees a normal exit with code 127 here, not -1.
    _exit(127);
  }
  // The parent must drop its own write end, or the loop below would never see end of file. Reading
  // comes before waitpid because a command that fills the pipe blocks until someone reads it.
  close(pipe_ends[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// ---------------------------------------------------------------------------
// GameDirectory

GameDirectory::~GameDirectory() {
  if (path_.empty()) {
    return;
  }
  const char* keep = std::getenv("VOIDRAKE_KEEP_SESSION_DIRS");
  if (keep != nullptr && *keep != '\0' && *keep != '0') {
    std::fprintf(stderr, "session: kept game directory %s\n", path_.c_str());
    return;
  }
  // The error_code overload keeps a file system error from being thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The low byte comes first: FE FF gives 0xFFFE, which is -2. at() throws std::out_of_range when
// the field runs past the end.
int16_t le16(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(offset)) |
                              static_cast<uint8_t>(bytes.at(offset + 1)) << 8);
}

int32_t le32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    // The cast through uint8_t stops a byte of 0x80 or more from being sign-extended into the
    // higher bytes.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(offset + i))) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

std::string on_disk(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') {
      bytes += '\r';
    }
    bytes += c;
  }
  return bytes;
}

std::string without_entries(std::string text, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    // The search restarts at the front because an erasure can join a new match: taking "ab" out of
    // "aabb" leaves "ab", which goes too.
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry)) {
      text.erase(at, entry.size());
    }
  }
  return text;
}

bool GameDirectory::create_empty() {
  std::string pattern = temporary_root() + "/voidrake-session-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ =
        "cannot make a temporary directory under " + temporary_root() + ": " + std::strerror(errno);
    return false;
  }
  path_ = pattern;
  return true;
}

bool GameDirectory::create() {
  if (!create_empty()) {
    return false;
  }
  std::string output;
  const int status = run_to_end({source_dir() + "/scripts/new-game", path_, vredit_path()}, output);
  // -1 is tested first because it is not a wait status to take apart. A script ended by a signal
  // fails as well as one with a nonzero exit code. path_ stays set, so the destructor still
  // handles the half-made directory.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error_ = "scripts/new-game failed in " + path_ + ":\n" + output;
    return false;
  }
  return true;
}

std::string GameDirectory::file_path(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

bool GameDirectory::has_file(std::string_view name) const {
  struct stat info;
  return stat(file_path(name).c_str(), &info) == 0;
}

std::string GameDirectory::read_file(std::string_view name) const {
  std::string bytes;
  if (!read_whole_file(file_path(name), bytes)) {
    return "";
  }
  return bytes;
}

bool GameDirectory::write_file(std::string_view name, std::string_view bytes) const {
  return write_whole_file(file_path(name), bytes);
}

bool GameDirectory::remove_file(std::string_view name) const {
  return unlink(file_path(name).c_str()) == 0;
}

bool GameDirectory::make_directory(std::string_view name) const {
  return mkdir(file_path(name).c_str(), 0755) == 0;
}

std::map<std::string, std::string> GameDirectory::snapshot() const {
  std::map<std::string, std::string> files;
  DIR* directory = opendir(path_.c_str());
  if (directory == nullptr) {
    return files;
  }
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    // The sysop's log grows with every call; the game's own files are what
    // a snapshot compares.
    if (name.starts_with("voidrake.log")) {
      continue;
    }
    struct stat info;
    if (stat(file_path(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files[name] = read_file(name);
    }
  }
  closedir(directory);
  return files;
}

std::optional<PlayerRecord> GameDirectory::read_pilot(int slot) const {
  const std::string bytes = read_file("players.dat");
  const size_t offset = static_cast<size_t>(slot) * kPlayerRecordSize;
  // Slots lie back to back from byte 0: slot 2 starts at 2 * kPlayerRecordSize, and the file must
  // hold at least 3 * kPlayerRecordSize bytes. A missing file reads as empty and so gives nothing.
  if (slot < 0 || bytes.size() < offset + kPlayerRecordSize) {
    return std::nullopt;
  }
  PlayerBytes record;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), kPlayerRecordSize,
              record.begin());
  return decode_player(record);
}

bool GameDirectory::write_pilot(int slot, const PlayerRecord& record) const {
  if (slot < 0) {
    return false;
  }
  std::string bytes = read_file("players.dat");
  const size_t offset = static_cast<size_t>(slot) * kPlayerRecordSize;
  // The gap is filled with zero bytes: writing slot 3 to a file that ends after slot 1 leaves slot
  // 2 all zero. A longer file keeps its length and its later slots.
  if (bytes.size() < offset + kPlayerRecordSize) {
    bytes.resize(offset + kPlayerRecordSize, '\0');
  }
  const PlayerBytes encoded = encode_player(record);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return write_file("players.dat", bytes);
}

std::optional<GameConfig> GameDirectory::read_config() const {
  const std::string bytes = read_file("vrcfg.dat");
  if (bytes.size() < static_cast<size_t>(kGameConfigSize)) {
    return std::nullopt;
  }
  GameConfigBytes record;
  std::copy_n(bytes.begin(), kGameConfigSize, record.begin());
  return decode_config(record);
}

bool GameDirectory::write_config(const GameConfig& config) const {
  const GameConfigBytes encoded = encode_config(config);
  return write_file(
      "vrcfg.dat", std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

}  // namespace session
