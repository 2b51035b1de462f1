#include "sidegame/odds_rules.h"

#include "gtest/gtest.h"

namespace {

TEST(OddsRules, WagerVerdicts) {
  struct Case {
    int32_t wager;
    int32_t credits;
    WagerVerdict verdict;
  };
  const Case cases[] = {
      {0, 100, WagerVerdict::quit},
      {0, 0, WagerVerdict::quit},   // a pilot without credits can only leave
      {0, -5, WagerVerdict::quit},  // fewer than none: still a way out
      {-3, -5, WagerVerdict::more_than_credits},
      {1, 0, WagerVerdict::more_than_credits},
      {1500, 1000, WagerVerdict::more_than_credits},  // above both: the credits message
      {500, 499, WagerVerdict::more_than_credits},
      {1001, 5000, WagerVerdict::out_of_range},
      {-1, 100, WagerVerdict::out_of_range},
      {-5000, 0, WagerVerdict::out_of_range},
      {1, 1, WagerVerdict::stake},
      {1000, 1000, WagerVerdict::stake},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judge_wager(c.wager, c.credits), c.verdict)
        << "wager " << c.wager << " credits " << c.credits;
  }
}

TEST(OddsRules, OnlyGuessesFromOneToHundredCount) {
  EXPECT_FALSE(guess_counts(0));
  EXPECT_TRUE(guess_counts(1));
  EXPECT_TRUE(guess_counts(100));
  EXPECT_FALSE(guess_counts(101));
  EXPECT_FALSE(guess_counts(-7));
}

TEST(OddsRules, SecretNumberCoversOneToHundred) {
  // raw * 100 / 32768 + 1: 327 is the last raw value of 1, 328 the first of 2.
  EXPECT_EQ(secret_number(0), 1);
  EXPECT_EQ(secret_number(327), 1);
  EXPECT_EQ(secret_number(328), 2);
  EXPECT_EQ(secret_number(16384), 51);
  EXPECT_EQ(secret_number(32767), 100);
}

TEST(OddsRules, JackpotFloor) {
  EXPECT_EQ(floored_jackpot(0), 5000);
  EXPECT_EQ(floored_jackpot(-3), 5000);
  EXPECT_EQ(floored_jackpot(4999), 5000);
  EXPECT_EQ(floored_jackpot(5001), 5001);
}

TEST(OddsRules, PayoutTable) {
  struct Case {
    int guesses;
    int32_t paid;
    bool jackpot;
  };
  // A wager of 10 with a jackpot of 5010 (5000 and this round's stake).
  const Case cases[] = {
      {1, 5010, true}, {2, 40, false}, {3, 30, false}, {4, 20, false},
      {5, 10, false},  {6, 0, false},  {37, 0, false},
  };
  for (const Case& c : cases) {
    const Payout won = payout(c.guesses, 10, 5010);
    EXPECT_EQ(won.amount, c.paid) << c.guesses << " guesses";
    EXPECT_EQ(won.jackpot, c.jackpot) << c.guesses << " guesses";
  }
}

TEST(OddsRules, StakesAndPaymentsOnWhatTheFilesHold) {
  // A stake of 10: the credits lose it, the jackpot gains it, counting from
  // the floor when the stored jackpot is below it.
  EXPECT_EQ(credits_after_stake(100, 10), 90);
  EXPECT_EQ(jackpot_after_stake(5000, 10), 5010);
  EXPECT_EQ(jackpot_after_stake(12345, 10), 12355);
  EXPECT_EQ(jackpot_after_stake(0, 10), 5010);
  EXPECT_EQ(jackpot_after_stake(-40, 10), 5010);

  // 4:1 of the 10 leaves the pilot three stakes better off than before it.
  EXPECT_EQ(credits_after_payout(credits_after_stake(100, 10), payout(2, 10, 0).amount), 130);
  // Five guesses give the stake back.
  EXPECT_EQ(credits_after_payout(credits_after_stake(100, 10), payout(5, 10, 0).amount), 100);

  // A jackpot of 12000 won and then not credited goes back in on top of the
  // 30 another node staked since the reset; a stored value below the floor
  // (a sysop's edit meanwhile) counts as the floor.
  EXPECT_EQ(jackpot_after_return(5030, 12000), 12030);
  EXPECT_EQ(jackpot_after_return(0, 12000), 12000);
}

TEST(OddsRules, SumsAreHeldAtTwoBillion) {
  EXPECT_EQ(jackpot_after_stake(1999999500, 1000), 2000000000);
  EXPECT_EQ(credits_after_stake(-1999999500, 1000), -2000000000);
  EXPECT_EQ(credits_after_payout(1999999000, 1999999000), 2000000000);
  EXPECT_EQ(jackpot_after_return(1999999000, 1999999000), 2000000000);
}

}  // namespace
