#include "sidegame/odds_files.h"

#include <fcntl.h>

#include <cstdlib>

#include "records/locked_file.h"
#include "records/record_files.h"
#include "records/side_game_config.h"
#include "records/text_files.h"
#include "sidegame/odds_rules.h"

std::string hand_over_file_name() {
  const char* launch_file = std::getenv(kHandOverVariable);
  return launch_file != nullptr && *launch_file != '\0' ? launch_file : kHandOverFile;
}

OddsStartTrouble load_odds_visit(const std::string& hand_over_file, OddsVisit& visit) {
  std::string text;
  if (read_text_file(hand_over_file, text) != RecordStatus::ok) {
    return OddsStartTrouble::hand_over_missing;
  }
  if (decode_hand_over(text, visit.hand_over) != RecordStatus::ok) {
    return OddsStartTrouble::hand_over_short;
  }

  SideGameConfig config;
  const RecordStatus config_status = read_side_game_config(config);
  if (config_status == RecordStatus::missing) {
    return OddsStartTrouble::config_missing;
  }
  if (config_status != RecordStatus::ok) {
    return OddsStartTrouble::config_unreadable;
  }
  visit.jackpot_at_start = config.jackpot;

  // Slot 0 is the roster's header, never a pilot to pay. A slot no roster has,
  // or one past the end of players.dat, names nobody, and no later try mends
  // that: the sysop is told, as for a slot that holds another pilot.
  const int slot = visit.hand_over.record_number;
  if (slot < 1 || slot > kMaxPilots) {
    return OddsStartTrouble::not_this_pilot;
  }
  const RecordStatus read = read_pilot(slot, visit.pilot);
  if (read == RecordStatus::short_file) {
    return OddsStartTrouble::not_this_pilot;
  }
  if (read != RecordStatus::ok) {
    return OddsStartTrouble::record_unreadable;
  }
  if (visit.pilot.bbs_name != visit.hand_over.pilot_name) {
    return OddsStartTrouble::not_this_pilot;
  }
  return OddsStartTrouble::none;
}

RecordStatus save_jackpot(int32_t at_start, int32_t at_end) {
  return update_side_game_config([&](SideGameConfig& config) {
    config.jackpot = merged_jackpot(config.jackpot, at_start, at_end);
  });
}

RecordStatus save_credits(const OddsVisit& visit, int32_t credits_at_end) {
  LockedFile players;
  const RecordStatus opened = players.open(kPlayersFile, O_RDWR, LockMode::exclusive);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  const int64_t offset = int64_t{visit.hand_over.record_number} * kPlayerRecordSize;
  PlayerBytes bytes;
  const RecordStatus read = players.read_at(offset, bytes.data(), bytes.size());
  if (read != RecordStatus::ok) {
    return read;
  }
  PlayerRecord now = decode_player(bytes);
  if (now.bbs_name != visit.pilot.bbs_name) {
    return RecordStatus::taken;
  }
  now.credits_on_hand =
      merged_credits(now.credits_on_hand, visit.pilot.credits_on_hand, credits_at_end);
  bytes = encode_player(now);
  return players.write_at(offset, bytes.data(), bytes.size());
}

OddsSaved save_odds_visit(const OddsVisit& visit, const OddsPurse& at_end) {
  OddsSaved saved;
  saved.jackpot = save_jackpot(visit.jackpot_at_start, at_end.jackpot);
  if (saved.jackpot != RecordStatus::ok) {
    return saved;
  }
  saved.credits = save_credits(visit, at_end.credits);
  if (saved.credits != RecordStatus::ok) {
    // The visit's change taken out again (a jackpot at the end of a visit is
    // never below the floor, so this is its reverse unless a sum was held).
    save_jackpot(at_end.jackpot, floored_jackpot(visit.jackpot_at_start));
  }
  return saved;
}
