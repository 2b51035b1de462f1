// The Oddsnap machine: the game screen and its rounds, on the caller's line.
#pragma once

#include <functional>

#include "sidegame/odds_rules.h"

// Shows the game screen and plays rounds until the caller leaves (Q, a
// wager of 0, or N after a round); returns the jackpot and credits then.
// `draw_raw` gives the raw draws (0 to 32767) for the secret numbers.
OddsPurse play_odds_machine(OddsPurse purse, const std::function<int()>& draw_raw);
