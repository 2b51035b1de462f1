#include "records/locked_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

int lock_wait_ms = 5000;

// Between two tries at a lock another node holds: another node's record
// write takes some microseconds, so the first pause is about as long, and
// each one after it twice the last, up to a millisecond; a lock held for
// longer (a whole roster pass) is then tried a thousand times a second.
constexpr auto kFirstLockRetryPause = std::chrono::microseconds(20);
constexpr auto kLongestLockRetryPause = std::chrono::microseconds(1000);

bool try_lock(int fd, LockMode mode, int64_t start, int64_t length, int& error) {
  struct flock lock = {};
  lock.l_type = mode == LockMode::shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);  // 0: to the end, however far the file grows
  lock.l_pid = 0;                           // required for open-file-description locks
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    return true;
  }
  error = errno;
  return false;
}

RecordStatus lock_with_wait(int fd, LockMode mode, int64_t start, int64_t length) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait_ms);
  auto pause =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(kFirstLockRetryPause);
  for (;;) {
    int error = 0;
    if (try_lock(fd, mode, start, length, error)) {
      return RecordStatus::ok;
    }
    if (error != EAGAIN && error != EACCES && error != EINTR) {
      return RecordStatus::io_error;  // e.g. a network file system without locking
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return RecordStatus::busy;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::steady_clock::duration>(pause * 2, kLongestLockRetryPause);
  }
}

RecordStatus write_fully(int fd, const uint8_t* data, size_t size, int64_t offset, bool at_end) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written =
        at_end ? ::write(fd, data + done, size - done)
               : ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return RecordStatus::io_error;
    }
    if (written == 0) {
      return RecordStatus::io_error;
    }
    done += static_cast<size_t>(written);
  }
  return RecordStatus::ok;
}

RecordStatus status_of_open_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return RecordStatus::missing;
    case EACCES:
    case EPERM:
    case EROFS:
      return RecordStatus::denied;
    case EISDIR:
    case ENXIO:  // a pipe without a reader, a device without its hardware
    case ENODEV:
      return RecordStatus::not_regular;
    default:
      return RecordStatus::io_error;
  }
}

}  // namespace

void set_lock_wait_milliseconds(int milliseconds) {
  lock_wait_ms = milliseconds < 0 ? 0 : milliseconds;
}

RecordStatus LockedFile::open(const std::string& name, int flags, LockMode mode, int64_t start,
                              int64_t length) {
  close();
  // Non-blocking, so a pipe put in a file's place cannot hold the open up;
  // only regular files are used.
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return status_of_open_error(errno);
  }
  struct stat opened;
  RecordStatus usable = RecordStatus::ok;
  if (fstat(fd, &opened) != 0) {
    usable = RecordStatus::io_error;
  } else if (!S_ISREG(opened.st_mode)) {
    usable = RecordStatus::not_regular;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    usable = RecordStatus::io_error;
  }
  if (usable != RecordStatus::ok) {
    ::close(fd);
    return usable;
  }
  const RecordStatus locked = lock_with_wait(fd, mode, start, length);
  if (locked != RecordStatus::ok) {
    ::close(fd);
    return locked;
  }
  fd_ = fd;
  return RecordStatus::ok;
}

RecordStatus LockedFile::lock_range(LockMode mode, int64_t start, int64_t length) {
  if (fd_ < 0 || start < 0 || length < 0) {
    return RecordStatus::io_error;
  }
  return lock_with_wait(fd_, mode, start, length);
}

void LockedFile::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool LockedFile::still_named(const std::string& name) const {
  struct stat open_file;
  struct stat named_file;
  return fd_ >= 0 && fstat(fd_, &open_file) == 0 && ::stat(name.c_str(), &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

RecordStatus LockedFile::size(int64_t& bytes) const {
  struct stat status;
  if (fd_ < 0 || fstat(fd_, &status) != 0) {
    return RecordStatus::io_error;
  }
  bytes = status.st_size;
  return RecordStatus::ok;
}

RecordStatus LockedFile::read_at(int64_t offset, uint8_t* data, size_t size) const {
  if (fd_ < 0 || offset < 0) {
    return RecordStatus::io_error;
  }
  // Read into a scratch buffer first so a short read leaves `data` alone.
  std::string scratch(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(fd_, scratch.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return RecordStatus::io_error;
    }
    if (got == 0) {
      return RecordStatus::short_file;
    }
    done += static_cast<size_t>(got);
  }
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<uint8_t>(scratch[i]);
  }
  return RecordStatus::ok;
}

RecordStatus LockedFile::read_all(std::string& contents, int64_t most_bytes) const {
  if (fd_ < 0) {
    return RecordStatus::io_error;
  }
  int64_t size = 0;
  if (this->size(size) != RecordStatus::ok) {
    return RecordStatus::io_error;
  }
  if (size > most_bytes) {
    return RecordStatus::too_large;
  }
  std::string text;
  char buffer[8192];
  int64_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return RecordStatus::io_error;
    }
    if (got == 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
    if (offset > most_bytes) {
      return RecordStatus::too_large;  // grew while we read
    }
  }
  contents = std::move(text);
  return RecordStatus::ok;
}

RecordStatus LockedFile::write_at(int64_t offset, const uint8_t* data, size_t size) const {
  if (fd_ < 0 || offset < 0) {
    return RecordStatus::io_error;
  }
  return write_fully(fd_, data, size, offset, false);
}

RecordStatus LockedFile::append(const uint8_t* data, size_t size) const {
  int64_t begin = 0;
  if (fd_ < 0 || this->size(begin) != RecordStatus::ok) {
    return RecordStatus::io_error;
  }
  const RecordStatus written = write_fully(fd_, data, size, 0, true);
  if (written != RecordStatus::ok) {
    // Shrinking takes no space, so this works on a full disk too.
    if (ftruncate(fd_, static_cast<off_t>(begin)) != 0) {
      return RecordStatus::io_error;
    }
  }
  return written;
}

RecordStatus LockedFile::truncate(int64_t size) const {
  if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    return RecordStatus::io_error;
  }
  return RecordStatus::ok;
}

RecordStatus replace_file(const std::string& name, const uint8_t* data, size_t size) {
  // A suffix keeps the new file in the same directory, so the rename never
  // crosses a file system. Host name and process id keep two nodes apart,
  // also when they run on several machines sharing the directory.
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) {
    host[0] = '\0';
  }
  host[sizeof host - 1] = '\0';
  const std::string temporary =
      name + "." + std::string(host) + "." + std::to_string(getpid()) + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crashed process of this machine that had our process id.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) {
    return status_of_open_error(errno);
  }
  struct stat old_file;
  if (::stat(name.c_str(), &old_file) == 0) {
    fchmod(fd, old_file.st_mode & 07777);
  }
  RecordStatus status = write_fully(fd, data, size, 0, false);
  if (status == RecordStatus::ok && fsync(fd) != 0) {
    status = RecordStatus::io_error;
  }
  if (::close(fd) != 0 && status == RecordStatus::ok) {
    status = RecordStatus::io_error;
  }
  if (status == RecordStatus::ok && ::rename(temporary.c_str(), name.c_str()) != 0) {
    status = RecordStatus::io_error;
  }
  if (status != RecordStatus::ok) {
    ::unlink(temporary.c_str());
  }
  return status;
}

RecordStatus write_unique_file(const std::string& prefix, const std::string& suffix,
                               const uint8_t* data, size_t size, std::string& name) {
  std::string pattern = prefix + "XXXXXX" + suffix;
  // The exclusive create, which NFSv4 keeps between machines too, is what
  // makes the name ours.
  const int fd = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    return status_of_open_error(errno);
  }
  // mkostemps makes the file private; give it the mode a plain create would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  RecordStatus status = write_fully(fd, data, size, 0, false);
  if (::close(fd) != 0 && status == RecordStatus::ok) {
    status = RecordStatus::io_error;
  }
  if (status != RecordStatus::ok) {
    ::unlink(pattern.c_str());
    return status;
  }
  name = pattern;
  return RecordStatus::ok;
}
