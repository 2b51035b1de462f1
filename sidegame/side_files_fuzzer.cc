// What the side game reads at start-up, as another program, a torn write or
// a sysop's editor may have left it: oddcfg.dat and the hand-over file.
//
// Any 264 bytes decode to a configuration whose paths fit their fields and
// hold no NUL, and the codec settles after one round; a shorter file is
// refused and changes nothing, a longer one is read by its first 264 bytes.
// Any hand-over file gives either a visit of the pilot its slot really holds
// or one clear trouble, and nothing is written meanwhile.
//
// Everything happens in a temporary directory of its own (under $TMPDIR),
// made the current directory at start and removed at exit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "records/hand_over.h"
#include "records/record_codec.h"
#include "records/record_files.h"
#include "records/records.h"
#include "records/side_game_config.h"
#include "records/test_directory.h"
#include "sidegame/odds_files.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "side_files_fuzzer: %s\n", what);
    std::abort();
  }
}

void write_file(const char* name, std::string_view bytes) {
  FILE* file = std::fopen(name, "wb");
  require(file != nullptr, "cannot write a fixture file");
  require(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
          "cannot write a fixture file");
  require(std::fclose(file) == 0, "cannot write a fixture file");
}

std::string file_bytes(const char* name) {
  std::string bytes;
  FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    return bytes;
  }
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
  }
  std::fclose(file);
  return bytes;
}

void check_config(std::string_view bytes) {
  SideGameConfigBytes raw{};
  std::memcpy(raw.data(), bytes.data(), std::min(bytes.size(), raw.size()));
  const SideGameConfig decoded = decode_side_game_config(raw);
  for (const std::string* path : {&decoded.games_dat_path, &decoded.batch_path}) {
    require(path->size() <= 129 && path->find('\0') == std::string::npos,
            "a path beyond its field");
  }
  const SideGameConfigBytes encoded = encode_side_game_config(decoded);
  require(decode_side_game_config(encoded) == decoded, "the codec does not settle");
  require(encode_side_game_config(decode_side_game_config(encoded)) == encoded,
          "the codec does not settle");

  write_file(kSideGameConfigFile, bytes);
  SideGameConfig read;
  read.games_dat_path = "untouched";
  const RecordStatus status = read_side_game_config(read);
  if (bytes.size() < raw.size()) {
    require(status != RecordStatus::ok && read.games_dat_path == "untouched",
            "a short oddcfg.dat was read");
  } else {
    require(status == RecordStatus::ok && read == decoded, "a whole oddcfg.dat was misread");
  }
}

// players.dat with a header counting one pilot, "Jane Pilot" in slot 1.
void write_roster() {
  PlayerRecord header = blank_pilot();
  header.accuracy = 1;  // the header's pilot_count
  PlayerRecord jane = blank_pilot();
  jane.bbs_name = "Jane Pilot";
  jane.alias = "Ace";
  const PlayerBytes first = encode_player(header);
  const PlayerBytes second = encode_player(jane);
  std::string file(first.begin(), first.end());
  file.append(second.begin(), second.end());
  write_file(kPlayersFile, file);
}

void check_hand_over_file(std::string_view bytes) {
  write_roster();
  const SideGameConfigBytes config = encode_side_game_config(new_side_game_config());
  write_file(kSideGameConfigFile,
             std::string_view(reinterpret_cast<const char*>(config.data()), config.size()));
  write_file(kHandOverFile, bytes);
  const std::string players_before = file_bytes(kPlayersFile);
  const std::string config_before = file_bytes(kSideGameConfigFile);

  OddsVisit visit;
  const OddsStartTrouble trouble = load_odds_visit({kHandOverFile, "Jane Pilot", false}, visit);
  HandOver hand_over;
  const bool decodes = decode_hand_over(std::string(bytes.substr(0, bytes.find('\x1a'))),
                                        hand_over) == RecordStatus::ok;
  if (trouble == OddsStartTrouble::none) {
    require(decodes && visit.hand_over.record_number == 1 && visit.pilot.bbs_name == "Jane Pilot" &&
                visit.hand_over.pilot_name == "Jane Pilot" && visit.jackpot == 5000,
            "a visit for a pilot the slot does not hold");
  } else {
    require(trouble != OddsStartTrouble::config_missing &&
                trouble != OddsStartTrouble::config_damaged &&
                trouble != OddsStartTrouble::config_not_plain &&
                trouble != OddsStartTrouble::config_busy &&
                trouble != OddsStartTrouble::config_unreadable,
            "a good oddcfg.dat refused");
  }
  require(file_bytes(kPlayersFile) == players_before &&
              file_bytes(kSideGameConfigFile) == config_before,
          "the start-up wrote a file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestDirectory directory;
  require(directory.ready(), "no temporary directory");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_config(bytes);
  check_hand_over_file(bytes);
  return 0;
}
