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

TEST(OddsRules, RoundsFromStakeToPayment) {
  const OddsPurse start{5000, 100};
  const OddsPurse staked = take_stake(start, 10);
  EXPECT_EQ(staked, (OddsPurse{5010, 90}));

  // First guess: the jackpot including the stake, and a fresh jackpot.
  EXPECT_EQ(pay(staked, payout(1, 10, staked.jackpot)), (OddsPurse{5000, 5100}));
  // 4:1 leaves the pilot three stakes better off.
  EXPECT_EQ(pay(staked, payout(2, 10, staked.jackpot)), (OddsPurse{5010, 130}));
  // Five guesses give the stake back; six leave it in the jackpot.
  EXPECT_EQ(pay(staked, payout(5, 10, staked.jackpot)), (OddsPurse{5010, 100}));
  EXPECT_EQ(pay(staked, payout(6, 10, staked.jackpot)), (OddsPurse{5010, 90}));
}

TEST(OddsRules, SumsAreHeldAtTwoBillion) {
  EXPECT_EQ(take_stake({1999999500, 1000}, 1000), (OddsPurse{2000000000, 0}));
  const OddsPurse rich{1999999000, 1999999000};
  EXPECT_EQ(pay(rich, payout(1, 1000, rich.jackpot)), (OddsPurse{5000, 2000000000}));
  EXPECT_EQ(merged_credits(1999999900, 0, 500), 2000000000);
  EXPECT_EQ(merged_jackpot(1999999900, 5000, 6000), 2000000000);
}

TEST(OddsRules, OverlappingVisitsKeepEachOthersChanges) {
  // Two visits start on a stored jackpot of 5000; A stakes 100, B 50 and
  // neither wins. Whichever ends first, both stakes stay in the jackpot.
  const int32_t after_a = merged_jackpot(5000, 5000, 5100);
  EXPECT_EQ(after_a, 5100);
  EXPECT_EQ(merged_jackpot(after_a, 5000, 5050), 5150);
  const int32_t after_b = merged_jackpot(5000, 5000, 5050);
  EXPECT_EQ(merged_jackpot(after_b, 5000, 5100), 5150);

  // A stored 0 is raised to the floor by each visit, but only once.
  EXPECT_EQ(merged_jackpot(merged_jackpot(0, 0, 5100), 0, 5050), 5150);
  // Another visit won the jackpot of 10000 meanwhile: this visit's stake of
  // 100 goes onto the fresh 5000.
  EXPECT_EQ(merged_jackpot(5000, 10000, 10100), 5100);
  // Both won the same jackpot: the floor, never less.
  EXPECT_EQ(merged_jackpot(5000, 10000, 5000), 5000);

  // The pilot's credits: a transfer of 200 arrived meanwhile; the visit lost 50.
  EXPECT_EQ(merged_credits(700, 500, 450), 650);
}

}  // namespace
