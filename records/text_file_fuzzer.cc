// Text files as a sysop's editor, another BBS program or a torn write may
// have left them. Read whole, a file loses its CR bytes and ends at its first
// Ctrl-Z, nothing more; written back and appended to, it reads the same. The
// line reader hands out the text in pieces of the asked size and loses or
// repeats nothing, whatever the size, including sizes too small for a line.
//
// The files live in a temporary directory (under $TMPDIR), removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/test_directory.h"
#include "records/text_files.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "text_file_fuzzer: %s\n", what);
    std::abort();
  }
}

// The reads of one reader at one size put together again.
void check_line_reader(const std::string& contents, int size) {
  TextLineReader reader(contents);
  std::string joined;
  std::string line;
  while (reader.read_line(size, line)) {
    require(size >= 2, "a read with no room for a character gave a line");
    require(!line.empty(), "an empty read before the end");
    require(line.size() <= static_cast<size_t>(size - 1), "a read longer than its room");
    const size_t line_end = line.find('\n');
    require(line_end == std::string::npos || line_end == line.size() - 1,
            "a read runs past its line end");
    require(line.size() == static_cast<size_t>(size - 1) || line_end != std::string::npos ||
                joined.size() + line.size() == contents.size(),
            "a read stopped short of its room without a line end");
    joined += line;
  }
  require(reader.at_end() || size < 2, "reading stopped before the end");
  require(size < 2 ? joined.empty() : joined == contents, "the reads lose or repeat text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TestDirectory directory;
  require(directory.ready(), "cannot make a temporary directory");
  return 0;
}

// Byte 0 chooses the read size (0 to 129, so the sizes of the game's readers
// and the degenerate ones are all reached); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const int read_size = data[0] % 130;
  const std::vector<uint8_t> raw(data + 1, data + size);

  write_bytes("fuzz.txt", raw);
  std::string contents;
  require(read_text_file("fuzz.txt", contents) == RecordStatus::ok, "a plain file not read");
  std::string expected;
  for (uint8_t byte : raw) {
    if (byte == 0x1A) {
      break;
    }
    if (byte != '\r') {
      expected.push_back(static_cast<char>(byte));
    }
  }
  require(contents == expected, "reading keeps a CR or goes past Ctrl-Z");

  check_line_reader(contents, read_size);

  require(rewrite_text_file("fuzz.txt", contents) == RecordStatus::ok, "rewrite failed");
  std::string rewritten;
  require(read_text_file("fuzz.txt", rewritten) == RecordStatus::ok && rewritten == contents,
          "a rewritten file reads differently");
  require(append_text_file("fuzz.txt", contents) == RecordStatus::ok, "append failed");
  std::string appended;
  require(
      read_text_file("fuzz.txt", appended) == RecordStatus::ok && appended == contents + contents,
      "an appended file reads differently");
  return 0;
}
