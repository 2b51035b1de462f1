/*
 * Runs Scotty's two menus for visit.current_pilot: each loop prints the current figures, waits for
 * a key and acts on it. The decisions and the changes to the pilot are made in repair_rules; the
 * code here asks the questions and turns the outcomes into Scotty's answers. scotty fixes the
 * repair price once and passes it down to both kinds of repair, and bribe_scotty is a loop of its
 * own that returns to the garage.
 */
#include "game/scotty.h"

#include <string>

#include "door/door.h"
#include "game/file_display.h"
#include "game/menu_frame.h"
#include "game/printer.h"
#include "game/repair_rules.h"
#include "game/typed_number.h"
#include "game/visit.h"
#include "game/weapon_dealer.h"

namespace {

constexpr int kRepairDigits = 3;

void say_repair_outcome(RepairOutcome outcome) {
  switch (outcome) {
    case RepairOutcome::not_needed:
      print_coded("\n^EYour shields are NOT in need of repair! Get outta here!");
      break;
    case RepairOutcome::stupid_amount:
      print_coded("\n^EWhat are ya? STUPID?! Get outta here!");
      break;
    case RepairOutcome::not_enough_credits:
      print_coded("\n^EWhat are ya? STUPID?! You don't have enough credits! Get outta here!");
      break;
    case RepairOutcome::repaired:
      print_coded(
          "\n^OOK! OK! Just hold yer damn horses @d^O! There, good as new.\n^ENow get outta here!");
      break;
  }
}

void repair_some_shields(int32_t price) {
  PlayerRecord& pilot = visit.current_pilot;
  // Asked before the prompt, since full shields would otherwise give a range of 1 to 0.
  // repair_some makes the same test again for its other callers.
  if (missing_shields(pilot) <= 0) {
    say_repair_outcome(RepairOutcome::not_needed);
    return;
  }
  print_coded_format("\n^OHow many durn shields do ya want? ^P(1 - %i)\n^O",
                     missing_shields(pilot));
  // Text without a number comes back as 0, which repair_some answers with stupid_amount, so no
  // check is needed here.
  const int32_t amount = typed_number(door_gets(kRepairDigits + 1));
  say_repair_outcome(repair_some(pilot, price, amount));
}

// Expects the offer text to be on the screen already, as the yes or no answers it.
void bribe_deal(const BribeOffer& offer) {
  if (ask_yes_no()) {
    // The crystals are counted only after a yes: a pilot with 1 crystal still hears the offer for
    // W and is turned down here.
    if (pay_bribe(visit.current_pilot, offer) == BribeOutcome::too_few_crystals) {
      print_coded("\n^EYa don't have 'nuff crystals ya damn fool!");
    } else {
      print_coded("\n^LThere. Now leave me alone!");
    }
  } else {
    print_coded("\n^EWell, fine then! Get outta here!");
  }
  door_printf("\n");
}

}  // namespace

void scotty() {
  show_help_section("*&SCOTTY");
  // The price holds for the whole stay, whatever happens meanwhile.
  const int32_t price = repair_price(visit.current_pilot);
  for (;;) {
    // The figures are read on each round, so the line shows what the last repair or bribe left.
    const PlayerRecord& pilot = visit.current_pilot;
    print_coded_format(
        "\n\n^JShields: ^P%i/%i     ^JCredits: ^P%ld\n^JShield Repair = ^P%i ^JCredits Per Shield",
        pilot.shields_left, pilot.shields_max, static_cast<long>(pilot.credits_on_hand),
        static_cast<int>(price));
    print_coded("\n^FScotty's Maintenance ^J(R,Q,W,S,B,L,?=menu)");
    switch (menu_prompt()) {
      case 'R':
        repair_some_shields(price);
        break;
      case 'Q':
        say_repair_outcome(repair_all(visit.current_pilot, price));
        break;
      case 'W':
        weapon_dealer();
        show_help_section("*&SCOTTY");
        break;
      case 'S':
        shield_dealer();
        show_help_section("*&SCOTTY");
        break;
      case 'B':
        bribe_scotty();
        // The bribe menu has shown its own section meanwhile, so the garage's is shown again.
        show_help_section("*&SCOTTY");
        break;
      case '?':
        show_help_section("*&SCOTTY");
        break;
      // The only key that ends the loop; an unknown one just brings back the figures and the
      // prompt.
      case 'L':
        return;
      default:
        break;
    }
  }
}

void bribe_scotty() {
  show_help_section("*&BRIBE");
  for (;;) {
    print_coded_format("\n\n^JFuel Crystals: ^P%i", visit.current_pilot.fuel_crystals);
    print_coded("\n^FBribe Scotty ^J(S,W,E,A,T,I,N,?=menu)");
    const int key = menu_prompt();
    if (key == 'N') {
      return;
    }
    if (key == '?') {
      show_help_section("*&BRIBE");
      continue;
    }
    // B is there only for a pilot with crystals enough to blackmail Scotty;
    // for any other pilot it is a key like any without an offer.
    const BribeOffer* offer = bribe_offer(key, visit.current_pilot);
    // A key without an offer gets no message: the loop goes round and prints the crystals and the
    // prompt again.
    if (offer != nullptr) {
      print_coded(offer->offer_text);
      bribe_deal(*offer);
    }
  }
}
