// The Oddsnap machine: the game screen and its rounds, on the caller's line.
#pragma once

#include <functional>

#include "sidegame/odds_files.h"

// Shows the game screen and plays rounds until the caller leaves (Q, a
// wager of 0, or N after a round), or until a file cannot take a round's
// money (the caller is told). Each stake and each payout is saved to the
// files as it happens; `visit` holds the credits and jackpot last seen.
// `draw_raw` gives the raw draws (0 to 32767) for the secret numbers.
void play_odds_machine(OddsVisit& visit, const std::function<int()>& draw_raw);
