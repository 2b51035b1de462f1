#include "sidegame/odds_rules.h"

#include <algorithm>

#include "records/held_sums.h"

WagerVerdict judge_wager(int32_t wager, int32_t credits) {
  // 0 always leaves: a record that holds fewer than 0 credits (damaged, or
  // set so by hand) would otherwise answer it with the credits message and
  // keep the caller at this question with no way out.
  if (wager == 0) {
    return WagerVerdict::quit;
  }
  if (wager > credits) {
    return WagerVerdict::more_than_credits;
  }
  if (wager < 0 || wager > kMaxWager) {
    return WagerVerdict::out_of_range;
  }
  return WagerVerdict::stake;
}

bool guess_counts(int32_t guess) {
  return guess >= kLowestNumber && guess <= kHighestNumber;
}

int secret_number(int raw) {
  return static_cast<int>(static_cast<int32_t>(raw) * kHighestNumber / 32768) + 1;
}

int32_t floored_jackpot(int32_t jackpot) {
  return std::max(jackpot, kJackpotFloor);
}

OddsPurse take_stake(OddsPurse purse, int32_t wager) {
  purse.jackpot = held_credits(purse.jackpot, wager);
  purse.credits = held_credits(purse.credits, -int64_t{wager});
  return purse;
}

Payout payout(int guesses, int32_t wager, int32_t jackpot) {
  switch (guesses) {
    case 1:
      return {jackpot, true};
    case 2:
    case 3:
    case 4:
    case 5:
      // 2 guesses pay 4:1, 3 pay 3:1, 4 pay 2:1, 5 pay 1:1.
      return {static_cast<int32_t>(wager * (6 - guesses)), false};
    default:
      return {};
  }
}

OddsPurse pay(OddsPurse purse, const Payout& won) {
  purse.credits = held_credits(purse.credits, won.amount);
  if (won.jackpot) {
    purse.jackpot = kJackpotFloor;
  }
  return purse;
}

int32_t merged_credits(int32_t stored_now, int32_t at_start, int32_t at_end) {
  return held_credits(stored_now, int64_t{at_end} - at_start);
}

int32_t merged_jackpot(int32_t stored_now, int32_t at_start, int32_t at_end) {
  const int64_t change = int64_t{at_end} - floored_jackpot(at_start);
  return floored_jackpot(held_credits(floored_jackpot(stored_now), change));
}
