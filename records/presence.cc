#include "records/presence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "records/locked_file.h"

namespace {

LockedFile held;
int held_slot = 0;

}  // namespace

RecordStatus hold_presence(int slot) {
  release_presence();
  if (slot <= 0) {
    return RecordStatus::io_error;
  }
  const RecordStatus status =
      held.open(kPresenceFile, O_RDWR | O_CREAT, LockMode::exclusive, slot, 1);
  if (status == RecordStatus::ok) {
    held_slot = slot;
  }
  return status;
}

void release_presence() {
  held.close();
  held_slot = 0;
}

int held_presence_slot() {
  return held_slot;
}

Presence presence_of(int slot) {
  if (slot <= 0) {
    return Presence::away;
  }
  if (slot == held_slot) {
    return Presence::at_play;
  }
  // A read-only open is enough to ask about a write lock; F_OFD_GETLK takes
  // no lock and so never waits.
  int fd;
  do {
    fd = ::open(kPresenceFile, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return errno == ENOENT ? Presence::away : Presence::cannot_tell;
  }
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return Presence::cannot_tell;  // a directory or pipe where the file belongs
  }
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = slot;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  const int asked = fcntl(fd, F_OFD_GETLK, &lock);
  ::close(fd);
  if (asked != 0) {
    return Presence::cannot_tell;
  }
  return lock.l_type == F_UNLCK ? Presence::away : Presence::at_play;
}

bool pilot_at_play(int slot) {
  return presence_of(slot) != Presence::away;
}
