#include "sidegame/odds_files.h"

#include <cstdlib>
#include <functional>

#include "records/presence.h"
#include "records/record_files.h"
#include "records/side_game_config.h"
#include "records/text_files.h"
#include "sidegame/odds_rules.h"

namespace {

constexpr size_t kNameLength = 20;  // bbs_name holds at most 20 characters

OddsStartTrouble hand_over_trouble(RecordStatus status) {
  switch (status) {
    case RecordStatus::missing:
      return OddsStartTrouble::hand_over_missing;
    case RecordStatus::not_regular:
      return OddsStartTrouble::hand_over_not_plain;
    case RecordStatus::busy:
      return OddsStartTrouble::hand_over_busy;
    default:
      return OddsStartTrouble::hand_over_unreadable;
  }
}

OddsStartTrouble config_trouble(RecordStatus status) {
  switch (status) {
    case RecordStatus::missing:
      return OddsStartTrouble::config_missing;
    case RecordStatus::short_file:
      return OddsStartTrouble::config_damaged;
    case RecordStatus::not_regular:
      return OddsStartTrouble::config_not_plain;
    case RecordStatus::busy:
      return OddsStartTrouble::config_busy;
    default:
      return OddsStartTrouble::config_unreadable;
  }
}

OddsStartTrouble record_trouble(RecordStatus status) {
  switch (status) {
    case RecordStatus::missing:
      return OddsStartTrouble::players_missing;
    case RecordStatus::not_regular:
      return OddsStartTrouble::players_not_plain;
    case RecordStatus::busy:
      return OddsStartTrouble::record_busy;
    case RecordStatus::short_file:
      // A slot past the end of players.dat names nobody, and no later try
      // mends that: the sysop is told, as for a slot that holds another pilot.
      return OddsStartTrouble::not_this_pilot;
    default:
      return OddsStartTrouble::record_unreadable;
  }
}

// A pilot at play on another node is written by that node at its next
// prompt, over whatever this visit paid or took.
OddsStartTrouble hold_pilot(int slot) {
  const RecordStatus held = hold_presence(slot);
  if (held == RecordStatus::busy) {
    return OddsStartTrouble::flying_elsewhere;
  }
  // Where online.lck cannot be had at all (a game directory that takes no
  // new file) the visit goes on without it, as the game's own visits do.
  return OddsStartTrouble::none;
}

// Changes the pilot's credits as players.dat holds them now, under the
// record's lock, while the slot still holds this pilot (taken otherwise).
// `change` may refuse (returns false): nothing is written then. On ok
// visit.pilot is the record as read, with the change when it was made.
RecordStatus change_credits(OddsVisit& visit, const std::function<bool(int32_t&)>& change) {
  bool same_pilot = true;
  PlayerRecord seen;
  const RecordStatus status = update_pilot(visit.hand_over.record_number, [&](PlayerRecord& now) {
    same_pilot = now.bbs_name == visit.pilot.bbs_name;
    if (!same_pilot) {
      return false;
    }
    const bool changed = change(now.credits_on_hand);
    seen = now;
    return changed;
  });
  if (status != RecordStatus::ok) {
    return status;
  }
  if (!same_pilot) {
    return RecordStatus::taken;
  }
  visit.pilot = seen;
  return RecordStatus::ok;
}

RecordStatus add_credits(OddsVisit& visit, int32_t amount) {
  return change_credits(visit, [&](int32_t& credits) {
    credits = credits_after_payout(credits, amount);
    return true;
  });
}

}  // namespace

std::string hand_over_file_name() {
  const char* launch_file = std::getenv(kHandOverVariable);
  return launch_file != nullptr && *launch_file != '\0' ? launch_file : kHandOverFile;
}

bool started_by_game() {
  const char* launch_file = std::getenv(kHandOverVariable);
  return launch_file != nullptr && *launch_file != '\0';
}

OddsStartTrouble load_odds_visit(const OddsStart& start, OddsVisit& visit) {
  std::string text;
  const RecordStatus hand_over_read = read_text_file(start.hand_over_file, text);
  if (hand_over_read != RecordStatus::ok) {
    return hand_over_trouble(hand_over_read);
  }
  if (decode_hand_over(text, visit.hand_over) != RecordStatus::ok) {
    return OddsStartTrouble::hand_over_short;
  }
  // The game matches a caller to a pilot by the first 20 characters of the
  // caller's name. dropfile.dat is whichever node launched last: played for
  // any other caller, it would stake another pilot's credits.
  if (visit.hand_over.pilot_name != start.caller_name.substr(0, kNameLength)) {
    return OddsStartTrouble::another_caller;
  }

  SideGameConfig config;
  const RecordStatus config_read = read_side_game_config(config);
  if (config_read != RecordStatus::ok) {
    return config_trouble(config_read);
  }
  visit.jackpot = floored_jackpot(config.jackpot);

  // Slot 0 is the roster's header, never a pilot to pay; a slot no roster
  // has names nobody.
  const int slot = visit.hand_over.record_number;
  if (slot < 1 || slot > kMaxPilots) {
    return OddsStartTrouble::not_this_pilot;
  }
  if (start.hold_presence) {
    const OddsStartTrouble held = hold_pilot(slot);
    if (held != OddsStartTrouble::none) {
      return held;
    }
  }
  const RecordStatus read = read_pilot(slot, visit.pilot);
  if (read != RecordStatus::ok) {
    return record_trouble(read);
  }
  if (visit.pilot.bbs_name != visit.hand_over.pilot_name) {
    return OddsStartTrouble::not_this_pilot;
  }
  return OddsStartTrouble::none;
}

RecordStatus refresh_jackpot(OddsVisit& visit) {
  SideGameConfig config;
  const RecordStatus read = read_side_game_config(config);
  if (read == RecordStatus::ok) {
    visit.jackpot = floored_jackpot(config.jackpot);
  }
  return read;
}

RecordStatus raise_jackpot_to_floor(OddsVisit& visit) {
  SideGameConfig config;
  const RecordStatus read = read_side_game_config(config);
  if (read != RecordStatus::ok) {
    return read;
  }
  if (config.jackpot >= kJackpotFloor) {
    visit.jackpot = config.jackpot;
    return RecordStatus::ok;
  }
  return update_side_game_config([&](SideGameConfig& now) {
    now.jackpot = floored_jackpot(now.jackpot);
    visit.jackpot = now.jackpot;
  });
}

StakeResult take_stake(OddsVisit& visit, int32_t wager) {
  bool enough = true;
  const RecordStatus taken = change_credits(visit, [&](int32_t& credits) {
    enough = wager <= credits;
    if (enough) {
      credits = credits_after_stake(credits, wager);
    }
    return enough;
  });
  if (taken != RecordStatus::ok) {
    return {StakeOutcome::record_trouble, taken};
  }
  if (!enough) {
    return {StakeOutcome::short_of_credits, RecordStatus::ok};
  }
  int32_t jackpot = 0;
  const RecordStatus staked = update_side_game_config([&](SideGameConfig& config) {
    config.jackpot = jackpot_after_stake(config.jackpot, wager);
    jackpot = config.jackpot;
  });
  if (staked != RecordStatus::ok) {
    const bool given_back = add_credits(visit, wager) == RecordStatus::ok;
    return {given_back ? StakeOutcome::jackpot_trouble : StakeOutcome::stake_lost, staked};
  }
  visit.jackpot = jackpot;
  return {};
}

RecordStatus pay_winnings(OddsVisit& visit, int32_t amount) {
  return add_credits(visit, amount);
}

JackpotResult win_jackpot(OddsVisit& visit) {
  int32_t won = 0;
  const RecordStatus reset = update_side_game_config([&](SideGameConfig& config) {
    won = floored_jackpot(config.jackpot);
    config.jackpot = kJackpotFloor;
  });
  if (reset != RecordStatus::ok) {
    return {JackpotOutcome::jackpot_trouble, reset, 0};
  }
  visit.jackpot = kJackpotFloor;
  const RecordStatus paid = add_credits(visit, won);
  if (paid != RecordStatus::ok) {
    // Back into the jackpot, onto whatever was staked since the reset.
    const RecordStatus put_back = update_side_game_config([&](SideGameConfig& config) {
      config.jackpot = jackpot_after_return(config.jackpot, won);
      visit.jackpot = config.jackpot;
    });
    return {put_back == RecordStatus::ok ? JackpotOutcome::record_trouble
                                         : JackpotOutcome::jackpot_lost,
            paid, won};
  }
  return {JackpotOutcome::paid, RecordStatus::ok, won};
}
