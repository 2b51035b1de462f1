// The text files the game reads line by line, as the sysop wrote them:
// menu.dat's help sections, single lines of a file (else.dat, space.dat and
// the like), the paged displays and the lock lists. Every read stays within
// its size, shows only text that is in the file, and the paging asks to go
// on after every 20 reads and stops when told.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/file_display.h"
#include "game/startup.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "help_file_fuzzer: %s\n", what);
    std::abort();
  }
}

void check_help_section(const std::string& contents, std::string_view name) {
  const std::vector<std::string> lines = help_section_lines(contents, name);
  std::string joined;
  for (const std::string& line : lines) {
    require(!line.empty() && line.size() <= 99, "a help read beyond 99 characters");
    require(!std::string_view(line).starts_with("*&"), "the next section's head shown");
    joined += line;
  }
  require(contents.find(joined) != std::string::npos, "a help section that is not in the file");
}

void check_file_line(const std::string& contents, int number) {
  const std::string line = file_line(contents, number);
  require(line.size() <= 119, "a file line beyond 119 characters");
  require(contents.find(line) != std::string::npos, "a file line that is not in the file");
  if (number <= 0) {
    require(line.empty(), "a line before the first");
  }
}

void check_paging(const std::string& contents, uint8_t answers) {
  std::string shown;
  int reads = 0;
  int questions = 0;
  bool stopped = false;
  page_text(
      contents,
      [&](const std::string& read) {
        require(!stopped, "a read shown after the caller stopped the display");
        require(read.size() <= 100, "a paged read beyond 100 characters");
        shown += read;
        ++reads;
      },
      [&]() {
        require(reads == 20 * (questions + 1), "the display paused other than every 20 reads");
        const bool go_on = ((answers >> (questions % 8)) & 1) == 0;
        ++questions;
        stopped = !go_on;
        return go_on;
      });
  require(contents.starts_with(shown), "the display showed other text than the file's start");
  if (!stopped) {
    require(shown == contents, "the display lost text");
  }
}

void check_lock_list(const std::string& contents, const std::string& name) {
  const bool named = lock_list_names(contents, name);
  if (name.empty()) {
    require(!named, "nobody named by an empty name");
  }
  if (named) {
    require(contents.find(name) != std::string::npos, "a name found that is not in the list");
  }
}

}  // namespace

// Byte 0: the line number for file_line (-2 to 253), byte 1 the answers at
// the paging prompts; then a name (for the help section and the lock list)
// up to the first line end; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const int number = static_cast<int>(data[0]) - 2;
  const uint8_t answers = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t name_end = rest.find('\n');
  const std::string name(rest.substr(0, name_end));
  const std::string contents(name_end == std::string_view::npos ? std::string_view()
                                                                : rest.substr(name_end + 1));

  check_help_section(contents, name);
  check_file_line(contents, number);
  check_paging(contents, answers);
  check_lock_list(contents, name);
  return 0;
}
