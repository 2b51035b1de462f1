#include "sidegame/odds_machine.h"

#include "door/door.h"
#include "records/leading_number.h"
#include "sidegame/odds_printer.h"
#include "sidegame/odds_rules.h"

namespace {

int read_upper_key() {
  const int key = door_getch();
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// Keys until one of the two; the other keys do nothing.
int read_one_of(int first, int second) {
  for (;;) {
    const int key = read_upper_key();
    if (key == first || key == second) {
      return key;
    }
  }
}

void show_game_menu() {
  print_odds("\n^K   Oddsnap");
  print_odds("\n^F~~~~~~~~~~~~~~~~~~~~~~");
  print_odds("\n^DYou walk up to the ^LOddsnap^D machine. You read the game menu.");
  print_odds("\nThe object of this game is to find the computer's number in as few tries as");
  print_odds("\npossible.  The payoffs are:");
  print_odds("\n\n^P1 ^Dguess   = ^PTHE JACK POT");
  print_odds("\n^P2 ^Dguesses = ^P4:1");
  print_odds("\n^P3 ^Dguesses = ^P3:1");
  print_odds("\n^P4 ^Dguesses = ^P2:1");
  print_odds("\n^P5 ^Dguesses = ^P1:1^D");
  print_odds("\n\n(^FP^D)lay Game");
  print_odds("\n(^FQ^D)uit");
  print_odds("\n\n(^FP^D,^FQ^D)=>");
}

// The end of a message about a file that could not take a round's money:
// a lock another node holds goes by itself, anything else needs the sysop.
void print_try_again_or_tell(RecordStatus status) {
  print_odds(status == RecordStatus::busy ? "  Please try again later.\n"
                                          : "  Please tell your sysop.\n");
}

void print_record_trouble(RecordStatus status) {
  if (status == RecordStatus::busy) {
    print_odds("\n^EPLAYERS.DAT is in use by another node just now.");
  } else if (status == RecordStatus::taken) {
    print_odds("\n^EYour pilot is no longer in PLAYERS.DAT.");
  } else {
    print_odds("\n^EYour pilot's record in PLAYERS.DAT cannot be written.");
  }
}

void print_jackpot_trouble(RecordStatus status) {
  print_odds(status == RecordStatus::busy ? "\n^EODDCFG.DAT is in use by another node just now."
                                          : "\n^EThe jackpot cannot be written to ODDCFG.DAT.");
}

// After a message about the files: a key, so that it is read before the
// farewell clears the screen.
void pause_after_trouble() {
  print_odds("\n^PZap a Key, ^K@d");
  door_getch();
}

// Asks until the wager is 0 or a stake taken from the credits and put into
// the jackpot; the jackpot line (as the file holds it now) comes again
// after every refusal. 0 with `trouble` when the stake could not be taken
// (the caller has been told).
int32_t stake_wager(OddsVisit& visit, bool& trouble) {
  for (;;) {
    refresh_jackpot(visit);
    print_odds_format("\n\n^OThe jackpot is ^P%ld ^Ocredits!", static_cast<long>(visit.jackpot));
    print_odds("\n^DHow many credits would you like to wager(1-1000, 0 to quit)?\n");
    const int32_t wager = leading_number(door_gets(10));
    switch (judge_wager(wager, visit.pilot.credits_on_hand)) {
      case WagerVerdict::more_than_credits:
        print_odds("^MYou do not have that many credits!\n");
        continue;
      case WagerVerdict::out_of_range:
        print_odds("^MYour bet must be between 1 and 1000!\n");
        continue;
      case WagerVerdict::quit:
        return 0;
      case WagerVerdict::stake:
        break;
    }
    const StakeResult stake = take_stake(visit, wager);
    switch (stake.outcome) {
      case StakeOutcome::taken:
        return wager;
      case StakeOutcome::short_of_credits:
        // Another node took some of the credits since they were last read.
        print_odds("^MYou do not have that many credits!\n");
        continue;
      case StakeOutcome::record_trouble:
        trouble = true;
        print_record_trouble(stake.status);
        print_odds("\nNo credits were taken.");
        print_try_again_or_tell(stake.status);
        return 0;
      case StakeOutcome::jackpot_trouble:
        trouble = true;
        print_jackpot_trouble(stake.status);
        print_odds("\nYour stake has been given back.");
        print_try_again_or_tell(stake.status);
        return 0;
      case StakeOutcome::stake_lost:
        trouble = true;
        print_jackpot_trouble(stake.status);
        print_odds("\nYour stake could not be given back.  Please tell your sysop.\n");
        return 0;
    }
  }
}

// One guess that counts: entries outside 1 to 100 are asked again.
int32_t read_guess() {
  for (;;) {
    print_odds("^DEnter a number from ^P1-100^D.\n");
    const int32_t guess = leading_number(door_gets(4));
    if (guess_counts(guess)) {
      return guess;
    }
    print_odds("^MNumber must be between ^P1-100^M!!\n");
  }
}

// The guesses it took to find the number.
int guesses_to_find(int secret) {
  int guesses = 0;
  for (;;) {
    ++guesses;
    const int32_t guess = read_guess();
    if (guess == secret) {
      return guesses;
    }
    print_odds(guess > secret ? "^MToo high!\n" : "^MToo low!\n");
  }
}

// Pays the round that took `guesses`; false when the payment could not be
// saved (the caller has been told).
bool pay_round(OddsVisit& visit, int guesses, int32_t wager) {
  const Payout won = payout(guesses, wager, visit.jackpot);
  if (won.jackpot) {
    const JackpotResult jackpot = win_jackpot(visit);
    switch (jackpot.outcome) {
      case JackpotOutcome::paid:
        print_odds("^IOYou won the JACKPOT!!!\nYou won the JACKPOT!!!\n");
        print_odds_format("^OYou won ^P%ld ^Ocredits!\n", static_cast<long>(jackpot.amount));
        return true;
      case JackpotOutcome::jackpot_trouble:
        print_jackpot_trouble(jackpot.status);
        print_odds(
            "\nThe jackpot could not be paid out; it stays in the machine.  Please tell "
            "your sysop.\n");
        return false;
      case JackpotOutcome::record_trouble:
        print_record_trouble(jackpot.status);
        print_odds(
            "\nThe jackpot could not be paid out; it stays in the machine.  Please tell "
            "your sysop.\n");
        return false;
      case JackpotOutcome::jackpot_lost:
        print_record_trouble(jackpot.status);
        print_odds("\nThe jackpot could not be paid out.  Please tell your sysop.\n");
        return false;
    }
  }
  if (won.amount > 0) {
    const RecordStatus paid = pay_winnings(visit, won.amount);
    if (paid != RecordStatus::ok) {
      print_record_trouble(paid);
      print_odds("\nYour winnings could not be paid.  Please tell your sysop.\n");
      return false;
    }
    print_odds_format("^OYou won ^P%ld ^Ocredits!\n", static_cast<long>(won.amount));
  }
  return true;
}

}  // namespace

void play_odds_machine(OddsVisit& visit, const std::function<int()>& draw_raw) {
  door_clear_screen();
  raise_jackpot_to_floor(visit);
  show_game_menu();
  if (read_one_of('P', 'Q') == 'Q') {
    return;
  }
  for (;;) {
    bool trouble = false;
    const int32_t wager = stake_wager(visit, trouble);
    if (wager == 0) {
      if (trouble) {
        pause_after_trouble();
      }
      return;
    }
    const int secret = secret_number(draw_raw());
    print_odds("^DThe computer is thinking of a number from ^P1-100^D.\n");
    const int guesses = guesses_to_find(secret);
    print_odds_format("^OYou got it in ^P%d ^Oguesses!\n", guesses);
    if (!pay_round(visit, guesses, wager)) {
      pause_after_trouble();
      return;
    }
    print_odds("Play again? (^Py^O/^Pn^O)\n\n");
    if (read_one_of('Y', 'N') == 'N') {
      return;
    }
  }
}
