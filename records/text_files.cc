#include "records/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>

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

}  // namespace

RecordStatus read_text_file(const std::string& name, std::string& contents) {
  LockedFile file;
  const RecordStatus opened = file.open(name, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  std::string raw;
  const RecordStatus read = file.read_all(raw);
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
  LockedFile file;
  const int flags = O_WRONLY | O_APPEND | (create ? O_CREAT : 0);
  const RecordStatus opened = file.open(name, flags, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  const std::string bytes = with_crlf(text);
  return file.append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

RecordStatus rewrite_text_file(const std::string& name, std::string_view text) {
  const std::string bytes = with_crlf(text);
  return replace_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool file_exists(const std::string& name) {
  struct stat status;
  return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
