#include "game/pilot_roster.h"

#include <fcntl.h>

#include <ctime>
#include <vector>

#include "door/door.h"
#include "game/equipment.h"
#include "game/file_trouble.h"
#include "game/level_advance.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/visit.h"
#include "records/locked_file.h"
#include "records/presence.h"
#include "records/text_files.h"

namespace {

constexpr size_t kNameLength = 20;  // bbs_name and alias hold at most 20 characters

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

// Ends a visit that has no pilot of its own to store. current_slot may hold a
// slot that was only looked at (an enlistment's first choice): clearing it
// keeps end_visit from writing over whoever owns that slot.
[[noreturn]] void end_without_pilot() {
  visit.current_slot = 0;
  end_visit();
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

// An alias that is nothing but colour codes and blanks shows as nothing at all.
bool shows_something(const std::string& alias) {
  return strip_codes(alias).find_first_not_of(' ') != std::string::npos;
}

}  // namespace

bool alias_accepted(const PlayerRecord& pilot) {
  if (pilot.alias.find('@') != std::string::npos) {
    door_printf("Sorry, but @ is a Voidrake code. It can not be used in your name.");
    return false;
  }
  if (!shows_something(pilot.alias)) {
    print_coded("\n^MYour call sign can not be empty.\n");
    return false;
  }
  // The alias asked about, not @d: a pilot who renames himself keeps his
  // old call sign until the new one is accepted.
  print_coded("^P" + pilot.alias + " ^Jis what you want?");
  if (!ask_yes_no()) {
    return false;
  }
  int taken = 0;
  const RecordStatus status = alias_in_use(pilot.alias, taken);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return false;
  }
  if (taken != 0) {
    print_coded("\n^MSorry, but that name is already being used.\n");
    return false;
  }
  return true;
}

std::string strip_codes(std::string_view text) {
  std::string stripped;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      ++i;
    } else {
      stripped += text[i];
    }
  }
  return stripped;
}

std::string alias_key(std::string_view alias) {
  std::string key = strip_codes(alias);
  for (char& c : key) {
    c = static_cast<char>(upper_key(static_cast<unsigned char>(c)));
  }
  return key;
}

namespace {

// The roster rule for call signs, for the slot claim to apply under its lock.
bool same_alias(const PlayerRecord& new_pilot, const PlayerRecord& on_roster) {
  return alias_key(new_pilot.alias) == alias_key(on_roster.alias);
}

}  // namespace

RecordStatus find_pilot_by_bbs_name(const std::string& name, int& slot) {
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    return status;
  }
  visit.pilot_count = static_cast<int>(pilots.size());
  slot = 0;
  for (size_t i = 0; i < pilots.size(); ++i) {
    visit.other_pilot = pilots[i];
    if (pilots[i].bbs_name == name) {
      slot = static_cast<int>(i) + 1;
      break;
    }
  }
  return RecordStatus::ok;
}

RecordStatus alias_in_use(const std::string& alias, int& slot) {
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    return status;
  }
  const std::string wanted = alias_key(alias);
  slot = 0;
  for (size_t i = 0; i < pilots.size(); ++i) {
    int candidate = static_cast<int>(i) + 1;
    if (candidate != visit.current_slot && alias_key(pilots[i].alias) == wanted) {
      slot = candidate;
      break;
    }
  }
  return RecordStatus::ok;
}

bool find_pilot_prompt() {
  print_coded("\n^JWhat is the name of the pilot?\n");
  const std::string wanted = alias_key(door_gets(21));
  std::vector<PlayerRecord> pilots;
  RecordStatus status = read_roster(pilots);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return false;
  }
  for (size_t i = 0; i < pilots.size(); ++i) {
    const PlayerRecord& pilot = pilots[i];
    if (pilot.alias == visit.current_pilot.alias) {
      continue;  // never offer the caller his own pilot
    }
    if (!std::string_view(alias_key(pilot.alias)).starts_with(wanted)) {
      continue;
    }
    visit.other_pilot = pilot;
    print_coded("\n^JDo you mean ^K@f^J?");
    if (ask_yes_no()) {
      visit.selected_slot = static_cast<int>(i) + 1;
      return true;
    }
  }
  return false;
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
  RecordStatus status = read_weapon(1, visit.weapon, &fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, kWeaponsFile, "weapon", 1, fault);
    return NewPilotResult::failed;
  }
  status = read_shield(1, visit.shield, &fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, kShieldsFile, "shield", 1, fault);
    return NewPilotResult::failed;
  }
  PlayerRecord pilot = visit.current_pilot;
  apply_starting_values(pilot, visit.config, visit.weapon, visit.shield);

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
  int count = visit.pilot_count;
  if (read_pilot_count(visit.other_pilot, count) == RecordStatus::ok) {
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

namespace {

// Asks for the call sign until the caller accepts one that no other pilot
// uses. The slot lock checks it once more when the pilot is stored.
void ask_alias(PlayerRecord& pilot) {
  do {
    print_coded("\n^JWhat alias would you like as your call sign in ^P@a^J?\n");
    pilot.alias = door_gets(static_cast<int>(kNameLength) + 1);
  } while (!alias_accepted(pilot));
}

}  // namespace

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

void enter_roster() {
  const std::string bbs_name = door_user_name.substr(0, kNameLength);
  if (bbs_name == kFreeSlotName) {
    // The roster marks free slots with this very name: the caller would be
    // handed a free slot as his own, and a pilot enlisted under it would
    // still look free to the next caller, who would take it over.
    door_clear_screen();
    print_coded(
        "^ESorry, but ^P*****^E marks a free slot on the pilot roster and can not be a\npilot's "
        "name.");
    zap_key();
    end_without_pilot();
  }
  if (bbs_name == kNpcName) {
    // The same for the mark of an expired pilot kept as a computer pilot:
    // the caller would take over the first of them as his own.
    door_clear_screen();
    print_coded(
        "^ESorry, but ^PNPC^E marks a computer pilot on the pilot roster and can not be a\n"
        "pilot's name.");
    zap_key();
    end_without_pilot();
  }
  int slot = 0;
  RecordStatus status = find_pilot_by_bbs_name(bbs_name, slot);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    zap_key();
    end_without_pilot();
  }
  if (slot == 0) {
    door_clear_screen();
    print_coded(
        "^KYour name does not seem to be on the pilot roster. Would you like to become a\npilot?");
    if (!ask_yes_no()) {
      print_coded("\n\nSorry to hear that.");
      door_sleep(1);
      end_without_pilot();
    }
    enlist_pilot();  // leaves the new pilot in current_pilot, stored in current_slot
    // Held from here on as well, so that a second call under this name is
    // turned away. Should a visit of the slot's former pilot hold it still,
    // the new pilot plays without it. Between the slot's claim and the hold
    // another node saw him as not at play and may have paid or beaten him:
    // the record is read again now that he is held.
    if (hold_presence(visit.current_slot) == RecordStatus::ok) {
      PlayerRecord stored;
      if (read_pilot(visit.current_slot, stored) == RecordStatus::ok &&
          stored.bbs_name == visit.current_pilot.bbs_name) {
        visit.current_pilot = stored;
      }
    }
  } else {
    // The same pilot on two nodes at once would have each node write its
    // own copy over the other's, so that what one spent the other still has.
    // A visit that is just ending is waited for. Where the lock cannot be
    // had at all (a game directory that takes no new file), the visit goes
    // on without it, as the records it writes will tell the SYSOP.
    if (hold_presence(slot) == RecordStatus::busy) {
      door_clear_screen();
      print_coded(
          "^EYour pilot is flying on another node right now.  Please call again when that\n"
          "visit is over.");
      zap_key();
      end_without_pilot();
    }
    status = read_pilot(slot, visit.current_pilot);
    if (status != RecordStatus::ok) {
      report_file_trouble(status, kPlayersFile);
      zap_key();
      end_without_pilot();
    }
    visit.current_slot = slot;
  }

  PlayerRecord& pilot = visit.current_pilot;
  if (pilot.days_absent != 0) {
    print_coded_format("\n\n^OYou have not been on in ^P%i ^Odays ^K@d^O.", pilot.days_absent);
  } else {
    print_coded("\n\n^OYou have been on today ^K@d^O.");
    if (pilot.status == kStatusEjected) {
      print_coded(
          "\n^ESorry ^K@d^E.  You have already been defeated today.\nYou will have to wait until "
          "tomorrow to play again.");
    }
  }
  zap_key();
  if (pilot.days_absent == 0 && pilot.status == kStatusEjected) {
    end_visit();
  }

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (pilot.status == kStatusEjected) {
    append_news(rescued_news(pilot.alias));
  }
  if (pilot.days_absent != 0) {
    append_news(format_text("\n\n^K%s ^Jleft the barracks at ^P%i:%i:%i.", pilot.alias.c_str(),
                            local.tm_hour, local.tm_min, local.tm_sec));
  }

  // The pilot is back before his mail is shown: the news says so already,
  // and a call that ends at one of the letters saves him as back (and not
  // rescued or absent once more at his next log-on).
  if (pilot.days_absent > 0) {
    pilot.status = kStatusReady;
  }
  pilot.days_absent = 0;
  pilot.last_on = visit.config.last_maintenance;
  pilot.on_line = true;

  read_mail();
}
