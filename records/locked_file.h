// The one way the programs open a shared file of the game directory: an open
// file with a POSIX open-file-description lock over the whole file, shared
// for readers and exclusive for writers. These locks work between processes
// and over NFSv4, so nodes on several machines can share one directory.
//
// A lock held by another node is waited for a few seconds, then the open
// gives RecordStatus::busy; nothing ever waits forever. The lock covers the
// whole file unless the open names a range of bytes: a record's own bytes,
// so that nodes working on different records of one file never wait for
// each other, while a whole-file lock (a pass over every record, a new
// record and the count in the header) still excludes them all. Such a lock belongs
// to the open file description, so two LockedFiles on one file conflict even
// inside one process: an operation that must read and write under one lock
// does both through the same LockedFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/record_status.h"

enum class LockMode { shared, exclusive };

// What tells one version of a file from another without reading it: which
// file it is (device and inode), its size and its last modification and
// status change, to the nanosecond.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `name` gives now; missing, denied or not_regular as
// an open would say.
RecordStatus stamp_of(const std::string& name, FileStamp& stamp);

// How long an open waits for another node's lock; 5 seconds unless changed.
// Tests shorten it so that a refusal does not take the full wait.
void set_lock_wait_milliseconds(int milliseconds);

class LockedFile {
 public:
  LockedFile() = default;
  ~LockedFile() { close(); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // `flags` are those of open(2) (O_RDONLY, O_RDWR, O_WRONLY | O_APPEND, with
  // or without O_CREAT). Only a regular file is opened (a link to one is
  // followed): anything else gives not_regular, and a pipe in a file's place
  // never holds the open up. `missing` when there is no such file, `denied`
  // without permission or on a read-only disk, `busy` when the lock cannot be
  // had in time; the file is closed again then.
  // `start` and `length` are the bytes locked; a length of 0 runs to the end
  // of the file, however far it grows (from 0: the whole file).
  RecordStatus open(const std::string& name, int flags, LockMode mode, int64_t start = 0,
                    int64_t length = 0);
  // One more lock on the open file, for an operation that reads one range
  // (a header) and writes another (a record). Waits as open does; the lock
  // goes with the file at close.
  RecordStatus lock_range(LockMode mode, int64_t start, int64_t length);
  // Closing releases the lock.
  void close();
  bool is_open() const { return fd_ >= 0; }

  RecordStatus size(int64_t& bytes) const;
  // The open file's stamp: under a lock that keeps writers out, the stamp of
  // exactly what a read gives.
  RecordStatus stamp(FileStamp& stamp) const;
  // Exactly `size` bytes at `offset`, or short_file when the file ends first;
  // `data` is untouched unless the result is ok.
  RecordStatus read_at(int64_t offset, uint8_t* data, size_t size) const;
  // The whole file, or too_large when it holds more than `most_bytes`.
  RecordStatus read_all(std::string& contents, int64_t most_bytes) const;
  RecordStatus write_at(int64_t offset, const uint8_t* data, size_t size) const;
  // Writes at the end of a file opened with O_APPEND (and locked exclusive,
  // so no other node appends meanwhile). A write that cannot be done whole
  // (a full disk) is cut back to where it began, so the file never ends in
  // a torn entry, and reported.
  RecordStatus append(const uint8_t* data, size_t size) const;
  RecordStatus truncate(int64_t size) const;
  // True while `name` still names the open file. A file replaced by rename
  // while we waited for its lock is no longer the file of that name, and its
  // lock guards nothing any more.
  bool still_named(const std::string& name) const;

  // The open descriptor (-1 when closed), to ask the kernel about the locks
  // that others hold on this file (F_OFD_GETLK): for nothing else.
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  // The descriptor is lent from the thread's kept files (see open).
  bool kept_ = false;
  // The size seen just after the lock was had, until our own first write;
  // -1 when it must be asked for.
  mutable int64_t known_size_ = -1;
};

// Whether a replaced file's new contents reach the disk before its name
// does. Only a file whose contents cost nothing to lose (the day's fresh,
// empty news) may be left to the kernel: after a crash it may then be empty.
enum class NewContents { synced, left_to_kernel };

// Writes a new file beside `name` and renames it over `name`, so a crash or a
// full disk leaves either the old contents or the new, never half of them.
// The new file keeps the old one's permissions. Never use it for a file whose
// lock guards a read-check-write (players.dat): the lock would stay with the
// old file.
RecordStatus replace_file(const std::string& name, const uint8_t* data, size_t size,
                          NewContents contents = NewContents::synced);

// Writes a new file named `prefix`, six characters and `suffix`, a name that
// no file of the directory had, and gives that name. The name belongs to the
// caller alone, also among nodes on several machines or in containers that
// share the directory, where process ids and host names repeat. The file gets
// the permissions of any new file of the process; when the write fails it is
// removed again.
RecordStatus write_unique_file(const std::string& prefix, const std::string& suffix,
                               const uint8_t* data, size_t size, std::string& name);
