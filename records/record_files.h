// Reading and writing the records of the data files in the current directory
// (the game directory), shared safely between several nodes.
//
// Every operation opens the file, locks what it needs, transfers whole
// records, and closes the file again; nothing stays open between calls.
// Readers hold a shared lock while they read, writers an exclusive one while
// they write, so no reader sees half a record. A lock that cannot be had
// within a few seconds gives RecordStatus::busy; nothing is changed then.
//
// A missing file, or one too short to hold the addressed record, gives a
// status and leaves the destination buffer untouched: never a record of
// garbage. The caller prints the message that fits the place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/data_file_names.h"
#include "records/field_table.h"
#include "records/record_codec.h"
#include "records/record_status.h"
#include "records/records.h"

// The message file of pilot slot n ("mail.7" for slot 7). The game appends to
// it and deletes it after showing it; expiry and the editor delete it too.
std::string mail_file_name(int slot);

// Pilot slots (0 is the header). A slot outside 0..200 gives short_file.
RecordStatus read_pilot(int slot, PlayerRecord& into);
// Never creates players.dat and never leaves a hole: the slot must exist or
// be the next one at the end of the file, else short_file.
RecordStatus write_pilot(int slot, const PlayerRecord& from);
// Writes at the next record boundary (a torn last record is overwritten);
// full when the file already holds the header and 200 slots. The header's
// count is the caller's business; claim_pilot_slot does both under one lock.
RecordStatus append_pilot(const PlayerRecord& from);

// Reads one pilot slot (1 ...), hands it to `change` and, when that returns
// true, writes it back, all under one exclusive lock: a change that another
// node makes to the same record at that moment (a second transfer into the
// same account) waits and is never lost. The slot must exist.
RecordStatus update_pilot(int slot, const std::function<bool(PlayerRecord&)>& change);

// Two pilot slots changed as one step (credits that leave one record for the
// other): both are read under exclusive locks on their own bytes, with a
// shared one on the header for its count, and handed to `change`. When it
// returns true, `before_writes` gets both records as stored and as changed
// (the place to write down what is about to happen), and only when it gives
// ok are they written, the first slot first, all under the same locks. No
// other writer of either record comes in between. Both slots must be
// counted (taken otherwise, writing nothing) and differ.
using PilotPairChange = std::function<bool(PlayerRecord& first, PlayerRecord& second)>;
using PilotPairIntent = std::function<RecordStatus(
    const PlayerRecord& first_stored, const PlayerRecord& first_changed,
    const PlayerRecord& second_stored, const PlayerRecord& second_changed)>;
RecordStatus update_pilot_pair(int first_slot, int second_slot, const PilotPairChange& change,
                               const PilotPairIntent& before_writes);

// Reads the header into header_buffer and sets pilot_count from its count
// field. The count is never trusted beyond 200, beyond what the file holds,
// nor below 0.
RecordStatus read_pilot_count(PlayerRecord& header_buffer, int& pilot_count);

// One locked pass over the roster: the header, then slots 1 to pilot_count
// (clamped as above). pilots[0] is slot 1.
RecordStatus read_roster(std::vector<PlayerRecord>& pilots);

// One pass over the roster under one exclusive lock on players.dat (the
// day's maintenance): `change` gets counted slots 1 ... as stored (slots[0]
// is slot 1) and changes what it will; when it returns true the slots it
// changed go back in one write before the lock is released.
RecordStatus update_roster(const std::function<bool(std::vector<PlayerBytes>& slots)>& change);

// Gives a new pilot a slot, under one exclusive lock on players.dat so two
// nodes enlisting at the same moment never get the same slot: `preferred`
// when it is still free, else the first free slot, else a new slot appended
// (with the header's count raised) while fewer than 200 exist. The record is
// written into the slot before the lock is released. Returns full when there
// is no room. Under the same lock it gives taken, writing nothing, when
// another counted slot already holds a pilot of the same bbs_name (one caller
// enlisting on two nodes at once), or when `conflict`, asked about every
// other counted slot, finds one, so a rule such as "no two pilots share an
// alias" holds even for two nodes enlisting at the same moment.
using PilotConflict = bool (*)(const PlayerRecord& new_pilot, const PlayerRecord& on_roster);
RecordStatus claim_pilot_slot(const PlayerRecord& pilot, int preferred, int& slot,
                              PilotConflict conflict = nullptr);

// Whether a record is some pilot's: neither a free slot nor an empty record
// (what lies beyond the end of a roster that was never written).
bool holds_pilot(const PlayerRecord& record);

// The last slot beyond the header's count that holds a pilot, else 0. A
// header that counts fewer slots than hold pilots is damaged; the game
// refuses such a roster rather than give those slots away.
RecordStatus find_uncounted_pilot(int& slot);

// Writes a pilot back into `slot` only while that slot still holds it: the
// slot is counted and its bbs_name is `holder` (pilot.bbs_name when empty;
// the name the slot holds now when the record gives the slot up), checked
// under the write's own lock. taken when the slot holds another pilot now or
// none (a game reset, the editor's delete or move): nothing is written then.
RecordStatus write_held_pilot(int slot, const PlayerRecord& pilot,
                              const std::string& holder = std::string());
// The same, also giving the header's count read under the write's lock
// whenever the header could be read.
RecordStatus write_held_pilot(int slot, const PlayerRecord& pilot, const std::string& holder,
                              int& pilot_count);

// write_held_pilot for the caller's own pilot while it plays: the slot must
// also still be on line. taken when it is not: the day's maintenance (which
// takes every pilot off line) or the sysop has changed the stored copy since
// the caller's node last wrote it, and writing it over would undo that.
RecordStatus write_playing_pilot(int slot, const PlayerRecord& pilot);
// The same, also giving the header's count (as read_pilot_count does) read
// under the write's own lock whenever the header could be read: the save
// and the count of the menu prompt in one.
RecordStatus write_playing_pilot(int slot, const PlayerRecord& pilot, int& pilot_count);

// Rewrites counted `slot` with `replacement` only while it still holds
// exactly `expected`, checked under the write's own lock; taken otherwise,
// writing nothing. For a change that must be made at most once.
RecordStatus replace_pilot(int slot, const PlayerRecord& expected, const PlayerRecord& replacement);

// The editor's "add pilot": a new slot right after the counted ones, with the
// header's count raised, under one exclusive lock, so a pilot that another
// node enlists at the same moment keeps its own slot. full at 200 slots.
RecordStatus add_pilot_slot(const PlayerRecord& pilot, int& slot);

// Both give damaged, and write nothing, when a slot past the header's count
// holds a pilot (neither free nor empty): the count is then wrong, and a new
// slot after it would overwrite that pilot. count_uncounted_pilots, the
// sysop's mend, raises the count to the last slot that holds a pilot, so
// every pilot is counted again and can be seen and edited; `pilot_count` is
// the count it leaves.
RecordStatus count_uncounted_pilots(int& pilot_count);
// The last slot that holds a pilot, counted or not (the count when none past
// it does), read under a shared lock: last_slot > the count means damaged.
RecordStatus read_last_pilot_slot(int& last_slot);

// The game's fixed world. A record with a value outside the editor's range
// for its field (a negative cost, a strength past its range: a damaged file,
// or one another tool wrote) gives out_of_range and leaves `into` untouched,
// so it is never sold, paid out or fought with; `fault`, when given, then
// names the field, its value and its range.
RecordStatus read_enemy(int number, EnemyRecord& into, FieldFault* fault = nullptr);
RecordStatus read_weapon(int number, WeaponRecord& into, FieldFault* fault = nullptr);
RecordStatus read_shield(int number, ShieldRecord& into, FieldFault* fault = nullptr);
// The editor's reads: the record as it stands, whatever its values, so that
// the sysop can see a damaged one and mend it.
RecordStatus read_enemy_as_stored(int number, EnemyRecord& into);
RecordStatus read_weapon_as_stored(int number, WeaponRecord& into);
RecordStatus read_shield_as_stored(int number, ShieldRecord& into);
// Records first..last, as read_weapon and read_shield give them one by one,
// under one lock and in one read: as many as the file holds up to the first
// that cannot be used, with that one's status (out_of_range, with `fault`
// naming the field, for a record outside the editor's ranges; ok when all
// could be read). A dealer's list.
RecordStatus read_weapons(int first, int last, std::vector<WeaponRecord>& into,
                          FieldFault* fault = nullptr);
RecordStatus read_shields(int first, int last, std::vector<ShieldRecord>& into,
                          FieldFault* fault = nullptr);

// vrcfg.dat: read whole; written to a temporary file and renamed over the old
// one, so a crash never leaves it half written.
RecordStatus read_config(GameConfig& into);
RecordStatus write_config(const GameConfig& config);

// Record writers of the editor's record pages; like write_pilot they never
// create a file nor leave a hole, and numbers beyond the file's fixed record
// count give short_file.
RecordStatus write_enemy(int number, const EnemyRecord& from);
RecordStatus write_weapon(int number, const WeaponRecord& from);
RecordStatus write_shield(int number, const ShieldRecord& from);

// Whole-file writers of the editor's reset. A data file is replaced through a
// temporary file renamed over the old one. players.dat is the exception: it
// is rewritten in place under an exclusive lock, because slot claims lock that
// very file and a renamed-over file would leave their locks guarding nothing.
RecordStatus replace_data_file(const std::string& name, const std::vector<uint8_t>& bytes);
RecordStatus rewrite_players_file(const std::vector<uint8_t>& bytes);
