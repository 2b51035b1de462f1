#include "records/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "records/locked_file.h"

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl-Z

std::string with_crlf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') {
      converted.push_back('\r');
    }
    converted.push_back(c);
  }
  return converted;
}

// How often an append follows a file that was replaced under it before it
// gives up; each replacement is a rare event (the day's rotation).
constexpr int kReplacedFileRetries = 10;

// Opens and locks `name` for a writer, making sure the lock is on the file
// that the name still gives once the lock is had.
RecordStatus open_named_file(LockedFile& file, const std::string& name, int flags) {
  for (int i = 0; i < kReplacedFileRetries; ++i) {
    const RecordStatus opened = file.open(name, flags, LockMode::exclusive);
    if (opened != RecordStatus::ok || file.still_named(name)) {
      return opened;
    }
    file.close();
  }
  return RecordStatus::busy;
}

// Makes `second_name` name the file that `name` names, replacing whatever
// it named, while `name` keeps it too: a hard link under a name of this
// process, renamed over `second_name`. A file system without hard links gets
// the file renamed instead, and `name` is missing until it is made anew.
RecordStatus give_second_name(const std::string& name, const std::string& second_name) {
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) {
    host[0] = '\0';
  }
  host[sizeof host - 1] = '\0';
  const std::string link_name =
      second_name + "." + std::string(host) + "." + std::to_string(getpid()) + ".link";
  ::unlink(link_name.c_str());  // left by a crashed process of this machine with our id
  if (::link(name.c_str(), link_name.c_str()) != 0) {
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
      return errno == EACCES || errno == EROFS ? RecordStatus::denied : RecordStatus::io_error;
    }
    return ::rename(name.c_str(), second_name.c_str()) == 0 ? RecordStatus::ok
                                                            : RecordStatus::io_error;
  }
  const bool renamed = ::rename(link_name.c_str(), second_name.c_str()) == 0;
  // When `second_name` named this very file already (a rotation done again
  // after it was cut off), the rename leaves both names; the link goes.
  ::unlink(link_name.c_str());
  return renamed ? RecordStatus::ok : RecordStatus::io_error;
}

RecordStatus read_locked_text(const LockedFile& file, std::string& contents) {
  std::string raw;
  const RecordStatus read = file.read_all(raw, kMostTextFileBytes);
  if (read != RecordStatus::ok) {
    return read;
  }
  std::string text;
  text.reserve(raw.size());
  for (char c : raw) {
    if (c == kEndOfText) {
      break;
    }
    if (c != '\r') {
      text.push_back(c);
    }
  }
  contents = std::move(text);
  return RecordStatus::ok;
}

}  // namespace

RecordStatus read_text_file(const std::string& name, std::string& contents) {
  LockedFile file;
  const RecordStatus opened = file.open(name, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  return read_locked_text(file, contents);
}

namespace {

// A modification time this close to the moment of reading may be shared by
// a change right after the read (file systems keep coarse times).
constexpr int64_t kQuietNanoseconds = 2'000'000'000;

struct KeptText {
  std::string name;
  FileStamp stamp;
  std::shared_ptr<const std::string> text;
};

thread_local std::vector<KeptText> kept_texts;

int64_t now_nanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

RecordStatus read_kept_text_file(const std::string& name,
                                 std::shared_ptr<const std::string>& contents) {
  auto kept = std::find_if(kept_texts.begin(), kept_texts.end(),
                           [&](const KeptText& text) { return text.name == name; });
  if (kept != kept_texts.end()) {
    FileStamp now;
    if (stamp_of(name, now) == RecordStatus::ok && now == kept->stamp) {
      contents = kept->text;
      return RecordStatus::ok;
    }
    kept_texts.erase(kept);
  }
  LockedFile file;
  RecordStatus status = file.open(name, O_RDONLY, LockMode::shared);
  if (status != RecordStatus::ok) {
    return status;
  }
  std::string text;
  status = read_locked_text(file, text);
  if (status != RecordStatus::ok) {
    return status;
  }
  auto shared = std::make_shared<const std::string>(std::move(text));
  FileStamp stamp;
  if (file.stamp(stamp) == RecordStatus::ok &&
      stamp.modified_ns < now_nanoseconds() - kQuietNanoseconds) {
    kept_texts.push_back({name, stamp, shared});
  }
  contents = std::move(shared);
  return RecordStatus::ok;
}

bool TextLineReader::read_line(int size, std::string& line) {
  // fgets with room for no character would return an empty line forever; it
  // is taken as the end instead.
  if (size < 2 || at_end()) {
    return false;
  }
  const size_t room = static_cast<size_t>(size - 1);
  size_t end = position_;
  while (end < contents_.size() && end - position_ < room) {
    if (contents_[end++] == '\n') {
      break;
    }
  }
  line.assign(contents_, position_, end - position_);
  position_ = end;
  return true;
}

RecordStatus append_text_file(const std::string& name, std::string_view text, bool create) {
  return append_text_file(name, text, create, nullptr);
}

RecordStatus append_text_file(const std::string& name, std::string_view text, bool create,
                              const AppendAdmission& admit) {
  LockedFile file;
  const int flags = O_WRONLY | O_APPEND | (create ? O_CREAT : 0);
  const RecordStatus opened = open_named_file(file, name, flags);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  if (admit) {
    int64_t size = 0;
    RecordStatus status = file.size(size);
    if (status == RecordStatus::ok) {
      status = admit(size);
    }
    if (status != RecordStatus::ok) {
      if (create && size == 0) {
        ::unlink(name.c_str());  // still ours: we hold the lock on what the name gives
      }
      return status;
    }
  }
  const std::string bytes = with_crlf(text);
  return file.append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

RecordStatus remove_text_file(const std::string& name) {
  LockedFile file;
  const RecordStatus opened = open_named_file(file, name, O_WRONLY);
  if (opened == RecordStatus::missing) {
    return RecordStatus::ok;
  }
  if (opened == RecordStatus::ok || opened == RecordStatus::denied) {
    // A file we may not write to may still be removed from a directory we
    // may write to.
    if (::unlink(name.c_str()) == 0 || errno == ENOENT) {
      return RecordStatus::ok;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS ? RecordStatus::denied
                                                               : RecordStatus::io_error;
  }
  return opened;
}

RecordStatus rewrite_text_file(const std::string& name, std::string_view text) {
  const std::string bytes = with_crlf(text);
  return replace_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

RecordStatus rotate_text_file(const std::string& name, const std::string& previous_name,
                              std::string_view fresh_text) {
  LockedFile file;
  RecordStatus status = open_named_file(file, name, O_RDWR);
  if (status != RecordStatus::ok) {
    return status;
  }
  status = give_second_name(name, previous_name);
  if (status == RecordStatus::ok) {
    // What the day's news held went on under `previous_name`; a fresh file
    // that a crash left empty loses only its heading.
    const std::string bytes = with_crlf(fresh_text);
    status = replace_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                          NewContents::left_to_kernel);
  }
  return status;
}

bool file_exists(const std::string& name) {
  struct stat status;
  return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
