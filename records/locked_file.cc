#include "records/locked_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "records/data_file_names.h"

namespace {

int lock_wait_ms = 5000;

// A lock another node holds is waited for in the kernel (F_OFD_SETLKW),
// which hands it over the moment it is released. Trying again after a
// pause instead loses the lock to the nodes' record locks: with many nodes
// saving at every prompt some record is nearly always locked, and a
// whole-file lock (the day's maintenance) only finds the short moments in
// which none is by being woken at them.
//
// The kernel's wait has no time limit of its own, so a timer of the
// waiting thread interrupts it every slice with a signal of its own, whose
// handler does nothing and is installed without SA_RESTART: the wait
// returns EINTR and the deadline is looked at. The timer keeps firing until
// it is disarmed, so a signal that comes before the wait began does not
// leave the wait without one. The signal goes to the waiting thread alone,
// and it is one no other part of the programs uses; the line's own signals
// are restarted as ever. Both the deadline and the timer go by the clock a
// preloaded libfaketime gives (its timers run at its speed), so a faked
// clock's lock wait stays the wait it says.
//
// Only a file system of this machine's own disks or memory is sure to end
// the kernel's wait at the signal. One in user space (FUSE, the GlusterFS
// client) passes the interruption on to its daemon and waits for the
// answer, which may never come while the other holder keeps the lock; its
// locks are tried again after a pause, as are those of any file system not
// named here.
constexpr auto kLockWaitSlice = std::chrono::milliseconds(10);

bool wait_ends_at_signal(int fd) {
  struct statfs where;
  if (fstatfs(fd, &where) != 0) {
    return false;
  }
  switch (static_cast<unsigned long>(where.f_type)) {
    case 0x01021994UL:  // tmpfs
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0xF2F52010UL:  // f2fs
    case 0x794C7630UL:  // overlayfs over one of these
      return true;
    default:
      return false;
  }
}

int lock_wait_signal() {
  return SIGRTMIN + 4;
}

void on_lock_wait_timer(int) {}

bool lock_wait_handler_installed() {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_handler = on_lock_wait_timer;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait must come back
    return sigaction(lock_wait_signal(), &action, nullptr) == 0;
  }();
  return installed;
}

// The thread's timer, made at its first wait for a lock.
struct LockWaitTimer {
  timer_t id{};
  bool made = false;
  ~LockWaitTimer() {
    if (made) {
      timer_delete(id);
    }
  }
  bool make() {
    if (made) {
      return true;
    }
    struct sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = lock_wait_signal();
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    made = timer_create(CLOCK_MONOTONIC, &event, &id) == 0;
    return made;
  }
  bool arm(std::chrono::nanoseconds first, std::chrono::nanoseconds every) const {
    struct itimerspec when = {};
    when.it_value.tv_sec = static_cast<time_t>(first.count() / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(first.count() % 1000000000);
    when.it_interval.tv_sec = static_cast<time_t>(every.count() / 1000000000);
    when.it_interval.tv_nsec = static_cast<long>(every.count() % 1000000000);
    return timer_settime(id, 0, &when, nullptr) == 0;
  }
  void disarm() const {
    const struct itimerspec never = {};
    timer_settime(id, 0, &never, nullptr);
  }
};

thread_local LockWaitTimer lock_wait_timer;

struct flock lock_request(LockMode mode, int64_t start, int64_t length) {
  struct flock lock = {};
  lock.l_type = mode == LockMode::shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);  // 0: to the end, however far the file grows
  lock.l_pid = 0;                           // required for open-file-description locks
  return lock;
}

bool try_lock(int fd, LockMode mode, int64_t start, int64_t length, int& error) {
  struct flock lock = lock_request(mode, start, length);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    return true;
  }
  error = errno;
  return false;
}

bool lock_refused(int error) {
  return error == EAGAIN || error == EACCES || error == EINTR;
}

// Between two tries at a lock, where the kernel's wait cannot be had (a
// file system that may not end it, no timer left for the thread): another node's record write takes
// some microseconds, so the first pause is about as long, and each one after it twice the last, up
// to a millisecond.
constexpr auto kFirstLockRetryPause = std::chrono::microseconds(20);
constexpr auto kLongestLockRetryPause = std::chrono::microseconds(1000);

RecordStatus lock_by_retries(int fd, LockMode mode, int64_t start, int64_t length,
                             std::chrono::steady_clock::time_point deadline) {
  auto pause =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(kFirstLockRetryPause);
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return RecordStatus::busy;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::steady_clock::duration>(pause * 2, kLongestLockRetryPause);
    int error = 0;
    if (try_lock(fd, mode, start, length, error)) {
      return RecordStatus::ok;
    }
    if (!lock_refused(error)) {
      return RecordStatus::io_error;
    }
  }
}

RecordStatus lock_in_kernel(int fd, LockMode mode, int64_t start, int64_t length,
                            std::chrono::steady_clock::time_point deadline) {
  struct flock lock = lock_request(mode, start, length);
  RecordStatus result = RecordStatus::busy;
  for (;;) {
    const auto remaining = deadline - std::chrono::steady_clock::now();
    if (remaining <= std::chrono::steady_clock::duration::zero()) {
      break;
    }
    const auto first = std::min<std::chrono::nanoseconds>(remaining, kLockWaitSlice);
    if (!lock_wait_timer.arm(first, kLockWaitSlice)) {
      result = RecordStatus::io_error;
      break;
    }
    if (fcntl(fd, F_OFD_SETLKW, &lock) == 0) {
      result = RecordStatus::ok;
      break;
    }
    // EDEADLK is not given for these locks; should a file system give it,
    // the other holder goes in its time as any other does.
    if (errno != EDEADLK && !lock_refused(errno)) {
      result = RecordStatus::io_error;
      break;
    }
  }
  lock_wait_timer.disarm();
  return result;
}

RecordStatus lock_with_wait(int fd, LockMode mode, int64_t start, int64_t length) {
  int error = 0;
  if (try_lock(fd, mode, start, length, error)) {
    return RecordStatus::ok;
  }
  if (!lock_refused(error)) {
    return RecordStatus::io_error;  // e.g. a network file system without locking
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait_ms);
  if (wait_ends_at_signal(fd) && lock_wait_handler_installed() && lock_wait_timer.make()) {
    return lock_in_kernel(fd, mode, start, length, deadline);
  }
  return lock_by_retries(fd, mode, start, length, deadline);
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

namespace {

// Files that operations open again and again (players.dat at every prompt,
// the goods files, the help file) stay open between operations: a pool of
// descriptors per thread, each lent to one LockedFile at a time, so that
// two LockedFiles open at once never share a description and their locks
// still conflict as those of two nodes do. A descriptor comes back with
// every lock on it released. Before it is lent out again, and after the
// new lock is had, the name is looked at once: a file replaced by rename,
// removed, or changed in owner or permissions is closed and opened anew,
// so a kept descriptor never outlives what its name gives.
struct KeptFile {
  std::string name;
  int fd = -1;
  bool writable = false;
  bool lent = false;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  uint64_t last_use = 0;
};

constexpr size_t kMostKeptFiles = 12;

struct KeptFiles {
  std::vector<KeptFile> files;
  uint64_t uses = 0;
  ~KeptFiles() {
    for (const KeptFile& kept : files) {
      ::close(kept.fd);
    }
  }
};

thread_local KeptFiles kept_files;

bool names_same_file(const KeptFile& kept, const struct stat& named) {
  return named.st_dev == kept.device && named.st_ino == kept.inode && named.st_mode == kept.mode &&
         named.st_uid == kept.owner && named.st_gid == kept.group;
}

// The files of records that every visit uses and that are never removed:
// a kept descriptor of a file that is removed or renamed away would hold it
// (on a network file system as a hidden file in the game directory) until
// its name is opened again. Only their plain reads and record writes are
// kept; appends, creates and truncations open the file anew.
bool keepable(const std::string& name, int flags) {
  static const char* const kKeptNames[] = {kPlayersFile, kEnemiesFile, kWeaponsFile, kShieldsFile,
                                           kConfigFile};
  const int access = flags & O_ACCMODE;
  if ((access != O_RDONLY && access != O_RDWR) || (flags & ~(O_ACCMODE | O_CLOEXEC)) != 0) {
    return false;
  }
  return std::any_of(std::begin(kKeptNames), std::end(kKeptNames),
                     [&](const char* kept) { return name == kept; });
}

// A child made by fork shares the parent's open file descriptions, and with
// them the owner of their locks: its locks and the parent's would merge
// instead of conflicting. So a child never uses what the parent kept.
void forget_kept_files_in_child() {
  for (const KeptFile& kept : kept_files.files) {
    ::close(kept.fd);
  }
  kept_files.files.clear();
  // Nor are the parent's timers the child's: it makes its own.
  lock_wait_timer.made = false;
}

[[maybe_unused]] const bool kForgetInChild =
    pthread_atfork(nullptr, nullptr, forget_kept_files_in_child) == 0;

void unlock_all(int fd) {
  struct flock lock = {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd, F_OFD_SETLK, &lock);
}

void forget_kept(size_t index) {
  ::close(kept_files.files[index].fd);
  kept_files.files.erase(kept_files.files.begin() + static_cast<ptrdiff_t>(index));
}

// Keeps a freshly opened descriptor for later operations; false when the
// pool has no room (every kept file is lent out).
bool keep(const std::string& name, int fd, bool writable, const struct stat& opened) {
  std::vector<KeptFile>& files = kept_files.files;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].lent && files[i].name == name) {
      forget_kept(i);  // the fresh one replaces it
      break;
    }
  }
  if (files.size() >= kMostKeptFiles) {
    size_t oldest = files.size();
    for (size_t i = 0; i < files.size(); ++i) {
      if (!files[i].lent &&
          (oldest == files.size() || files[i].last_use < files[oldest].last_use)) {
        oldest = i;
      }
    }
    if (oldest == files.size()) {
      return false;
    }
    forget_kept(oldest);
  }
  KeptFile kept;
  kept.name = name;
  kept.fd = fd;
  kept.writable = writable;
  kept.lent = true;
  kept.device = opened.st_dev;
  kept.inode = opened.st_ino;
  kept.mode = opened.st_mode;
  kept.owner = opened.st_uid;
  kept.group = opened.st_gid;
  kept.last_use = ++kept_files.uses;
  files.push_back(kept);
  return true;
}

}  // namespace

RecordStatus LockedFile::open(const std::string& name, int flags, LockMode mode, int64_t start,
                              int64_t length) {
  close();
  const bool wants_kept = keepable(name, flags);
  const bool writable = (flags & O_ACCMODE) == O_RDWR;
  if (wants_kept) {
    std::vector<KeptFile>& files = kept_files.files;
    for (size_t i = 0; i < files.size(); ++i) {
      KeptFile& kept = files[i];
      if (kept.lent || kept.name != name || (writable && !kept.writable)) {
        continue;
      }
      const RecordStatus locked = lock_with_wait(kept.fd, mode, start, length);
      if (locked != RecordStatus::ok) {
        return locked;
      }
      struct stat named;
      if (::stat(name.c_str(), &named) == 0 && names_same_file(kept, named)) {
        kept.lent = true;
        kept.last_use = ++kept_files.uses;
        fd_ = kept.fd;
        kept_ = true;
        known_size_ = named.st_size;
        return RecordStatus::ok;
      }
      // Renamed over, removed or changed: what the name gives now is opened.
      forget_kept(i);
      break;
    }
  }
  // Non-blocking, so a pipe put in a file's place cannot hold the open up;
  // only regular files are used.
  int fd = -1;
  bool opened_writable = writable;
  if (wants_kept && !writable) {
    // A kept file serves later writers too, where the file lets us write.
    do {
      fd = ::open(name.c_str(), (flags & ~O_ACCMODE) | O_RDWR | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    opened_writable = fd >= 0;
  }
  if (fd < 0) {
    do {
      fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) {
    return status_of_open_error(errno);
  }
  struct stat opened;
  RecordStatus usable = RecordStatus::ok;
  if (fstat(fd, &opened) != 0) {
    usable = RecordStatus::io_error;
  } else if (!S_ISREG(opened.st_mode)) {
    usable = RecordStatus::not_regular;
  } else if (fcntl(fd, F_SETFL, flags & ~(O_ACCMODE | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC)) !=
             0) {
    // The status flags asked for, without O_NONBLOCK.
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
  kept_ = wants_kept && keep(name, fd, opened_writable, opened);
  return RecordStatus::ok;
}

RecordStatus LockedFile::lock_range(LockMode mode, int64_t start, int64_t length) {
  if (fd_ < 0 || start < 0 || length < 0) {
    return RecordStatus::io_error;
  }
  return lock_with_wait(fd_, mode, start, length);
}

void LockedFile::close() {
  if (fd_ < 0) {
    return;
  }
  if (kept_) {
    unlock_all(fd_);
    for (KeptFile& kept : kept_files.files) {
      if (kept.fd == fd_) {
        kept.lent = false;
      }
    }
  } else {
    ::close(fd_);
  }
  fd_ = -1;
  kept_ = false;
  known_size_ = -1;
}

bool LockedFile::still_named(const std::string& name) const {
  struct stat open_file;
  struct stat named_file;
  return fd_ >= 0 && fstat(fd_, &open_file) == 0 && ::stat(name.c_str(), &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

namespace {

FileStamp stamp_from(const struct stat& status) {
  FileStamp stamp;
  stamp.device = static_cast<uint64_t>(status.st_dev);
  stamp.inode = static_cast<uint64_t>(status.st_ino);
  stamp.size = status.st_size;
  stamp.modified_ns =
      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  stamp.changed_ns =
      static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

RecordStatus stamp_of(const std::string& name, FileStamp& stamp) {
  struct stat status;
  if (::stat(name.c_str(), &status) != 0) {
    return status_of_open_error(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    return RecordStatus::not_regular;
  }
  stamp = stamp_from(status);
  return RecordStatus::ok;
}

RecordStatus LockedFile::stamp(FileStamp& stamp) const {
  struct stat status;
  if (fd_ < 0 || fstat(fd_, &status) != 0) {
    return RecordStatus::io_error;
  }
  stamp = stamp_from(status);
  return RecordStatus::ok;
}

RecordStatus LockedFile::size(int64_t& bytes) const {
  if (fd_ >= 0 && known_size_ >= 0) {
    bytes = known_size_;
    return RecordStatus::ok;
  }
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
  // The buffer is kept by the thread (it only grows), so the reads at every
  // prompt allocate nothing.
  static thread_local std::vector<uint8_t> scratch;
  if (scratch.size() < size) {
    scratch.resize(size);
  }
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
  std::copy_n(scratch.data(), size, data);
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
  // One read of the size we know and one byte more: a regular file that
  // gives less than asked, and all it said it holds, has ended. A file that
  // grew meanwhile is read on.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  int64_t offset = 0;
  for (;;) {
    if (offset == static_cast<int64_t>(text.size())) {
      text.resize(text.size() + 8192);
    }
    const ssize_t got =
        ::pread(fd_, text.data() + offset, text.size() - static_cast<size_t>(offset),
                static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return RecordStatus::io_error;
    }
    const bool short_read = offset + got < static_cast<int64_t>(text.size());
    offset += got;
    if (offset > most_bytes) {
      return RecordStatus::too_large;  // grew while we read
    }
    // A short read past the size we know is the end; one before it (a
    // file system that reads in parts) is read on.
    if (got == 0 || (short_read && offset >= size)) {
      break;
    }
  }
  text.resize(static_cast<size_t>(offset));
  contents = std::move(text);
  return RecordStatus::ok;
}

RecordStatus LockedFile::write_at(int64_t offset, const uint8_t* data, size_t size) const {
  if (fd_ < 0 || offset < 0) {
    return RecordStatus::io_error;
  }
  known_size_ = -1;
  return write_fully(fd_, data, size, offset, false);
}

RecordStatus LockedFile::append(const uint8_t* data, size_t size) const {
  int64_t begin = 0;
  if (fd_ < 0 || this->size(begin) != RecordStatus::ok) {
    return RecordStatus::io_error;
  }
  known_size_ = -1;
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
  known_size_ = -1;
  if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    return RecordStatus::io_error;
  }
  return RecordStatus::ok;
}

RecordStatus replace_file(const std::string& name, const uint8_t* data, size_t size,
                          NewContents contents) {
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
  if (status == RecordStatus::ok && contents == NewContents::synced && fsync(fd) != 0) {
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
