#include "game/enlistment.h"

#include <string>

#include "door/door.h"
#include "game/alias_rules.h"
#include "game/equipment.h"
#include "game/file_trouble.h"
#include "game/level_advance.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/roster_search.h"
#include "game/visit.h"
#include "records/record_files.h"

namespace {

const char* ship_name(int ship_type) {
  switch (ship_type) {
    case kTriGun:
      return "Tri-Gun";
    case kQuadGun:
      return "Quad-Gun";
    case kPentaGun:
      return "Penta-Gun";
    default:
      return "Dual-Gun";
  }
}

[[noreturn]] void refuse_roster_full() {
  door_clear_screen();
  print_coded_format("\n^ESorry, ^H%s ^E, but this game is currently at its limit of players.\n",
                     door_user_name.c_str());
  zap_key();
  end_without_pilot();
}

// A refused claim names no reason; the roster as it is now tells it. The
// alias stood in the way unless the caller's own pilot was enlisted on
// another node meanwhile: that ends the visit, writing nothing.
void refuse_if_roster_moved_on(const std::string& bbs_name) {
  int own = 0;
  if (find_pilot_by_bbs_name(bbs_name, own) == RecordStatus::ok && own != 0) {
    door_clear_screen();
    print_coded(
        "^EA pilot of yours was enlisted on another node at this very moment.\nCall again to "
        "fly it.");
    zap_key();
    end_without_pilot();
  }
}

// The roster rule for call signs, for the slot claim to apply under its lock.
bool same_alias(const PlayerRecord& new_pilot, const PlayerRecord& on_roster) {
  return alias_key(new_pilot.alias) == alias_key(on_roster.alias);
}

// Asks for the call sign until the caller accepts one that no other pilot
// uses. The slot lock checks it once more when the pilot is stored.
void ask_alias(PlayerRecord& pilot) {
  do {
    print_coded("\n^JWhat alias would you like as your call sign in ^P@a^J?\n");
    pilot.alias = door_gets(static_cast<int>(kNameLength) + 1);
  } while (!alias_accepted(pilot));
}

}  // namespace

void end_without_pilot() {
  visit.current_slot = 0;
  end_visit();
}

void apply_starting_values(PlayerRecord& pilot, const GameConfig& config,
                           const WeaponRecord& weapon, const ShieldRecord& shield) {
  pilot.credits_on_hand = config.start_credits;
  pilot.level = 0;
  pilot.player_fights_left = config.player_fights;
  pilot.space_fights_left = config.space_fights;
  pilot.credits_in_bank = 0;
  pilot.experience = 0;
  pilot.wins = 0;
  pilot.losses = 0;
  pilot.ejections = 0;
  pilot.status = kStatusReady;
  pilot.seen_dweebli = false;
  pilot.had_free_drink = false;
  pilot.on_line = false;
  pilot.met_eternal_being = false;
  pilot.weapon_strength = 0;
  pilot.shields_max = 0;
  pilot.shields_left = 0;
  pilot.shield_integrity = 0;
  pilot.evasiveness = 0;
  pilot.accuracy = 0;
  pilot.fuel_crystals = 0;
  pilot.torpedo_max = static_cast<int16_t>(pilot.ship_type + 1);
  pilot.days_absent = 1;
  raise_level(pilot);  // level 0 to 1: the first level's gains, silently

  // The same steps as a purchase at Scotty's, without the price.
  equip_weapon(pilot, 1, weapon);
  equip_shield(pilot, 1, shield);
}

NewPilotResult init_new_pilot(SlotUse use) {
  // The starting goods, refused as at Scotty's when the sysop's file holds
  // a value the editor could not have stored: the message names the field.
  FieldFault fault;
  WeaponRecord weapon;
  RecordStatus status = read_weapon(1, weapon, &fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, kWeaponsFile, "weapon", 1, fault);
    return NewPilotResult::failed;
  }
  ShieldRecord shield;
  status = read_shield(1, shield, &fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, kShieldsFile, "shield", 1, fault);
    return NewPilotResult::failed;
  }
  PlayerRecord pilot = visit.current_pilot;
  apply_starting_values(pilot, visit.config, weapon, shield);

  if (use == SlotUse::owned) {
    // The pilot plays on in his new ship: still on line, or his next save
    // would find the stored copy off line, and the lists and other nodes
    // would take him for one who is not playing.
    pilot.on_line = visit.current_pilot.on_line;
    visit.current_pilot = pilot;
    // Should the write fail, the record stays in memory for the next prompt.
    save_current_pilot();
    return NewPilotResult::stored;
  }

  // The slot is chosen and written under one lock, so a node enlisting at the
  // same moment cannot take it too. The slot chosen before the questions is
  // kept when it is still free; if another node took it meanwhile, the next
  // free or a new one is used. The alias is checked again under that lock:
  // a node enlisting at the same moment may have taken it since it was asked.
  int slot = 0;
  status = claim_pilot_slot(pilot, visit.current_slot, slot, same_alias);
  if (status == RecordStatus::full) {
    refuse_roster_full();
  }
  if (status == RecordStatus::taken) {
    refuse_if_roster_moved_on(pilot.bbs_name);
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return status == RecordStatus::taken ? NewPilotResult::alias_taken : NewPilotResult::failed;
  }
  visit.current_pilot = pilot;
  visit.current_slot = slot;
  PlayerRecord header;
  int count = visit.pilot_count;
  if (read_pilot_count(header, count) == RecordStatus::ok) {
    visit.pilot_count = count;
  }
  return NewPilotResult::stored;
}

void choose_ship(PlayerRecord& pilot) {
  for (;;) {
    print_coded("\n^JWhat type of ship would you like?\n");
    if (!pilot.dual_gun_complete) {
      print_coded("(^MD^J)ual-Gun    ^PFastest ship^J\n");
    }
    if (!pilot.tri_gun_complete) {
      print_coded("(^CT^J)ri-Gun     ^PBalanced ship^J\n");
    }
    if (!pilot.quad_gun_complete) {
      print_coded("(^DQ^J)uad-Gun    ^PMost powerful ship^J\n\n");
    }
    print_coded("(^PPick your ship @d^J)=>");
    int key = 0;
    do {
      key = upper_key(door_getch());
    } while (key != 'D' && key != 'T' && key != 'Q');
    if (key == 'D' && !pilot.dual_gun_complete) {
      pilot.ship_type = kDualGun;
      return;
    }
    if (key == 'T' && !pilot.tri_gun_complete) {
      pilot.ship_type = kTriGun;
      return;
    }
    if (key == 'Q' && !pilot.quad_gun_complete) {
      pilot.ship_type = kQuadGun;
      return;
    }
  }
}

void enlist_pilot() {
  int free_slot = 0;
  RecordStatus status = find_pilot_by_bbs_name(kFreeSlotName, free_slot);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    zap_key();
    end_without_pilot();
  }
  if (visit.pilot_count >= kMaxPilots && free_slot == 0) {
    refuse_roster_full();
  }
  // Only a first choice: nothing is written to it until init_new_pilot claims
  // a slot under the lock. alias_in_use skips it, as it will be ours.
  visit.current_slot = free_slot != 0 ? free_slot : visit.pilot_count + 1;
  visit.current_pilot = PlayerRecord{};
  PlayerRecord& pilot = visit.current_pilot;
  pilot.bbs_name = door_user_name.substr(0, kNameLength);

  door_clear_screen();
  print_coded_format("^JWelcome to ^P@a^J, ^P%s^J!\n", door_user_name.c_str());
  ask_alias(pilot);

  choose_ship(visit.current_pilot);
  print_coded("\n\nWhat is your gender (M/F)? ");
  for (;;) {
    int key = upper_key(door_getch());
    if (key == 'M' || key == 'F') {
      pilot.gender = key == 'F' ? 1 : 0;
      break;
    }
  }
  pilot.dual_gun_complete = false;
  pilot.tri_gun_complete = false;
  pilot.quad_gun_complete = false;
  for (;;) {
    const NewPilotResult result = init_new_pilot(SlotUse::claim_new);
    if (result == NewPilotResult::stored) {
      break;
    }
    if (result == NewPilotResult::failed) {
      zap_key();
      end_without_pilot();
    }
    ask_alias(pilot);  // the rest of the choices stand
  }
  append_news(format_text("\n\n^K%s ^Jhas joined the Rebellion and was comissioned a ^O%s^J!",
                          visit.current_pilot.alias.c_str(),
                          ship_name(visit.current_pilot.ship_type)));
}
