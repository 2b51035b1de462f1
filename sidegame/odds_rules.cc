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

int32_t credits_after_stake(int32_t credits, int32_t wager) {
  return held_credits(credits, -int64_t{wager});
}

int32_t jackpot_after_stake(int32_t stored_jackpot, int32_t wager) {
  return held_credits(floored_jackpot(stored_jackpot), wager);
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

int32_t credits_after_payout(int32_t credits, int32_t amount) {
  return held_credits(credits, amount);
}

int32_t jackpot_after_return(int32_t stored_jackpot, int32_t won) {
  return held_credits(floored_jackpot(stored_jackpot), int64_t{won} - kJackpotFloor);
}
