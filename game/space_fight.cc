/*
 * Plays one fight between visit.current_pilot and an enemy, from the scan of the sector to a
 * victory, a hyper jump or an ejection. space_fight loops over status, key and exchange; fire lets
 * space_fight_turn work out the exchange on both records and then prints the shots. The pilot's
 * losses land in the visit's own record and outlast the fight, while the enemy is a copy that is
 * dropped at the end. Victory and jump return to the caller, but an ejection saves the pilot and
 * ends the visit.
 */
#include "game/space_fight.h"

#include <optional>
#include <string>

#include "door/door.h"
#include "game/fight_rules.h"
#include "game/file_trouble.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/random_number.h"
#include "records/record_files.h"
#include "records/text_files.h"

namespace {

// The fight rules take their source of draws as an argument; this hands them the game's real one.
const RandomSource kRandom = random_number;

// The fight's own state: the enemy as the exchanges of fire wear him down.
struct SpaceFight {
  // Held by value, so the record passed to space_fight keeps its shields.
  EnemyRecord enemy;
};

// The texts of the fight print the enemy with @e.
PrintNames enemy_name(const SpaceFight& fight) {
  return PrintNames{"", fight.enemy.name};
}

void show_opening(const SpaceFight& fight) {
  const EnemyRecord& enemy = fight.enemy;
  door_clear_screen();
  print_coded("^K      Space Fight");
  print_coded("\n^J~~~~~~~~~~~~~~~~~~~~~~~");
  print_coded("\n^JYou do a scan of the sector. Your scanners pick up an enemy ship ahead.");
  print_coded("\n^JYou are confronted by ^M");
  door_printf("%s %s\n", enemy.species.c_str(), enemy.name.c_str());
  print_coded("^Jin ");
  // Any other value prints no pronoun, and the ship's name follows "in" directly.
  switch (enemy.gender) {
    case 0:
      print_coded("his ^N");
      break;
    case 1:
      print_coded("her ^N");
      break;
    case 2:
      print_coded("its ^N");
      break;
    default:
      break;
  }
  door_printf("%s.", enemy.ship_name.c_str());
}

void show_status(const SpaceFight& fight) {
  const PlayerRecord& pilot = visit.current_pilot;
  print_coded_format("\n\n^K@d ^J=> Shields: ^O%i/%i     ^JTorpedoes Left: ^O%i/%i",
                     pilot.shields_left, pilot.shields_max, pilot.torpedos_left, pilot.torpedo_max);
  print_coded("\n^M@e ^J=> Shields: ^O", enemy_name(fight));
  door_printf("%i", fight.enemy.shields);
  print_coded("\n\n^J[^FA^J]ttack");
  print_coded("\n^J(^FR^J)echarge Shields");
  print_coded("\n^J(^FF^J)ire Torpedoes");
  print_coded("\n^J(^FH^J)yper Jump Away\n");
}

void show_pilot_shot(const SpaceFight& fight, const Shot& shot) {
  if (!shot.fired) {
    return;
  }
  // Torpedoes are tested first because their line has no laser count; only a laser shot is
  // reported as hit or missed by its hits.
  if (shot.torpedo) {
    print_coded_format("\n\n^OYou hit ^M%s ^Ofor ^P%i ^Opoints of damage!",
                       fight.enemy.name.c_str(), shot.damage);
  } else if (shot.hits > 0) {
    print_coded_format("\n\n^JYou hit ^M%s ^Jwith ^P%i ^Jlasers for ^P%i ^Jpoints of damage.",
                       fight.enemy.name.c_str(), shot.hits, shot.damage);
  } else {
    print_coded("\n\n^EYou MISSED completely!!!");
  }
}

void show_enemy_shot(const SpaceFight& fight, const Shot& shot, const std::string& taunts) {
  if (!shot.fired) {
    return;
  }
  door_printf("\n\n");
  // Taunts are numbered from 1; 0 means the enemy says nothing.
  if (shot.taunt > 0) {
    print_coded(taunt_line(taunts, shot.taunt));
  }
  if (shot.hits > 0) {
    print_coded_format(enemy_name(fight),
                       "^M@e ^Ehit you with ^P%i ^Elasers for ^P%i ^Epoints of damage.", shot.hits,
                       shot.damage);
  } else {
    print_coded("^M@e ^PMISSED you completely!!!", enemy_name(fight));
  }
}

// One exchange of fire for the order; nothing when it is refused.
ExchangeResult fire(SpaceFight& fight, Order order) {
  // taunt.dat is read for every exchange, so the sysop's changes show at once.
  std::string taunts;
  // Stays in place when taunt.dat cannot be read, so a lost file does not stop the fight.
  int count = kNoTaunts;
  if (read_text_file("taunt.dat", taunts) == RecordStatus::ok) {
    count = taunt_count(taunts);
  }
  // Both records are changed inside this call; the lines printed afterwards only report it. The
  // count given here and the line printed later come from the same text, so a taunt number still
  // fits if the file changes in between.
  const std::optional<Exchange> exchange =
      space_fight_turn(visit.current_pilot, fight.enemy, order, count, kRandom);
  // A refused order fires no shots and looks like an undecided exchange, so the caller simply asks
  // for the next key.
  if (!exchange) {
    return ExchangeResult::both_flying;
  }
  // Printed in the order the shots were fired, so the text agrees with who struck first.
  if (exchange->pilot_first) {
    show_pilot_shot(fight, exchange->pilot);
    show_enemy_shot(fight, exchange->opponent, taunts);
  } else {
    show_enemy_shot(fight, exchange->opponent, taunts);
    show_pilot_shot(fight, exchange->pilot);
  }
  return exchange->result;
}

void collect_victory(const SpaceFight& fight) {
  // Drawn once and kept, so the sums told to the pilot are the ones collect_reward pays him.
  const VictoryReward reward = victory_reward(fight.enemy, kRandom);
  print_coded("\n\n^CYou defeated ^M@e^C!", enemy_name(fight));
  print_coded_format(
      "\n\n^OYou gained ^P%i ^Oexperience points and the Rebel Federation has\ntransfered ^P%ld "
      "^Ocredits to your account.",
      reward.experience, static_cast<long>(reward.credits));
  if (reward.fuel_crystal) {
    print_coded("\n\n^DYour scanners detect an intact fuel crystal from the wreckage.");
    print_coded(
        "\n^DYou use your ship's mini-transporter to beam the crystal into your ship's cargo "
        "compartment.");
  }
  collect_reward(visit.current_pilot, reward);
}

// Never returns, as end_visit closes the visit; space_fight relies on that and has no return after
// the call.
[[noreturn]] void ejection(const SpaceFight& fight) {
  PlayerRecord& pilot = visit.current_pilot;
  print_coded("\n\n^EYour ship was destroyed by ^M@e^E!", enemy_name(fight));
  print_coded("\nYou ejected in time. You are drifting around in space.");
  print_coded("\nYou wonder how long it will take to be rescued.");
  // Has to run before the record is written, or the saved pilot would still have his experience
  // and credits. It returns the loss for the message.
  const int32_t loss = eject(pilot);
  print_coded_format("\nYou lost ^P%ld", static_cast<long>(loss));
  print_coded("^E experience points and all credits on hand!");
  print_coded("\nYou will have to wait until TOMORROW to play again.");
  // Written before the pause: a caller who hangs up there still leaves the
  // ejection on record (the record itself at once, the news entry whole).
  report_file_trouble(write_current_pilot(pilot), kPlayersFile);
  append_news(format_text("\n\n^K%s ^Jnever returned from space.", pilot.alias.c_str()) +
              format_text("\n^JWe intercepted this encrypted message from ^M%s^J:",
                          fight.enemy.name.c_str()) +
              format_text("\n^K%s ^Pwon't be returning to the Rebel Camp any time today!",
                          pilot.alias.c_str()));
  zap_key();
  end_visit();
}

}  // namespace

// An empty result means the trouble has already been reported, so the caller need not report it
// again. fault is filled by the read and passed on to make the report more exact.
std::optional<EnemyRecord> load_enemy(int record) {
  EnemyRecord enemy;
  FieldFault fault{};
  const RecordStatus status = read_enemy(record, enemy, &fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, kEnemiesFile, "enemy", record, fault);
    return std::nullopt;
  }
  return enemy;
}

std::optional<EnemyRecord> choose_enemy() {
  // The pilot's level decides which records can be drawn; a record that cannot be read gives an
  // empty result here too.
  return load_enemy(choose_enemy_record(visit.current_pilot.level, kRandom));
}

FightEnd space_fight(const EnemyRecord& enemy) {
  SpaceFight fight{enemy};
  show_opening(fight);
  for (;;) {
    show_status(fight);
    // Set anew each round, so an unknown key or an empty torpedo rack passes both tests below and
    // leads back to the status.
    ExchangeResult result = ExchangeResult::both_flying;
    switch (menu_prompt()) {
      case 'A':
      // Enter attacks as well, whether it arrives as a carriage return or as a line feed.
      case '\r':
      case '\n':
        result = fire(fight, Order::attack);
        break;
      case 'F':
        // Tested before fire, so pressing F without torpedoes costs no exchange and the enemy gets
        // no shot.
        if (visit.current_pilot.torpedos_left < 1) {
          print_coded("\n\n^EYou do not have any torpedos left!");
        } else {
          result = fire(fight, Order::torpedo);
        }
        break;
      case 'R':
        // Printed ahead of fire so that it stands above the shots of the same exchange.
        print_coded("\n\n^OYour shields have been recharged to 100 percent.");
        result = fire(fight, Order::recharge);
        break;
      // Jumping skips fire altogether: it cannot fail, and the enemy gets no parting shot. Damage
      // already taken stays with the pilot.
      case 'H':
        print_coded("\n\n^OYou manage to hyper jump to safety.");
        zap_key();
        return FightEnd::hyper_jump;
      default:
        break;
    }
    if (result == ExchangeResult::opponent_destroyed) {
      collect_victory(fight);
      // Waits for a key so that the reward can be read before the caller goes on.
      zap_key();
      return FightEnd::victory;
    }
    if (result == ExchangeResult::pilot_destroyed) {
      ejection(fight);
    }
  }
}
