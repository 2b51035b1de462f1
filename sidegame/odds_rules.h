// The rules of an Oddsnap round, apart from the screen: what a wager and a
// guess may be, the secret number, the payout table, and what a stake or a
// payout leaves in the pilot's credits and in the jackpot. The values they
// work on are those the files hold at the moment of the change, since other
// nodes play and pay meanwhile. Nothing here talks to the caller or opens a
// file.
#pragma once

#include <cstdint>

inline constexpr int32_t kJackpotFloor = 5000;  // the lowest jackpot, and its value after a win
inline constexpr int32_t kMaxWager = 1000;
inline constexpr int kLowestNumber = 1;
inline constexpr int kHighestNumber = 100;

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

// The stake goes to the jackpot whatever the outcome: the pilot's credits
// and the jackpot once it is taken. The jackpot counts from the floor (a
// stored value below it is raised first). Sums are held at 2,000,000,000.
int32_t credits_after_stake(int32_t credits, int32_t wager);
int32_t jackpot_after_stake(int32_t stored_jackpot, int32_t wager);

struct Payout {
  int32_t amount = 0;    // credited to the pilot; 0: no payout message
  bool jackpot = false;  // the first guess: the whole jackpot, then reset to the floor
};

// The payout table by the number of guesses: 1 the jackpot (which already
// holds this round's stake), 2 to 5 four to one times the wager, 6 or more
// nothing.
Payout payout(int guesses, int32_t wager, int32_t jackpot);

// Credits a payout (held at 2,000,000,000). A first-guess win is paid the
// jackpot as it is stored at that moment, raised to the floor; the jackpot
// then starts again at the floor.
int32_t credits_after_payout(int32_t credits, int32_t amount);
// A jackpot won that could not be credited goes back in, onto whatever was
// staked since it was started again at the floor.
int32_t jackpot_after_return(int32_t stored_jackpot, int32_t won);
