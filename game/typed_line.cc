/*
 * Reads one line from the caller through the kit, and gathers such lines, each behind its own
 * prompt, into a message.
 */
#include "game/typed_line.h"

#include "door/door.h"
#include "game/printer.h"

std::string read_typed_line() {
  constexpr int kLineSize = 76;  // room for 75 characters
  return door_gets(kLineSize);
}

std::vector<std::string> read_message_lines() {
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < kMostMessageLines) {
    print_coded("^P=>");
    std::string line = read_typed_line();
    // The closing empty line is not stored, so Enter at the first prompt gives an empty vector.
    if (line.empty()) {
      return lines;
    }
    lines.push_back(std::move(line));
  }
  print_coded("^EYour message is full.");
  return lines;
}
