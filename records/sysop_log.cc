#include "records/sysop_log.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "records/locked_file.h"

namespace {

// Until the program names itself (a start-up that fails early), the name it
// was started by.
std::string origin_program = program_invocation_short_name;
int origin_node = 0;

constexpr size_t kLongestText = 400;

// True when standard error is the stream JOURNAL_STREAM ("device:inode")
// names; a child of a service inherits the variable with a stderr of its
// own, which then does not match.
bool stderr_is_journal() {
  const char* stream = getenv("JOURNAL_STREAM");
  if (stream == nullptr) {
    return false;
  }
  unsigned long long device = 0;
  unsigned long long inode = 0;
  if (sscanf(stream, "%llu:%llu", &device, &inode) != 2) {
    return false;
  }
  struct stat error_stream;
  if (fstat(STDERR_FILENO, &error_stream) != 0) {
    return false;
  }
  return static_cast<unsigned long long>(error_stream.st_dev) == device &&
         static_cast<unsigned long long>(error_stream.st_ino) == inode;
}

std::string line_head() {
  return origin_program + " node " + std::to_string(origin_node) + ": ";
}

void write_whole(int fd, const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    done += static_cast<size_t>(written);
  }
}

void to_system_log(LogKind kind, const std::string& text) {
  openlog(origin_program.c_str(), LOG_PID, LOG_USER);
  syslog(kind == LogKind::trouble ? LOG_WARNING : LOG_INFO, "%s", (line_head() + text).c_str());
  closelog();
}

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts = {};
  char stamp[32] = "";
  if (localtime_r(&now, &parts) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &parts);
  }
  return stamp;
}

// Opens `path` for one append, locked, rotating it first when it has grown
// to its limit. A node that waited for the lock while another renamed the
// file opens the new one.
RecordStatus open_for_append(const std::string& path, LockedFile& file) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    RecordStatus status = file.open(path, O_WRONLY | O_APPEND | O_CREAT, LockMode::exclusive);
    if (status != RecordStatus::ok) {
      return status;
    }
    if (!file.still_named(path)) {
      file.close();
      continue;
    }
    int64_t bytes = 0;
    status = file.size(bytes);
    if (status != RecordStatus::ok) {
      return status;
    }
    if (bytes < kSysopLogRotateBytes) {
      return RecordStatus::ok;
    }
    // Renamed under the lock; the next open by this name makes a new file.
    if (::rename(path.c_str(), (path + ".1").c_str()) != 0) {
      return RecordStatus::ok;  // the old file goes on growing rather than lose lines
    }
    file.close();
  }
  return RecordStatus::busy;
}

}  // namespace

void set_sysop_log_origin(std::string program, int node) {
  origin_program = log_safe(program);
  origin_node = node;
}

std::string log_safe(std::string_view text) {
  std::string safe;
  safe.reserve(std::min(text.size(), kLongestText));
  for (const char c : text.substr(0, kLongestText)) {
    safe.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  }
  return safe;
}

void sysop_log(LogKind kind, std::string_view text) {
  const std::string safe = log_safe(text);
  const char* setting = getenv("VOIDRAKE_LOG");
  const bool journal = setting != nullptr && *setting != '\0'
                           ? std::string_view(setting) == "journal"
                           : stderr_is_journal();
  if (journal) {
    // Priorities as syslog numbers them: 6 informational, 4 warning.
    write_whole(STDERR_FILENO,
                std::string(kind == LogKind::trouble ? "<4>" : "<6>") + line_head() + safe + "\n");
    return;
  }
  const std::string path = setting != nullptr && *setting != '\0' ? setting : kSysopLogFile;
  const std::string line = local_time_stamp() + line_head() + safe + "\n";
  LockedFile file;
  RecordStatus status = open_for_append(path, file);
  if (status == RecordStatus::ok) {
    status = file.append(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  }
  if (status != RecordStatus::ok) {
    to_system_log(kind, safe);
  }
}
