// Where the rules of the game's places get their chances from: random(n),
// 0 to n - 1 (0 for n = 0). The program passes random_number; a unit test
// passes a script of draws (game/scripted_draws.h), so the outcome of a rule
// is known from the rule alone. Rules draw in a fixed order, which their
// headers state.
#pragma once

#include <functional>

using RandomSource = std::function<int(int n)>;
