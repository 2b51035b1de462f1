// The files the game hands to external programs and the sysop's program
// lists, as any program or editor may have left them. A hand-over file that
// decodes encodes to one that decodes the same; the program lists never
// give more than nine entries nor a line end inside a value; an appended
// entry is read back as the last entry and changes none before it; removing
// a name leaves no entry of it, and removing it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/hand_over.h"
#include "records/program_list.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "hand_over_fuzzer: %s\n", what);
    std::abort();
  }
}

bool has_line_end(std::string_view text) {
  return text.find('\n') != std::string_view::npos;
}

void check_hand_over(std::string_view text) {
  HandOver read;
  if (decode_hand_over(text, read) != RecordStatus::ok) {
    return;
  }
  const std::string encoded = encode_hand_over(read);
  HandOver again;
  require(decode_hand_over(encoded, again) == RecordStatus::ok, "an encoded file does not decode");
  // A text's trailing CR is the one thing a line keeps that the encoder drops.
  for (std::string* value : {&read.pilot_name, &read.alias, &read.bbs_name, &read.sysop_name}) {
    while (!value->empty() && value->back() == '\r') {
      value->pop_back();
    }
    std::string without;
    for (char c : *value) {
      if (c != '\r') {
        without.push_back(c);
      }
    }
    *value = without;
  }
  require(again == read, "a decoded file encodes to another");
}

void check_program_list(std::string_view text) {
  const std::vector<ProgramEntry> entries = read_program_entries(text);
  require(entries.size() <= static_cast<size_t>(kMostListedPrograms), "more than nine entries");
  for (const ProgramEntry& entry : entries) {
    require(!has_line_end(entry.name) && !has_line_end(entry.command), "a line end in a value");
  }
  for (const std::string& command : read_space_commands(text)) {
    require(!has_line_end(command), "a line end in a space command");
  }

  // An unended last name line becomes an entry of its own once something
  // follows it; every entry before stays as it was.
  const ProgramEntry added{"Oddsnap", "guess.bat"};
  const std::string appended = std::string(text) + entry_to_append(text, added);
  const std::vector<ProgramEntry> after = read_program_entries(appended);
  require(after.size() >= entries.size(), "an append lost entries");
  for (size_t i = 0; i < entries.size(); ++i) {
    require(after[i] == entries[i], "an append changed an entry");
  }
  require(after.back() == added || after.size() == static_cast<size_t>(kMostListedPrograms),
          "an appended entry is not the last one");
  // An install that finds room is listed: what oddsetup says is what the
  // Game Room shows.
  if (check_install(text, added.name) == InstallCheck::room) {
    require(after.back() == added, "an install with room is not listed");
  }

  bool found = false;
  const std::string removed = remove_entries(appended, "Oddsnap", found);
  require(found, "an appended entry was not found");
  for (const ProgramEntry& entry : read_program_entries(removed)) {
    require(entry.name.rfind("Oddsnap", 0) != 0, "an entry of the name is left");
  }
  bool found_again = true;
  require(remove_entries(removed, "Oddsnap", found_again) == removed && !found_again,
          "removing twice changes the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_hand_over(text);
  check_program_list(text);
  return 0;
}
