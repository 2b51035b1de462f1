// The bank: credits kept safe from ejections and lost fights, deposits and
// withdrawals, and transfers from the bank balance into another pilot's.
#pragma once

#include <cstdint>

#include "records/records.h"

// The bank menu; returns on L.
void bank();

// The rules, without screen or files. A request larger than the balance it
// comes from is refused before a negative one, so "-5" is always the
// negative case. An account holds at most kMaxCredits: a sum that would
// leave more moves only what fits, and `moved` says how much that was, so no
// credit is ever lost on the way.
enum class BankResult { done, not_enough, negative };
struct BankMove {
  BankResult result = BankResult::done;
  int32_t moved = 0;
};
BankMove deposit(PlayerRecord& pilot, int32_t amount);
BankMove withdraw(PlayerRecord& pilot, int32_t amount);
// From the payer's bank balance into the recipient's, never from credits on hand.
BankMove transfer(PlayerRecord& payer, PlayerRecord& recipient, int32_t amount);
// D and W: everything, as far as it fits.
int32_t deposit_all(PlayerRecord& pilot);
int32_t withdraw_all(PlayerRecord& pilot);
