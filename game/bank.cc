#include "game/bank.h"

#include <algorithm>
#include <optional>

#include "door/door.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/pair_journal.h"
#include "game/printer.h"
#include "game/roster_search.h"
#include "game/typed_number.h"
#include "game/visit.h"
#include "records/held_sums.h"
#include "records/presence.h"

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
  const std::optional<FoundPilot> chosen = find_pilot_prompt();
  if (!chosen) {
    return;
  }
  const int slot = chosen->slot;
  const PlayerRecord found = chosen->record;
  const PrintNames found_name{found.alias, ""};
  // A recipient at play on another node would write his own record, and
  // with it his old balance, over the transfer at his next prompt.
  if (pilot_at_play(slot)) {
    print_coded("\n^EThat pilot is currently on-line.");
    return;
  }
  print_coded("\n^JDo you want to transfer credits to ^K@f^J?", found_name);
  if (!ask_yes_no()) {
    return;
  }
  print_coded("\n^JHow many credits would you like to transfer to ^K@f^J?\n=> ^P", found_name);
  const int32_t amount = read_amount(kDepositDigits);
  {
    PlayerRecord payer = visit.current_pilot;
    PlayerRecord unlimited = found;
    unlimited.credits_in_bank = 0;
    if (!report_refusal(transfer(payer, unlimited, amount))) {
      return;
    }
  }
  // Both accounts change in one step (see pair_journal.h): the caller's
  // record goes in as he stands, with the credits gone, and the recipient's
  // as stored now, with them added; a kill between the two writes is
  // completed by the next node. The stored copy of the caller is brought up
  // to date first, so the step writes over nothing but his own last save.
  BankMove move;
  bool gone = false;
  bool at_play = false;
  bool done = false;
  PlayerRecord paid = visit.current_pilot;
  RecordStatus status = RecordStatus::ok;
  const char* trouble_file = kPlayersFile;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool stored_moved_on = false;
    status = write_current_pilot(visit.current_pilot);
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kPlayersFile);
      return;
    }
    status = change_pilot_pair(
        visit.current_slot, slot,
        [&](PlayerRecord& payer, PlayerRecord& recipient) {
          if (payer.bbs_name != visit.current_pilot.bbs_name || !payer.on_line) {
            stored_moved_on = true;  // another node's maintenance, just now
            return false;
          }
          if (recipient.bbs_name != found.bbs_name || recipient.alias != found.alias) {
            gone = true;  // the slot changed hands since the search
            return false;
          }
          // Asked under the recipient's record lock: a node logging him on
          // holds his presence before it reads his record, so it either is
          // seen here or reads the record with the transfer in it.
          if (pilot_at_play(slot)) {
            at_play = true;
            return false;
          }
          paid = visit.current_pilot;
          move = transfer(paid, recipient, amount);
          if (move.result != BankResult::done || move.moved == 0) {
            return false;
          }
          payer = paid;
          return true;
        },
        done, trouble_file);
    if (!stored_moved_on) {
      break;
    }
  }
  if (done) {
    visit.current_pilot = paid;  // also when a write failed: the next node completes it
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, trouble_file);
    if (!done) {
      return;
    }
  }
  if (gone) {
    print_coded("\n^ESorry, but that pilot could not be found.");
    return;
  }
  if (at_play) {
    print_coded("\n^EThat pilot is currently on-line.");
    return;
  }
  if (!report_refusal(move)) {
    return;
  }
  print_coded_format(found_name, "\n^JYou have deposited ^P%ld ^Jcredits into ^K@f's ^Jaccount.",
                     static_cast<long>(move.moved));
  const std::string notice =
      format_text("^K%s ^JTransfered ^P%ld ^Jcredits to your account.",
                  visit.current_pilot.alias.c_str(), static_cast<long>(move.moved));
  report_file_trouble(send_notice(slot, found.bbs_name, {notice}), mail_file_name(slot));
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
