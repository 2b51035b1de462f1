#include "records/presence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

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

namespace {

// online.lck opened to be asked about its locks, or why it cannot be.
Presence open_presence_file(int& fd) {
  do {
    fd = ::open(kPresenceFile, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return errno == ENOENT ? Presence::away : Presence::cannot_tell;
  }
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    fd = -1;
    return Presence::cannot_tell;  // a directory or pipe where the file belongs
  }
  return Presence::at_play;  // open: ask it
}

// Marks at_play in `seen` (seen[0] is slot `first`) every slot of first..last
// whose byte some holder locks. F_OFD_GETLK names one lock in the range,
// anywhere in it, so the range is asked again on either side of it: a roster
// costs one call per pilot at play, plus one.
bool mark_held_slots(int fd, int first, int last, std::vector<Presence>& seen, int base) {
  if (first > last) {
    return true;
  }
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = first;
  lock.l_len = last - first + 1;
  lock.l_pid = 0;  // required for open-file-description locks
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    return false;
  }
  if (lock.l_type == F_UNLCK) {
    return true;
  }
  const int64_t held_first = std::max<int64_t>(lock.l_start, first);
  const int64_t held_last =
      lock.l_len == 0 ? last : std::min<int64_t>(lock.l_start + lock.l_len - 1, last);
  for (int64_t slot = held_first; slot <= held_last; ++slot) {
    seen[static_cast<size_t>(slot - base)] = Presence::at_play;
  }
  return mark_held_slots(fd, first, static_cast<int>(held_first) - 1, seen, base) &&
         mark_held_slots(fd, static_cast<int>(held_last) + 1, last, seen, base);
}

}  // namespace

Presence presence_of(int slot) {
  if (slot <= 0) {
    return Presence::away;
  }
  if (slot == held_slot) {
    return Presence::at_play;
  }
  return presence_of_slots(slot, slot)[0];
}

std::vector<Presence> presence_of_slots(int first, int last) {
  std::vector<Presence> seen(static_cast<size_t>(std::max(0, last - first + 1)), Presence::away);
  if (seen.empty()) {
    return seen;
  }
  // F_OFD_GETLK takes no lock and so never waits. The descriptor that holds
  // this process's own byte can ask about every other holder's (its own lock
  // is no conflict to itself, so its slot is marked here); without one, a
  // read-only open is enough to ask about a write lock.
  const bool holding = held.is_open();
  int fd = holding ? held.descriptor() : -1;
  if (!holding) {
    const Presence opened = open_presence_file(fd);
    if (fd < 0) {
      std::fill(seen.begin(), seen.end(), opened);
      return seen;
    }
  }
  if (!mark_held_slots(fd, std::max(first, 1), last, seen, first)) {
    std::fill(seen.begin(), seen.end(), Presence::cannot_tell);
  }
  if (holding && held_slot >= first && held_slot <= last) {
    seen[static_cast<size_t>(held_slot - first)] = Presence::at_play;
  }
  if (!holding) {
    ::close(fd);
  }
  return seen;
}

bool pilot_at_play(int slot) {
  return presence_of(slot) != Presence::away;
}
