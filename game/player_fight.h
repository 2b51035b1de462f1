// Challenges between pilots: the challenge menu (the camp's C), the checks
// on the pilot challenged, and the fight, in which the computer flies the
// other pilot's ship with his stored values in the enemy's place of the
// space fight's exchange of fire. The winner takes a tenth of the loser's
// experience and all his credits on hand; the loser is BEATEN for the day;
// the other pilot learns the outcome from a notice in his mail.
#pragma once

#include <cstdint>
#include <optional>

#include "game/fight_rules.h"
#include "game/random_source.h"
#include "records/records.h"

// The challenge menu; returns on L.
void challenge_menu();

// The rules, without screen or files.

// Why a pilot found by the search cannot be challenged, in the order asked.
// `at_play`: a node holds his presence (records/presence.h); the stored
// on_line flag is not asked.
enum class OpponentCheck { can_fight, on_line, beaten, ejected };
OpponentCheck check_opponent(const PlayerRecord& opponent, bool at_play);

// One turn of the fight. A torpedo volley is only allowed against a pilot of
// a higher level, and needs a torpedo (it uses one). Shields fall in both
// records; the fight puts them back at its end.
enum class Attack { lasers, torpedo };
enum class TurnRefusal { none, not_stronger, no_torpedos };
struct PlayerTurn {
  TurnRefusal refusal = TurnRefusal::none;
  Exchange exchange;  // when not refused
};
PlayerTurn player_fight_turn(PlayerRecord& challenger, PlayerRecord& opponent, Attack attack,
                             const RandomSource& random);

// What the winner takes from the loser: a tenth of his experience
// (truncated) and all his credits on hand. The winner's sums are held at the
// record limits; the loser is BEATEN, with one more loss. The challenger's
// own loss also ends his fights for the day, which is the fight's business.
struct Spoils {
  int32_t experience = 0;
  int32_t credits = 0;
  bool operator==(const Spoils&) const = default;
};
Spoils beat(PlayerRecord& winner, PlayerRecord& loser);
