// The rules of an Oddsnap round, apart from the screen: what a wager and a
// guess may be, the secret number, the payout table, and how one visit's
// changes are laid onto files that other nodes may have changed meanwhile.
// Nothing here talks to the caller or opens a file.
#pragma once

#include <cstdint>

inline constexpr int32_t kJackpotFloor = 5000;  // the lowest jackpot, and its value after a win
inline constexpr int32_t kMaxWager = 1000;
inline constexpr int kLowestNumber = 1;
inline constexpr int kHighestNumber = 100;

// What the caller's money and the machine's jackpot are during a visit.
struct OddsPurse {
  int32_t jackpot = 0;
  int32_t credits = 0;  // the pilot's credits_on_hand
  bool operator==(const OddsPurse&) const = default;
};

enum class WagerVerdict {
  more_than_credits,  // "You do not have that many credits!"
  out_of_range,       // "Your bet must be between 1 and 1000!"
  quit,               // 0: leave the game screen
  stake,              // 1 to 1000 and within the credits
};

// 0 leaves, whatever the credits. Then the credits test comes first, so a
// wager above both the credits and 1000 is answered with the credits message.
WagerVerdict judge_wager(int32_t wager, int32_t credits);

// A guess counts only from 1 to 100.
bool guess_counts(int32_t guess);

// The secret number from one raw draw (0 to 32767): raw * 100 / 32768 + 1.
int secret_number(int raw);

// A jackpot below the floor is raised to it when the game screen is shown.
int32_t floored_jackpot(int32_t jackpot);

// The stake goes to the jackpot whatever the outcome.
OddsPurse take_stake(OddsPurse purse, int32_t wager);

struct Payout {
  int32_t amount = 0;    // credited to the pilot; 0: no payout message
  bool jackpot = false;  // the first guess: the whole jackpot, then reset to the floor
};

// The payout table by the number of guesses: 1 the jackpot (which already
// holds this round's stake), 2 to 5 four to one times the wager, 6 or more
// nothing.
Payout payout(int guesses, int32_t wager, int32_t jackpot);

// Credits the payout; after a jackpot the jackpot starts again at the floor.
OddsPurse pay(OddsPurse purse, const Payout& won);

// Lays one visit's net change onto what the file holds now, so a visit on
// another node that ended meanwhile keeps its stakes and wins. `at_start` is
// the value read when the visit began, `at_end` the value in memory when it
// ends; `stored_now` is what the file holds at shut-down. Sums are held at
// 2,000,000,000.
int32_t merged_credits(int32_t stored_now, int32_t at_start, int32_t at_end);
// The jackpot likewise, counting from the floor: a stored value below it is
// raised before the change is added, and the result is never below it.
int32_t merged_jackpot(int32_t stored_now, int32_t at_start, int32_t at_end);
