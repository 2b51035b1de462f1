#include "sidegame/odds_machine.h"

#include "door/door.h"
#include "records/leading_number.h"
#include "sidegame/odds_printer.h"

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

// Asks until the wager is one to play with or 0; the jackpot line comes
// again after every refusal.
int32_t read_wager(const OddsPurse& purse) {
  for (;;) {
    print_odds_format("\n\n^OThe jackpot is ^P%ld ^Ocredits!", static_cast<long>(purse.jackpot));
    print_odds("\n^DHow many credits would you like to wager(1-1000, 0 to quit)?\n");
    const int32_t wager = leading_number(door_gets(10));
    switch (judge_wager(wager, purse.credits)) {
      case WagerVerdict::more_than_credits:
        print_odds("^MYou do not have that many credits!\n");
        break;
      case WagerVerdict::out_of_range:
        print_odds("^MYour bet must be between 1 and 1000!\n");
        break;
      case WagerVerdict::quit:
      case WagerVerdict::stake:
        return wager;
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

}  // namespace

OddsPurse play_odds_machine(OddsPurse purse, const std::function<int()>& draw_raw) {
  door_clear_screen();
  purse.jackpot = floored_jackpot(purse.jackpot);
  show_game_menu();
  if (read_one_of('P', 'Q') == 'Q') {
    return purse;
  }
  for (;;) {
    const int32_t wager = read_wager(purse);
    if (wager == 0) {
      return purse;
    }
    purse = take_stake(purse, wager);
    const int secret = secret_number(draw_raw());
    print_odds("^DThe computer is thinking of a number from ^P1-100^D.\n");
    const int guesses = guesses_to_find(secret);
    print_odds_format("^OYou got it in ^P%d ^Oguesses!\n", guesses);
    const Payout won = payout(guesses, wager, purse.jackpot);
    if (won.jackpot) {
      print_odds("^IOYou won the JACKPOT!!!\nYou won the JACKPOT!!!\n");
    }
    if (won.amount > 0) {
      print_odds_format("^OYou won ^P%ld ^Ocredits!\n", static_cast<long>(won.amount));
    }
    purse = pay(purse, won);
    print_odds("Play again? (^Py^O/^Pn^O)\n\n");
    if (read_one_of('Y', 'N') == 'N') {
      return purse;
    }
  }
}
