#include "game/bank.h"

#include <algorithm>

#include "door/door.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/pilot_roster.h"
#include "game/printer.h"
#include "game/typed_number.h"
#include "game/visit.h"
#include "records/held_sums.h"

namespace {

constexpr int kDepositDigits = 9;
constexpr int kWithdrawDigits = 10;

int32_t read_amount(int max_characters) {
  return typed_number(door_gets(max_characters + 1));
}

// Moves up to `amount` from one balance to another, as far as the other has
// room below the limit.
int32_t move_credits(int32_t& from, int32_t& to, int32_t amount) {
  const int32_t room = std::max<int32_t>(0, kMaxCredits - std::max<int32_t>(to, 0));
  const int32_t moved = std::min(amount, room);
  from -= moved;
  to += moved;
  return moved;
}

BankMove checked_move(int32_t& from, int32_t& to, int32_t amount) {
  if (amount > from) {
    return {BankResult::not_enough, 0};
  }
  if (amount < 0) {
    return {BankResult::negative, 0};
  }
  return {BankResult::done, move_credits(from, to, amount)};
}

// The refusals of the amount questions; true when the move went through.
bool report_refusal(const BankMove& move) {
  switch (move.result) {
    case BankResult::not_enough:
      print_coded("\n^EYou do not have enough credits.");
      return false;
    case BankResult::negative:
      print_coded("\n^EGet a life!");
      return false;
    case BankResult::done:
      break;
  }
  return true;
}

void transfer_credits() {
  if (!find_pilot_prompt()) {
    return;
  }
  const int slot = visit.selected_slot;
  const PlayerRecord found = visit.other_pilot;
  // A recipient playing on another line would write his own record, and with
  // it his old balance, over the transfer at his next prompt.
  if (found.on_line) {
    print_coded("\n^EThat pilot is currently on-line.");
    return;
  }
  print_coded("\n^JDo you want to transfer credits to ^K@f^J?");
  if (!ask_yes_no()) {
    return;
  }
  print_coded("\n^JHow many credits would you like to transfer to ^K@f^J?\n=> ^P");
  const int32_t amount = read_amount(kDepositDigits);
  // The payer's account is debited on disk before the recipient's is
  // credited, and given back what did not arrive: a node killed, or a disk
  // that fails, between the two writes loses the transfer but never makes
  // credits that nobody paid.
  PlayerRecord payer = visit.current_pilot;
  {
    PlayerRecord unlimited = found;
    unlimited.credits_in_bank = 0;
    if (!report_refusal(transfer(payer, unlimited, amount))) {
      return;
    }
  }
  RecordStatus status = write_current_pilot(payer);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return;
  }
  visit.current_pilot = payer;
  BankMove move;
  bool on_line = false;
  bool gone = false;
  status = update_pilot(slot, [&](PlayerRecord& recipient) {
    if (recipient.bbs_name != found.bbs_name || recipient.alias != found.alias) {
      gone = true;  // the slot changed hands since the search
      return false;
    }
    if (recipient.on_line) {
      on_line = true;
      return false;
    }
    PlayerRecord paid = visit.current_pilot;
    paid.credits_in_bank += amount;  // what was debited above, paid from again
    move = transfer(paid, recipient, amount);
    return move.result == BankResult::done && move.moved > 0;
  });
  if (move.moved < amount) {
    // Whatever did not arrive goes back into the caller's account.
    payer.credits_in_bank += amount - move.moved;
    const RecordStatus refund = write_current_pilot(payer);
    visit.current_pilot = payer;
    report_file_trouble(refund, kPlayersFile);  // else kept for the next save
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return;
  }
  if (gone) {
    print_coded("\n^ESorry, but that pilot could not be found.");
    return;
  }
  if (on_line) {
    print_coded("\n^EThat pilot is currently on-line.");
    return;
  }
  if (!report_refusal(move)) {
    return;
  }
  visit.other_pilot = found;
  print_coded_format("\n^JYou have deposited ^P%ld ^Jcredits into ^K@f's ^Jaccount.",
                     static_cast<long>(move.moved));
  const std::string notice =
      format_text("^K%s ^JTransfered ^P%ld ^Jcredits to your account.",
                  visit.current_pilot.alias.c_str(), static_cast<long>(move.moved));
  report_file_trouble(send_notice(slot, {notice}), mail_file_name(slot));
}

}  // namespace

BankMove deposit(PlayerRecord& pilot, int32_t amount) {
  return checked_move(pilot.credits_on_hand, pilot.credits_in_bank, amount);
}

BankMove withdraw(PlayerRecord& pilot, int32_t amount) {
  return checked_move(pilot.credits_in_bank, pilot.credits_on_hand, amount);
}

BankMove transfer(PlayerRecord& payer, PlayerRecord& recipient, int32_t amount) {
  return checked_move(payer.credits_in_bank, recipient.credits_in_bank, amount);
}

int32_t deposit_all(PlayerRecord& pilot) {
  return move_credits(pilot.credits_on_hand, pilot.credits_in_bank, pilot.credits_on_hand);
}

int32_t withdraw_all(PlayerRecord& pilot) {
  return move_credits(pilot.credits_in_bank, pilot.credits_on_hand, pilot.credits_in_bank);
}

void bank() {
  show_help_section("*&BANK");
  PlayerRecord& pilot = visit.current_pilot;
  for (;;) {
    print_coded_format("\n\n^JCredits On Hand: ^P%ld     ^JCredits In Bank: ^P%ld",
                       static_cast<long>(pilot.credits_on_hand),
                       static_cast<long>(pilot.credits_in_bank));
    print_coded("\n^FBank ^J(D,W,1,2,T,L,?=menu)");
    switch (menu_prompt()) {
      case 'D':
        print_coded_format("\nYou have deposited ^P%ld ^Jcredits into your account.",
                           static_cast<long>(deposit_all(pilot)));
        break;
      case 'W':
        print_coded_format("\nYou have withdrawn ^P%ld ^Jcredits from your account.",
                           static_cast<long>(withdraw_all(pilot)));
        break;
      case '1': {
        print_coded("\nHow many credits would you like to deposit?\n=> ^P");
        const BankMove move = deposit(pilot, read_amount(kDepositDigits));
        if (report_refusal(move)) {
          print_coded_format("\n^JYou have deposited ^P%ld ^Jcredits into your account.",
                             static_cast<long>(move.moved));
        }
        break;
      }
      case '2': {
        print_coded("\nHow many credits would you like to withdraw?\n=> ^P");
        const BankMove move = withdraw(pilot, read_amount(kWithdrawDigits));
        if (report_refusal(move)) {
          print_coded_format("\n^JYou have withdrawn ^P%ld ^Jcredits from your account.",
                             static_cast<long>(move.moved));
        }
        break;
      }
      case 'T':
        transfer_credits();
        break;
      case '?':
        show_help_section("*&BANK");
        break;
      case 'L':
        return;
      default:
        break;
    }
  }
}
