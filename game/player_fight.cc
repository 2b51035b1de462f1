#include "game/player_fight.h"

#include <optional>
#include <string>
#include <vector>

#include "door/door.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/pair_journal.h"
#include "game/pilot_lists.h"
#include "game/printer.h"
#include "game/roster_search.h"
#include "game/stats_screen.h"
#include "game/visit.h"
#include "records/held_sums.h"
#include "records/presence.h"
#include "records/random_number.h"
#include "records/record_files.h"

namespace {

const RandomSource kRandom = random_number;

// The fight's own hold on the other pilot: his record as the fight changes
// it and his slot; every text that prints him with @f gets his alias from
// here (opponent_name). The challenger's
// shields in the fight live here too: his record keeps those he came with,
// as the damage of a fight between pilots does not last, so that it is whole
// at every key wait of the fight.
struct Duel {
  PlayerRecord opponent;
  int slot = 0;
  int16_t my_shields = 0;
  bool counted = false;  // the day's fight is used (and saved)
};

enum class Outcome { hyper_jump, challenger_destroyed, opponent_destroyed };

PrintNames opponent_name(const Duel& duel) {
  return PrintNames{duel.opponent.alias, ""};
}

void print_opponent(const Duel& duel, const char* text) {
  print_coded(text, opponent_name(duel));
}

void show_status(const Duel& duel) {
  const PlayerRecord& me = visit.current_pilot;
  print_coded_format("\n\n^K@d ^J=> Shields: ^O%i/%i     ^JTorpedoes Left: ^O%i/%i",
                     duel.my_shields, me.shields_max, me.torpedos_left, me.torpedo_max);
  print_coded_format(opponent_name(duel), "\n^M@f ^J=> Shields: ^O%i", duel.opponent.shields_left);
  print_coded("\n\n^J(^FA^J)ttack");
  print_coded("\n^J(^FF^J)ire Torpedoes");
  print_coded("\n^J(^FH^J)yper Jump Away");
}

void show_challenger_shot(const Duel& duel, const Shot& shot) {
  if (!shot.fired) {
    return;
  }
  if (shot.torpedo) {
    print_coded_format(opponent_name(duel), "\n\n^OYou hit ^M@f ^Ofor ^P%i ^Opoints of damage!",
                       shot.damage);
  } else if (shot.hits > 0) {
    print_coded_format(opponent_name(duel),
                       "\n\n^JYou hit ^M@f ^Jwith ^P%i ^Jlasers for ^P%i ^Jpoints of damage.",
                       shot.hits, shot.damage);
  } else {
    print_coded("\n\n^EYou MISSED completely!!!");
  }
}

void show_opponent_shot(const Duel& duel, const Shot& shot) {
  if (!shot.fired) {
    return;
  }
  if (shot.hits > 0) {
    print_coded_format(opponent_name(duel),
                       "\n\n^M@f ^Ehit you with ^P%i ^Elasers for ^P%i ^Epoints of damage.",
                       shot.hits, shot.damage);
  } else {
    print_opponent(duel, "\n\n^M@f ^PMISSED you completely!!!");
  }
}

// The fight uses one of the day's fights once it begins to count: at its
// first exchange of fire or its hyper jump. It is saved at once, so neither
// a hang-up nor a kill gives it back.
void count_fight(Duel& duel) {
  if (duel.counted) {
    return;
  }
  duel.counted = true;
  PlayerRecord& me = visit.current_pilot;
  me.player_fights_left = held_sum16(me.player_fights_left, -1);
  save_current_pilot();
}

// The fight loop, up to a destroyed ship or a hyper jump.
Outcome fight(Duel& duel) {
  for (;;) {
    show_status(duel);
    const int key = menu_prompt();
    Attack attack = Attack::lasers;
    if (key == 'A') {
      attack = Attack::lasers;
    } else if (key == 'F') {
      attack = Attack::torpedo;
    } else if (key == 'H') {
      count_fight(duel);
      return Outcome::hyper_jump;
    } else {
      continue;
    }
    PlayerRecord fighter = visit.current_pilot;
    fighter.shields_left = duel.my_shields;
    const PlayerTurn turn = player_fight_turn(fighter, duel.opponent, attack, kRandom);
    if (turn.refusal == TurnRefusal::not_stronger) {
      print_coded("\n\n^EYou can only use torpedos against stronger opponents!");
      continue;
    }
    if (turn.refusal == TurnRefusal::no_torpedos) {
      print_coded("\n\n^EYou do not have any torpedos left!");
      continue;
    }
    duel.my_shields = fighter.shields_left;
    visit.current_pilot.torpedos_left = fighter.torpedos_left;  // a torpedo fired is gone
    count_fight(duel);
    if (turn.exchange.pilot_first) {
      show_challenger_shot(duel, turn.exchange.pilot);
      show_opponent_shot(duel, turn.exchange.opponent);
    } else {
      show_opponent_shot(duel, turn.exchange.opponent);
      show_challenger_shot(duel, turn.exchange.pilot);
    }
    if (turn.exchange.result == ExchangeResult::opponent_destroyed) {
      return Outcome::opponent_destroyed;
    }
    if (turn.exchange.result == ExchangeResult::pilot_destroyed) {
      return Outcome::challenger_destroyed;
    }
  }
}

// Moves the spoils between both pilots' records in one step (see
// pair_journal.h), on the other pilot's record as it is on disk now, so
// nothing another node wrote into it since the search (a transfer into his
// bank, the day's maintenance) is lost, and the caller's as he stands: with
// the fight used, the spoils, and the shields he came with. Under that
// step's locks the other pilot is asked again: a pilot who logged on during
// the fight is left alone, as his node writes the record it read over
// anything put into it now; a pilot whom another challenger beat meanwhile
// is beaten once a day only; a slot that changed hands (the sysop deleted
// the pilot, the day's maintenance expired him) has nobody to settle with.
enum class Settlement { settled, came_on_line, beaten_meanwhile, gone };
RecordStatus settle(const Duel& duel, Outcome outcome, Spoils& spoils, Settlement& settlement,
                    const char*& trouble_file) {
  trouble_file = kPlayersFile;
  settlement = Settlement::gone;
  bool done = false;
  PlayerRecord settled = visit.current_pilot;
  RecordStatus status = RecordStatus::ok;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool stored_moved_on = false;
    // The stored copy brought up to date first (another node's maintenance
    // may have taken it off line), so the step writes over nothing but the
    // caller's own last save.
    status = write_current_pilot(visit.current_pilot);
    if (status != RecordStatus::ok) {
      return status;
    }
    status = change_pilot_pair(
        visit.current_slot, duel.slot,
        [&](PlayerRecord& me_stored, PlayerRecord& opponent) {
          if (me_stored.bbs_name != visit.current_pilot.bbs_name || !me_stored.on_line) {
            stored_moved_on = true;
            return false;
          }
          if (opponent.bbs_name != duel.opponent.bbs_name) {
            settlement = Settlement::gone;
            return false;
          }
          if (pilot_at_play(duel.slot)) {
            settlement = Settlement::came_on_line;
            return false;
          }
          if (opponent.status != kStatusReady) {
            settlement = Settlement::beaten_meanwhile;
            return false;
          }
          settled = visit.current_pilot;
          if (outcome == Outcome::challenger_destroyed) {
            spoils = beat(opponent, settled);
            settled.player_fights_left = 0;
          } else {
            spoils = beat(settled, opponent);
          }
          me_stored = settled;
          settlement = Settlement::settled;
          return true;
        },
        done, trouble_file);
    if (!stored_moved_on) {
      break;
    }
  }
  if (done) {
    // Also when a write failed: the next node completes the step.
    visit.current_pilot = settled;
    settlement = Settlement::settled;
  }
  return status;
}

// The outcome goes to disk whole (both records, then the mail and the news)
// before anything of it is shown and before the next key wait: a caller who
// hangs up at the result, or is cut off anywhere after the first exchange,
// changes nothing of it.
void player_fight(Duel& duel) {
  PlayerRecord& me = visit.current_pilot;
  duel.my_shields = me.shields_left;
  door_clear_screen();
  print_coded("^K      Player Fight");
  print_coded("\n^J~~~~~~~~~~~~~~~~~~~~~~~");
  print_opponent(duel, "\n^JYou challenge ^M@f ^Jto a fight.");

  const Outcome outcome = fight(duel);
  const std::string my_alias = me.alias;
  std::vector<std::string> notice = {
      format_text("^K%s ^Jchallenged you to a fight!", my_alias.c_str())};

  Spoils spoils;
  if (outcome != Outcome::hyper_jump) {
    Settlement settlement = Settlement::gone;
    const char* trouble_file = kPlayersFile;
    const RecordStatus status = settle(duel, outcome, spoils, settlement, trouble_file);
    if (settlement != Settlement::settled) {
      // Nothing moved: no spoils, no notice, no news. The fight stays used.
      if (status != RecordStatus::ok) {
        report_file_trouble(status, trouble_file);
      } else if (settlement == Settlement::came_on_line) {
        print_opponent(duel, "\n\n^E@f ^Ecame on line during the fight: it does not count.");
      } else if (settlement == Settlement::beaten_meanwhile) {
        print_coded("\n^EThat pilot has already been BEATEN today!");
      } else {
        print_coded("\n^ESorry, but that pilot could not be found.");
      }
      zap_key();
      return;
    }
    report_file_trouble(status, trouble_file);  // settled all the same (see settle)
  }
  switch (outcome) {
    case Outcome::hyper_jump:
      notice.push_back(format_text("^K%s ^Jhyperspaced away! What a chicken!", my_alias.c_str()));
      break;
    case Outcome::challenger_destroyed:
      notice.push_back(format_text("^JYou beat ^K%s^J!", my_alias.c_str()));
      notice.push_back(format_text("^JYou won %ld experience points and %ld credits!",
                                   static_cast<long>(spoils.experience),
                                   static_cast<long>(spoils.credits)));
      append_news(format_text("\n\n^K%s ^Jwas beaten by ^M%s.", my_alias.c_str(),
                              duel.opponent.alias.c_str()));
      break;
    case Outcome::opponent_destroyed:
      notice.push_back(format_text("^EYou were beaten by ^K%s^E!", my_alias.c_str()));
      notice.push_back(format_text("^EYou lost %ld experience points and %ld credits!",
                                   static_cast<long>(spoils.experience),
                                   static_cast<long>(spoils.credits)));
      append_news(format_text("\n\n^K%s ^Jhas beaten ^M%s.", my_alias.c_str(),
                              duel.opponent.alias.c_str()));
      break;
  }
  const std::string mail = mail_file_name(duel.slot);
  report_file_trouble(send_notice(duel.slot, duel.opponent.bbs_name, notice), mail);

  switch (outcome) {
    case Outcome::hyper_jump:
      print_coded("\n\n^OYou manage to hyper jump to safety.");
      break;
    case Outcome::challenger_destroyed:
      print_coded("\n\n^EYou lose ^K@d^E!");
      print_coded("\nYou lost ^P");
      door_printf("%ld", static_cast<long>(spoils.experience));
      print_coded("^E experience points and all credits on hand!");
      break;
    case Outcome::opponent_destroyed:
      print_opponent(duel, "\n\n^CYou beat ^M@f^C!");
      print_coded("\n\n^OYou gained ^P");
      door_printf("%ld", static_cast<long>(spoils.experience));
      print_coded(" ^Oexperience points and gained ^P");
      door_printf("%ld", static_cast<long>(spoils.credits));
      print_coded(" ^Ocredits.");
      break;
  }

  if (outcome == Outcome::opponent_destroyed) {
    print_opponent(duel, "\n\n^JWould you like to brag to ^M@f ^Jabout your victory?");
    if (ask_yes_no()) {
      write_mail(duel.slot);
    }
  }
  zap_key();
}

void challenge() {
  const std::optional<FoundPilot> chosen = find_pilot_prompt();
  if (!chosen) {
    print_coded("\n^ESorry, but that pilot could not be found.");
    return;
  }
  Duel duel{chosen->record, chosen->slot};
  for (bool confirmed = false;; confirmed = true) {
    switch (check_opponent(duel.opponent, pilot_at_play(duel.slot))) {
      case OpponentCheck::on_line:
        print_coded("\n^EThat pilot is currently on-line.");
        return;
      case OpponentCheck::beaten:
        print_coded("\n^EThat pilot has already been BEATEN today!");
        return;
      case OpponentCheck::ejected:
        print_coded("\n^EThat pilot never returned from space!");
        return;
      case OpponentCheck::can_fight:
        break;
    }
    if (confirmed) {
      break;
    }
    print_opponent(duel, "\n^JDo you really want to challenge ^K@f^J?");
    if (!ask_yes_no()) {
      return;
    }
    // He may have logged on or been beaten while the caller answered: the
    // checks again, on his record as it is now.
    const RecordStatus status = read_pilot(duel.slot, duel.opponent);
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kPlayersFile);
      return;
    }
  }
  player_fight(duel);
}

}  // namespace

OpponentCheck check_opponent(const PlayerRecord& opponent, bool at_play) {
  if (at_play) {
    return OpponentCheck::on_line;
  }
  if (opponent.status == kStatusBeaten) {
    return OpponentCheck::beaten;
  }
  if (opponent.status == kStatusEjected) {
    return OpponentCheck::ejected;
  }
  return OpponentCheck::can_fight;
}

PlayerTurn player_fight_turn(PlayerRecord& challenger, PlayerRecord& opponent, Attack attack,
                             const RandomSource& random) {
  PlayerTurn turn;
  if (attack == Attack::torpedo) {
    if (challenger.level >= opponent.level) {
      turn.refusal = TurnRefusal::not_stronger;
      return turn;
    }
    if (challenger.torpedos_left < 1) {
      turn.refusal = TurnRefusal::no_torpedos;
      return turn;
    }
  }
  Fighter us = fighter_of(challenger);
  Fighter them = fighter_of(opponent);
  turn.exchange = exchange_fire(us, them, attack == Attack::torpedo ? Fire::torpedo : Fire::lasers,
                                kNoTaunts, random);
  challenger.shields_left = us.shields;
  opponent.shields_left = them.shields;
  if (attack == Attack::torpedo) {
    challenger.torpedos_left = held_sum16(challenger.torpedos_left, -1);
  }
  return turn;
}

Spoils beat(PlayerRecord& winner, PlayerRecord& loser) {
  const Spoils spoils{loser.experience / 10, loser.credits_on_hand};
  winner.experience = held_sum32(winner.experience, spoils.experience);
  winner.credits_on_hand = held_credits(winner.credits_on_hand, spoils.credits);
  winner.wins = held_sum16(winner.wins, 1);
  loser.experience -= spoils.experience;
  loser.credits_on_hand = 0;
  loser.losses = held_sum16(loser.losses, 1);
  loser.status = kStatusBeaten;
  return spoils;
}

void challenge_menu() {
  show_help_section("*&CHALLENGE");
  for (;;) {
    print_coded("\n\n^FChallenge A Pilot ^J(C,P,T,B,V,L,?=menu)");
    switch (menu_prompt()) {
      case 'C':
        if (visit.current_pilot.player_fights_left <= 0 ||
            visit.current_pilot.status != kStatusReady) {
          print_coded("\n\n^ESorry, but you can't fight any more today.");
        } else {
          challenge();
        }
        break;
      case 'P':
        pilot_list();
        break;
      case 'T':
        top_aces();
        door_printf("\n");
        break;
      case 'B':
        born_losers();
        door_printf("\n");
        break;
      case 'V':
        show_stats();
        break;
      case '?':
        show_help_section("*&CHALLENGE");
        break;
      case 'L':
        return;
      default:
        break;
    }
  }
}
