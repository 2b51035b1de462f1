#include "game/pilot_roster.h"

#include <ctime>
#include <string>

#include "door/door.h"
#include "game/enlistment.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/printer.h"
#include "game/roster_search.h"
#include "game/visit.h"
#include "records/presence.h"
#include "records/record_files.h"

namespace {

// The roster marks free slots and the computer pilots with names of its own:
// a caller who bears one is turned away.
void refuse_marking_names(const std::string& bbs_name) {
  if (bbs_name == kFreeSlotName) {
    // The caller would be handed a free slot as his own, and a pilot
    // enlisted under it would still look free to the next caller, who would
    // take it over.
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
}

// The caller's slot, 0 when he has no pilot yet; a roster that cannot be
// read ends the visit.
int find_callers_slot(const std::string& bbs_name) {
  int slot = 0;
  const RecordStatus status = find_pilot_by_bbs_name(bbs_name, slot);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    zap_key();
    end_without_pilot();
  }
  return slot;
}

// A caller without a pilot is offered one; a no ends the visit.
void offer_enlistment() {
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
}

// The returning caller's pilot, held against a second visit and loaded.
void take_up_pilot(int slot) {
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
  const RecordStatus status = read_pilot(slot, visit.current_pilot);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    zap_key();
    end_without_pilot();
  }
  visit.current_slot = slot;
}

// How long he was away; a pilot ejected today goes no further.
void greet_pilot(const PlayerRecord& pilot) {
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
}

// The Daily News hears of a rescue and of a pilot back after a day or more.
void post_return_news(const PlayerRecord& pilot) {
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
}

// The pilot is back before his mail is shown: the news says so already,
// and a call that ends at one of the letters saves him as back (and not
// rescued or absent once more at his next log-on).
void mark_pilot_back(PlayerRecord& pilot) {
  if (pilot.days_absent > 0) {
    pilot.status = kStatusReady;
  }
  pilot.days_absent = 0;
  pilot.last_on = visit.config.last_maintenance;
  pilot.on_line = true;
}

}  // namespace

void enter_roster() {
  const std::string bbs_name = door_user_name.substr(0, kNameLength);
  refuse_marking_names(bbs_name);
  const int slot = find_callers_slot(bbs_name);
  if (slot == 0) {
    offer_enlistment();
  } else {
    take_up_pilot(slot);
  }
  greet_pilot(visit.current_pilot);
  post_return_news(visit.current_pilot);
  mark_pilot_back(visit.current_pilot);
  read_mail();
}
