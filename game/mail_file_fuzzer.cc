// The files that pilots and other nodes append to and that the game reads
// back in pieces: a mail file and taunt.dat, as a torn append, another
// program or a sysop's editor may have left them.
//
// A mail file's blocks hold only reads of at most 80 characters without a
// CR or a Ctrl-Z, each ending where the next one starts; cutting the blocks
// already shown from the front leaves the others to be read exactly as
// before (the reader relies on that when another node appends meanwhile); a
// message put in front of any bytes is read back whole as the first block;
// and no sender is ever a wrapped-around number. taunt.dat gives a count of
// at most 999 and lines of at most 119 characters that are in the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/fight_rules.h"
#include "game/mail.h"
#include "records/leading_number.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "mail_file_fuzzer: %s\n", what);
    std::abort();
  }
}

void check_blocks(std::string_view bytes, const std::vector<MailBlock>& blocks) {
  size_t previous_end = 0;
  for (const MailBlock& block : blocks) {
    require(block.end > previous_end && block.end <= bytes.size(), "a block outside the file");
    previous_end = block.end;
    for (const std::string& line : block.lines) {
      require(!line.empty() && line.size() <= 80, "a read beyond 80 characters");
      require(line.find('\r') == std::string::npos, "a CR kept in a read");
      require(line.find('\x1a') == std::string::npos, "a read past the Ctrl-Z");
      const size_t line_end = line.find('\n');
      require(line_end == std::string::npos || line_end == line.size() - 1,
              "a read runs past its line end");
    }
  }
}

void check_mail(std::string_view bytes) {
  const std::vector<MailBlock> blocks = parse_mail(bytes);
  check_blocks(bytes, blocks);

  // What is left once the first k blocks have been shown and cut.
  for (size_t k : {size_t{1}, blocks.size() / 2}) {
    if (k == 0 || k > blocks.size()) {
      continue;
    }
    const size_t cut = blocks[k - 1].end;
    const std::vector<MailBlock> rest = parse_mail(bytes.substr(cut));
    require(rest.size() == blocks.size() - k, "cutting shown blocks changed the others");
    for (size_t i = 0; i < rest.size(); ++i) {
      require(rest[i].sender == blocks[k + i].sender && rest[i].lines == blocks[k + i].lines &&
                  rest[i].end + cut == blocks[k + i].end,
              "cutting shown blocks changed the others");
    }
  }

  // A message of a pilot, its lines typed as the line reader leaves them
  // (printable, at most 75 characters), in front of the bytes.
  std::vector<std::string> typed;
  std::string line;
  for (char c : bytes.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7f) {
      line.push_back(c);
    }
    if (line.size() == 75 || c == '\n') {
      if (!line.empty()) {
        typed.push_back(line);
      }
      line.clear();
    }
  }
  if (!line.empty()) {
    typed.push_back(line);
  }
  const std::string block = pilot_message_block(7, "Ace", nullptr, typed);
  const std::vector<MailBlock> read = parse_mail(block + std::string(bytes));
  require(!read.empty() && read[0].sender == 7 && read[0].end == block.size(),
          "a message in front is not the first block");
  require(read[0].lines.size() == typed.size() + 1, "a message's lines were not read back");
  for (size_t i = 0; i < typed.size(); ++i) {
    require(read[0].lines[i + 1] == "^C" + typed[i] + "\n", "a typed line came back changed");
  }

  // The sender's line as any of the game's text numbers: held at the 32-bit
  // limits, never wrapped into some pilot's slot.
  const std::string sender_line(bytes.substr(0, bytes.find_first_of("\r\n\x1a")).substr(0, 78));
  const std::vector<MailBlock> one = parse_mail("*BEGIN\n" + sender_line + "\n*END\n");
  require(one.size() == 1 && one[0].sender == leading_number(sender_line),
          "a sender read otherwise than the game's numbers");
}

// taunt.dat as the text file reader hands it over: CR dropped, cut at Ctrl-Z.
void check_taunts(std::string_view bytes) {
  std::string contents;
  for (char c : bytes.substr(0, bytes.find('\x1a'))) {
    if (c != '\r') {
      contents.push_back(c);
    }
  }
  const int count = taunt_count(contents);
  require(count >= 0 && count <= 999, "a taunt count beyond three digits");
  for (int k : {0, 1, count, 1000}) {
    const std::string taunt = taunt_line(contents, k);
    require(taunt.size() <= 119, "a taunt beyond 119 characters");
    require(contents.find(taunt) != std::string::npos, "a taunt that is not in the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check_mail(bytes);
  check_taunts(bytes);
  return 0;
}
