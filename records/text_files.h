// Text files of the game directory (news, boards, mail, help, lists the sysop
// writes). On disk lines end in CR LF; in memory a line ends in '\n'.
// Reading drops every CR and stops at a Ctrl-Z byte. Appends write one entry
// in one write() under an exclusive lock; whole rewrites go through a
// temporary file in the same directory that is renamed over the old one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "records/record_status.h"

// The most a text file of the game may hold: far more than a day's news or
// a sysop's help file ever reaches, and a bound on what a damaged file or
// one in the wrong place can make a node read into memory.
constexpr int64_t kMostTextFileBytes = 8 * 1024 * 1024;

// The most that callers' postings and letters fill a shared file to (the
// day's news, a pilot's mail file). Well below what a reader takes back, so
// that the game's own entries still fit behind them and no flood of one
// caller makes the file too large to be shown to everybody else.
constexpr int64_t kMostPostedBytes = 1024 * 1024;
static_assert(kMostPostedBytes * 4 <= kMostTextFileBytes);

// Reads a whole text file under a shared lock, CR dropped, cut at Ctrl-Z.
// Only a regular file is read (not_regular otherwise), and only up to
// kMostTextFileBytes (too_large beyond); `missing` when there is no such
// file, `denied` when it may not be opened; `contents` is untouched then.
RecordStatus read_text_file(const std::string& name, std::string& contents);

// read_text_file for a file that is shown again and again (the help file):
// the text read last is kept and given again while the name still gives the
// same file with the same size and modification time; a file changed so
// recently that a later change could carry the same time is read anew
// every time until it has been quiet for a while. It gives the kept text
// itself, without a copy: the very same text (the same pointer) comes back
// for as long as the file stays as it is, so a reader may keep what it
// worked out from the text beside it; a text read anew is always another one.
RecordStatus read_kept_text_file(const std::string& name,
                                 std::shared_ptr<const std::string>& contents);

// Line-by-line reading with the semantics of a C fgets(buffer, size): each
// read returns at most size - 1 characters, a line end included when it fits;
// a longer line comes in several reads. Works on contents already read.
class TextLineReader {
 public:
  explicit TextLineReader(std::string contents) : contents_(std::move(contents)) {}
  // False at the end of the text.
  bool read_line(int size, std::string& line);
  bool at_end() const { return position_ >= contents_.size(); }

 private:
  std::string contents_;
  size_t position_ = 0;
};

// Appends `text` ('\n' turned into CR LF) in one write under an exclusive
// lock. `missing` when the file does not exist unless create is true.
RecordStatus append_text_file(const std::string& name, std::string_view text, bool create = false);

// An append that is let in under the lock: `admit` is given the file's
// present size and returns ok to let the entry in, or the status the append
// is refused with (the file unchanged). A refused append with `create` that
// finds the file empty removes it again: it made it, or it is no use to any
// reader.
using AppendAdmission = std::function<RecordStatus(int64_t size)>;
RecordStatus append_text_file(const std::string& name, std::string_view text, bool create,
                              const AppendAdmission& admit);

// Removes the file under its exclusive lock (no file is no error), so that a
// writer that waited for the lock follows the name and finds it gone.
RecordStatus remove_text_file(const std::string& name);

// Replaces the file with `text` ('\n' turned into CR LF), atomically.
RecordStatus rewrite_text_file(const std::string& name, std::string_view text);

// Gives the file of `name` the name `previous_name` and starts `name` anew
// with `fresh_text` (the day's news rotation), holding `name`'s exclusive
// lock the whole time: an entry another node appends meanwhile waits and then
// lands in the new file, never in the one being moved away. The old file is
// renamed, never read, so it moves whatever its size. Until the fresh file
// has the name, `name` still gives the old file (both names do for a moment),
// so a rotation cut off anywhere is done again whole by the next one, and
// neither name is ever missing; only a file system without hard links has a
// moment in which `name` is. The fresh file is not forced to the disk before
// it takes the name: a crash may leave it empty, without its heading.
RecordStatus rotate_text_file(const std::string& name, const std::string& previous_name,
                              std::string_view fresh_text);

bool file_exists(const std::string& name);
