/*
 * Exercises the bank's rules on records held in memory, with no screen or files involved. Single
 * amounts run through tables that compare the result and both balances after each call, while the
 * whole-balance moves and transfers are checked step by step. The cases follow the order of the
 * rules: the amount is held against the source balance, then tested for its sign, then cut to the
 * room left below kMaxCredits.
 */
#include "game/bank.h"

#include <cstdint>

#include "gtest/gtest.h"
#include "records/held_sums.h"

namespace {

PlayerRecord pilot_with(int32_t on_hand, int32_t in_bank) {
  PlayerRecord pilot;
  pilot.credits_on_hand = on_hand;
  pilot.credits_in_bank = in_bank;
  return pilot;
}

// The expected balances are written out instead of computed, so a refused row must repeat its
// starting values. The name is printed on failure to tell the rows apart.
struct MoveCase {
  const char* name;
  int32_t on_hand;
  int32_t in_bank;
  int32_t amount;
  BankResult result;
  int32_t on_hand_after;
  int32_t in_bank_after;
};

TEST(BankRules, DepositAnAmount) {
  // In the last row the bank has room for 100, so of the 300 asked for 100 move and 400 stay on
  // hand.
  const MoveCase cases[] = {
      {"part", 500, 70, 200, BankResult::done, 300, 270},
      {"all on hand", 500, 70, 500, BankResult::done, 0, 570},
      {"zero", 500, 70, 0, BankResult::done, 500, 70},
      {"more than on hand", 500, 70, 501, BankResult::not_enough, 500, 70},
      {"negative", 500, 70, -5, BankResult::negative, 500, 70},
      // The not-enough check comes first: nothing on hand refuses even 0's neighbours.
      {"negative on hand", -10, 70, 0, BankResult::not_enough, -10, 70},
      {"bank at the limit", 500, kMaxCredits - 100, 300, BankResult::done, 400, kMaxCredits},
  };
  for (const MoveCase& c : cases) {
    PlayerRecord pilot = pilot_with(c.on_hand, c.in_bank);
    const BankMove move = deposit(pilot, c.amount);
    EXPECT_EQ(move.result, c.result) << c.name;
    EXPECT_EQ(pilot.credits_on_hand, c.on_hand_after) << c.name;
    EXPECT_EQ(pilot.credits_in_bank, c.in_bank_after) << c.name;
    // What left the hand must equal what was reported as moved; for a refusal both are 0.
    EXPECT_EQ(move.moved, c.on_hand - c.on_hand_after) << c.name;
  }
}

TEST(BankRules, WithdrawAnAmount) {
  // With the hand one credit below the limit, only 1 of the 1000 fits and 999 stay in the bank.
  // The -5 passes the balance check, since it is not more than 1000, and is then refused for its
  // sign.
  const MoveCase cases[] = {
      {"part", 10, 1000, 400, BankResult::done, 410, 600},
      {"more than in bank", 10, 1000, 1001, BankResult::not_enough, 10, 1000},
      {"-5", 10, 1000, -5, BankResult::negative, 10, 1000},
      {"hand at the limit", kMaxCredits - 1, 1000, 1000, BankResult::done, kMaxCredits, 999},
  };
  for (const MoveCase& c : cases) {
    PlayerRecord pilot = pilot_with(c.on_hand, c.in_bank);
    const BankMove move = withdraw(pilot, c.amount);
    EXPECT_EQ(move.result, c.result) << c.name;
    EXPECT_EQ(pilot.credits_on_hand, c.on_hand_after) << c.name;
    EXPECT_EQ(pilot.credits_in_bank, c.in_bank_after) << c.name;
  }
}

TEST(BankRules, EverythingAtOnce) {
  PlayerRecord pilot = pilot_with(0, 40);
  EXPECT_EQ(deposit_all(pilot), 0);  // nothing on hand: 0 deposited, nothing changes
  EXPECT_EQ(pilot.credits_in_bank, 40);
  pilot = pilot_with(123, 40);
  EXPECT_EQ(deposit_all(pilot), 123);
  EXPECT_EQ(pilot.credits_on_hand, 0);
  EXPECT_EQ(pilot.credits_in_bank, 163);
  // Carries on from the deposit above: the 163 are the 123 from the hand plus the 40 already
  // banked.
  EXPECT_EQ(withdraw_all(pilot), 163);
  EXPECT_EQ(pilot.credits_on_hand, 163);
  EXPECT_EQ(pilot.credits_in_bank, 0);
  pilot = pilot_with(kMaxCredits - 5, 20);
  EXPECT_EQ(withdraw_all(pilot), 5);  // only what fits; the rest stays in the bank
  EXPECT_EQ(pilot.credits_on_hand, kMaxCredits);
  EXPECT_EQ(pilot.credits_in_bank, 15);
}

TEST(BankRules, TransferComesFromTheBankBalanceOnly) {
  // The payer holds more on hand than in the bank, so a transfer that drew on the hand would show
  // up in these figures.
  PlayerRecord payer = pilot_with(5000, 2000);
  PlayerRecord recipient = pilot_with(7, 300);
  BankMove move = transfer(payer, recipient, 1000);
  EXPECT_EQ(move.result, BankResult::done);
  EXPECT_EQ(move.moved, 1000);
  EXPECT_EQ(payer.credits_in_bank, 1000);
  EXPECT_EQ(payer.credits_on_hand, 5000);
  EXPECT_EQ(recipient.credits_in_bank, 1300);
  EXPECT_EQ(recipient.credits_on_hand, 7);

  // More than the bank holds, though less than on hand.
  move = transfer(payer, recipient, 1001);
  EXPECT_EQ(move.result, BankResult::not_enough);
  move = transfer(payer, recipient, -5);
  EXPECT_EQ(move.result, BankResult::negative);
  // Both refusals must leave the balances as the first transfer made them.
  EXPECT_EQ(payer.credits_in_bank, 1000);
  EXPECT_EQ(recipient.credits_in_bank, 1300);

  // A full account takes only what fits; the payer keeps the rest.
  recipient.credits_in_bank = kMaxCredits - 10;
  // The room is 10, so 10 of the 100 move and the payer goes from 1000 to 990.
  move = transfer(payer, recipient, 100);
  EXPECT_EQ(move.moved, 10);
  EXPECT_EQ(payer.credits_in_bank, 990);
  EXPECT_EQ(recipient.credits_in_bank, kMaxCredits);
}

}  // namespace
