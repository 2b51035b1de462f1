// Text files of the game directory (news, boards, mail, help, lists the sysop
// writes). On disk lines end in CR LF; in memory a line ends in '\n'.
// Reading drops every CR and stops at a Ctrl-Z byte. Appends write one entry
// in one write() under an exclusive lock; whole rewrites go through a
// temporary file in the same directory that is renamed over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "records/record_status.h"

// The most a text file of the game may hold: far more than a day's news or
// a sysop's help file ever reaches, and a bound on what a damaged file or
// one in the wrong place can make a node read into memory.
constexpr int64_t kMostTextFileBytes = 8 * 1024 * 1024;

// Reads a whole text file under a shared lock, CR dropped, cut at Ctrl-Z.
// Only a regular file is read (not_regular otherwise), and only up to
// kMostTextFileBytes (too_large beyond); `missing` when there is no such
// file, `denied` when it may not be opened; `contents` is untouched then.
RecordStatus read_text_file(const std::string& name, std::string& contents);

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

// Replaces the file with `text` ('\n' turned into CR LF), atomically.
RecordStatus rewrite_text_file(const std::string& name, std::string_view text);

// Moves the contents of `name` to `previous_name` and starts `name` anew with
// `fresh_text` (the day's news rotation), holding `name`'s exclusive lock the
// whole time: an entry another node appends meanwhile waits and then lands in
// the new file, never in the one being moved away.
RecordStatus rotate_text_file(const std::string& name, const std::string& previous_name,
                              std::string_view fresh_text);

bool file_exists(const std::string& name);
