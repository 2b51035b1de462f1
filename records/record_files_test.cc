/*
 * Runs the record operations against real data files, built byte by byte with the small helpers,
 * and checks both the status that comes back and the bytes left on disk. Many refusals are checked
 * by comparing the whole of players.dat before and after the call. Locking is tested with forked
 * children and with a second LockedFile in the same process, with the lock wait shortened so that
 * a busy answer comes soon. The helpers share one layout: the header is record 0, slot n starts at
 * n * kPlayerRecordSize, and the header's count is a low-byte-first 16-bit number at bytes 112 and
 * 113.
 */
#include "records/record_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "records/locked_file.h"
#include "records/record_codec.h"
#include "records/test_directory.h"

namespace {

// The lock wait outlives a single test, so it is set back to 5000 ms both before and after each
// one. Otherwise a test that shortened it to 200 ms would leave the next one, the eight-process
// claim for example, with too little patience.
class RecordFilesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body. That matters here,
  // because the bodies write, rename and delete data files by relative name in whatever directory
  // is current.
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    set_lock_wait_milliseconds(5000);
  }
  void TearDown() override { set_lock_wait_milliseconds(5000); }

  // GoogleTest builds a new fixture object for each test, so this member is constructed before
  // SetUp and destroyed after TearDown, once per test.
  TestDirectory directory_;
};

// Records go in back to back with no padding, so the n-th append after the header lands at offset
// n * kPlayerRecordSize. The header must therefore be appended first.
void append_bytes(std::vector<uint8_t>& file, const PlayerBytes& record) {
  file.insert(file.end(), record.begin(), record.end());
}

// Starts from an encoded blank pilot and overwrites only the two count bytes. The value is stored
// as given, in two's complement: 300 (0x012C) becomes 2C 01, and -4 becomes FC FF, which lets
// tests write counts no roster should have.
PlayerBytes header_with_count(int16_t count) {
  PlayerBytes header = encode_player(blank_pilot());
  header[112] = static_cast<uint8_t>(count & 0xFF);
  header[113] = static_cast<uint8_t>((count >> 8) & 0xFF);
  return header;
}

// The alias is derived from the name, so pilots with different names also differ in alias. The
// other fields keep their defaults, which is what lets tests compare a record read back with a
// freshly built one.
PlayerRecord named_pilot(const std::string& bbs_name) {
  PlayerRecord pilot;
  pilot.bbs_name = bbs_name;
  pilot.alias = bbs_name + " alias";
  return pilot;
}

// players.dat with the given header count and one slot per name ("*****" is
// free).
void write_roster(int16_t count, const std::vector<std::string>& names) {
  std::vector<uint8_t> file;
  // The count is not checked against the number of names, so a test can make a header that claims
  // more slots than the file holds, or fewer.
  append_bytes(file, header_with_count(count));
  for (const std::string& name : names) {
    // A free slot made here still has the alias "***** alias", so tests that expect it to be
    // treated as free also show that the bbs_name decides this.
    append_bytes(file, encode_player(named_pilot(name)));
  }
  write_bytes(kPlayersFile, file);
}

// Gives the raw number in the header, without the clamping of read_pilot_count, so a test sees
// what was really written. The file must hold at least 114 bytes.
int16_t stored_count(const std::vector<uint8_t>& file) {
  return static_cast<int16_t>(file[112] | (file[113] << 8));
}

// The name lies at the start of the record, and the string ends at the first zero byte found from
// there. There is no bounds check: the caller must know that the slot is within the file and that
// a zero byte follows the name.
std::string bbs_name_at(const std::vector<uint8_t>& file, int slot) {
  return reinterpret_cast<const char*>(file.data() + slot * kPlayerRecordSize);
}

TEST_F(RecordFilesTest, AFreshlyResetRosterIsAHeaderAndOneFreeSlot) {
  std::vector<uint8_t> file;
  append_bytes(file, header_with_count(1));
  append_bytes(file, encode_player(blank_pilot()));
  ASSERT_EQ(rewrite_players_file(file), RecordStatus::ok);

  const std::vector<uint8_t> on_disk = file_bytes(kPlayersFile);
  // Two records of 148 bytes: the header and slot 1.
  ASSERT_EQ(on_disk.size(), 296u);
  EXPECT_EQ(bbs_name_at(on_disk, 0), "*****");
  EXPECT_EQ(on_disk[112], 1);
  EXPECT_EQ(on_disk[113], 0);

  PlayerRecord header;
  // Starts at a value the call can never give, so a count that was left unset cannot pass for a
  // right one.
  int count = -1;
  ASSERT_EQ(read_pilot_count(header, count), RecordStatus::ok);
  EXPECT_EQ(count, 1);
  // The header is decoded as if it were a pilot, and the count of 1 comes out in the accuracy
  // field.
  EXPECT_EQ(header.accuracy, 1);
  PlayerRecord slot;
  ASSERT_EQ(read_pilot(1, slot), RecordStatus::ok);
  EXPECT_TRUE(is_free_slot(slot));
  std::vector<PlayerRecord> roster;
  ASSERT_EQ(read_roster(roster), RecordStatus::ok);
  ASSERT_EQ(roster.size(), 1u);
  EXPECT_EQ(roster[0], blank_pilot());
}

TEST_F(RecordFilesTest, AMissingFileGivesMissingAndCreatesNothing) {
  // Each destination starts with a mark that the operations below must leave alone. They run first
  // and the marks are checked afterwards, so a single stray write by one of the calls shows up.
  PlayerRecord pilot = named_pilot("Untouched");
  EnemyRecord enemy;
  enemy.name = "Untouched";
  WeaponRecord weapon;
  weapon.name = "Untouched";
  ShieldRecord shield;
  shield.name = "Untouched";
  GameConfig config;
  config.sysop_name = "Untouched";
  int count = -7;
  int slot = -7;
  std::vector<PlayerRecord> roster(3);

  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::missing);
  // The same record serves as header buffer here, so the name check further down covers this call
  // as well as read_pilot.
  EXPECT_EQ(read_pilot_count(pilot, count), RecordStatus::missing);
  EXPECT_EQ(read_roster(roster), RecordStatus::missing);
  EXPECT_EQ(write_pilot(1, pilot), RecordStatus::missing);
  EXPECT_EQ(append_pilot(pilot), RecordStatus::missing);
  EXPECT_EQ(claim_pilot_slot(pilot, 1, slot), RecordStatus::missing);
  EXPECT_EQ(read_enemy(1, enemy), RecordStatus::missing);
  EXPECT_EQ(read_weapon(1, weapon), RecordStatus::missing);
  EXPECT_EQ(read_shield(1, shield), RecordStatus::missing);
  EXPECT_EQ(read_config(config), RecordStatus::missing);
  EXPECT_EQ(write_enemy(1, enemy), RecordStatus::missing);
  EXPECT_EQ(write_weapon(1, weapon), RecordStatus::missing);
  EXPECT_EQ(write_shield(1, shield), RecordStatus::missing);

  EXPECT_EQ(pilot.bbs_name, "Untouched");
  EXPECT_EQ(enemy.name, "Untouched");
  EXPECT_EQ(weapon.name, "Untouched");
  EXPECT_EQ(shield.name, "Untouched");
  EXPECT_EQ(config.sysop_name, "Untouched");
  EXPECT_EQ(count, -7);
  EXPECT_EQ(slot, -7);
  EXPECT_EQ(roster.size(), 3u);
  // Checked after the write, append and claim calls, since those are the ones that might have
  // created a file.
  for (const char* name : {kPlayersFile, kEnemiesFile, kWeaponsFile, kShieldsFile, kConfigFile}) {
    EXPECT_FALSE(access(name, F_OK) == 0) << name;
  }
}

TEST_F(RecordFilesTest, AFileTooShortForTheRecordLeavesTheBufferUntouched) {
  // A header and half a slot.
  std::vector<uint8_t> players;
  append_bytes(players, header_with_count(1));
  // The file grows from 148 to 218 bytes. Slot 1 would need to reach byte 296, so it has begun but
  // cannot be read as a record.
  players.resize(kPlayerRecordSize + 70, 'x');
  write_bytes(kPlayersFile, players);
  write_bytes(kConfigFile, std::vector<uint8_t>(133, 0));
  // Fourteen records are numbered 0 to 13, so 13 is the last that can be read and 14 lies just
  // past the end.
  write_bytes(kWeaponsFile, std::vector<uint8_t>(14 * kWeaponRecordSize, 0));

  PlayerRecord pilot = named_pilot("Untouched");
  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::short_file);
  // Slot numbers outside 0..200 give the same status as a slot the file is too short for, so a
  // caller need not tell the two apart.
  EXPECT_EQ(read_pilot(-1, pilot), RecordStatus::short_file);
  EXPECT_EQ(read_pilot(201, pilot), RecordStatus::short_file);
  EXPECT_EQ(pilot.bbs_name, "Untouched");
  GameConfig config;
  config.sysop_name = "Untouched";
  EXPECT_EQ(read_config(config), RecordStatus::short_file);
  EXPECT_EQ(config.sysop_name, "Untouched");
  WeaponRecord weapon;
  weapon.name = "Untouched";
  EXPECT_EQ(read_weapon(14, weapon), RecordStatus::short_file);
  EXPECT_EQ(weapon.name, "Untouched");
  // A record of zeros passes the range checks and is read as a weapon with an empty name. It
  // overwrites the mark, so this call has to come after the check for "Untouched".
  EXPECT_EQ(read_weapon(13, weapon), RecordStatus::ok);
  EXPECT_EQ(weapon.name, "");

  // The half slot is not counted: the header claims 1, the file holds 0.
  int count = -1;
  ASSERT_EQ(read_pilot_count(pilot, count), RecordStatus::ok);
  EXPECT_EQ(count, 0);

  // With 100 bytes the file ends before the count field at byte 112, so there is no count to
  // clamp. The result is short_file and the caller's count stays as it was, unlike the half slot
  // above, which gives ok and 0.
  write_bytes(kPlayersFile, std::vector<uint8_t>(100, 0));
  count = -1;
  EXPECT_EQ(read_pilot_count(pilot, count), RecordStatus::short_file);
  EXPECT_EQ(count, -1);
}

TEST_F(RecordFilesTest, PilotCountIsHeldToTwoHundredAndToWhatTheFileHolds) {
  // The expected count is the smallest of the stored count, the slots in the file and 200, but not
  // below 0. Stored 300 with 201 slots gives 200, stored 9 with 4 slots gives 4, and stored -4
  // with 2 slots gives 0.
  struct Case {
    int16_t stored;
    int slots_in_file;
    int expected;
  };
  const Case cases[] = {
      {1, 1, 1},  {3, 5, 3},       {9, 4, 4},       {0, 2, 0},
      {-4, 2, 0}, {300, 201, 200}, {200, 200, 200}, {-32768, 0, 0},
  };
  for (const Case& c : cases) {
    write_roster(c.stored, std::vector<std::string>(c.slots_in_file, "Pilot"));
    PlayerRecord header;
    int count = -1;
    ASSERT_EQ(read_pilot_count(header, count), RecordStatus::ok) << c.stored;
    EXPECT_EQ(count, c.expected) << "stored " << c.stored << ", slots " << c.slots_in_file;
    std::vector<PlayerRecord> roster;
    ASSERT_EQ(read_roster(roster), RecordStatus::ok);
    EXPECT_EQ(static_cast<int>(roster.size()), c.expected) << c.stored;
  }
}

TEST_F(RecordFilesTest, ReadRosterGivesTheSlotsInOrder) {
  // The header counts 3 of the 4 slots, so the last one must not appear. The free slot 2 is kept
  // as an entry and not skipped, which keeps the rule that roster[i] is slot i + 1.
  write_roster(3, {"Alpha", "*****", "Gamma", "Uncounted"});
  std::vector<PlayerRecord> roster;
  ASSERT_EQ(read_roster(roster), RecordStatus::ok);
  ASSERT_EQ(roster.size(), 3u);
  EXPECT_EQ(roster[0].bbs_name, "Alpha");
  EXPECT_TRUE(is_free_slot(roster[1]));
  EXPECT_EQ(roster[2].bbs_name, "Gamma");
}

TEST_F(RecordFilesTest, WritePilotRewritesOneRecordAndNeverLeavesAHole) {
  write_roster(2, {"Alpha", "Beta"});
  PlayerRecord pilot = named_pilot("Beta");
  pilot.credits_on_hand = 1234;
  ASSERT_EQ(write_pilot(2, pilot), RecordStatus::ok);
  PlayerRecord read_back;
  ASSERT_EQ(read_pilot(2, read_back), RecordStatus::ok);
  EXPECT_EQ(read_back, pilot);
  ASSERT_EQ(read_pilot(1, read_back), RecordStatus::ok);
  EXPECT_EQ(read_back.bbs_name, "Alpha");

  // The file ends after slot 2, so slot 3 would be the next one at the end. Writing slot 4 would
  // leave a record of unknown content between them, which is why it is refused and the size stays
  // at three records.
  EXPECT_EQ(write_pilot(4, pilot), RecordStatus::short_file);
  EXPECT_EQ(file_bytes(kPlayersFile).size(), 3u * kPlayerRecordSize);
  EXPECT_EQ(write_pilot(201, pilot), RecordStatus::short_file);
}

TEST_F(RecordFilesTest, UpdatePilotChangesOneSlotAsItIsOnDisk) {
  write_roster(2, {"Alpha", "Beta"});
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  // Declined: nothing is written.
  EXPECT_EQ(update_pilot(2,
                         [](PlayerRecord& pilot) {
                           // The record is changed before the callback declines, which shows that
                           // a change made to it does not reach the file unless the callback
                           // returns true.
                           pilot.credits_in_bank = 99;
                           return false;
                         }),
            RecordStatus::ok);
  EXPECT_EQ(file_bytes(kPlayersFile), before);

  std::string seen;
  EXPECT_EQ(update_pilot(2,
                         [&](PlayerRecord& pilot) {
                           seen = pilot.bbs_name;
                           pilot.credits_in_bank = 1000;
                           return true;
                         }),
            RecordStatus::ok);
  EXPECT_EQ(seen, "Beta");
  PlayerRecord expected = named_pilot("Beta");
  expected.credits_in_bank = 1000;
  std::vector<uint8_t> after = before;
  const PlayerBytes bytes = encode_player(expected);
  // Builds the expected file from the old bytes with record 2 alone replaced. Comparing whole
  // files then shows that the header and slot 1 were not touched either.
  std::copy(bytes.begin(), bytes.end(), after.begin() + 2 * kPlayerRecordSize);
  EXPECT_EQ(file_bytes(kPlayersFile), after);

  // A slot the file does not hold, or that no roster has, is never created.
  const auto never = [](PlayerRecord&) {
    // The callback must not even be called for a slot that cannot be read, since it would be
    // handed a record that does not exist.
    ADD_FAILURE() << "asked about a slot that is not there";
    return true;
  };
  // Slot 3 is the next one at the end of the file, where write_pilot would accept it. An update
  // needs a stored record to start from, so here it is refused. Slot 0 is in the file but is the
  // header, and is refused too.
  EXPECT_EQ(update_pilot(3, never), RecordStatus::short_file);
  EXPECT_EQ(update_pilot(0, never), RecordStatus::short_file);
  EXPECT_EQ(update_pilot(201, never), RecordStatus::short_file);
  EXPECT_EQ(file_bytes(kPlayersFile), after);
}

TEST_F(RecordFilesTest, AppendPilotWritesOnTheNextRecordBoundary) {
  write_roster(1, {"Alpha"});
  ASSERT_EQ(append_pilot(named_pilot("Beta")), RecordStatus::ok);
  std::vector<uint8_t> file = file_bytes(kPlayersFile);
  ASSERT_EQ(file.size(), 3u * kPlayerRecordSize);
  EXPECT_EQ(bbs_name_at(file, 2), "Beta");
  EXPECT_EQ(stored_count(file), 1);  // the header is the caller's business

  // A torn last record is replaced, not built upon.
  file.resize(file.size() + 50, 'x');
  write_bytes(kPlayersFile, file);
  ASSERT_EQ(append_pilot(named_pilot("Gamma")), RecordStatus::ok);
  file = file_bytes(kPlayersFile);
  ASSERT_EQ(file.size(), 4u * kPlayerRecordSize);
  EXPECT_EQ(bbs_name_at(file, 3), "Gamma");

  write_roster(200, std::vector<std::string>(200, "Pilot"));
  EXPECT_EQ(append_pilot(named_pilot("One too many")), RecordStatus::full);
  EXPECT_EQ(file_bytes(kPlayersFile).size(), 201u * kPlayerRecordSize);
}

TEST_F(RecordFilesTest, ClaimPilotSlotChoosesTheSlotAndWritesThePilot) {
  struct Case {
    const char* what;
    std::vector<std::string> slots;
    int preferred;
    int expected_slot;
    int expected_count;
  };
  const std::vector<std::string> two_hundred(200, "Pilot");
  std::vector<std::string> two_hundred_one_free = two_hundred;
  two_hundred_one_free[149] = "*****";
  // The order of choice is the preferred slot if free, then the first free slot, then a new one.
  // With A, free, B, free and a preference for 3, slot 3 holds B, so slot 2 is taken and the count
  // stays 4. With A and B alone nothing is free, so slot 3 is appended and the count rises to 3.
  const Case cases[] = {
      {"preferred slot still free", {"A", "*****", "*****"}, 3, 3, 3},
      {"preferred slot taken meanwhile", {"A", "*****", "B", "*****"}, 3, 2, 4},
      {"no preference", {"A", "B", "*****"}, 0, 3, 3},
      {"preference beyond the roster", {"*****", "B"}, 7, 1, 2},
      {"none free: appended", {"A", "B"}, 0, 3, 3},
      {"an NPC slot is not free", {"NPC"}, 1, 2, 2},
      {"an empty roster", {}, 0, 1, 1},
      {"200 slots, one free", two_hundred_one_free, 0, 150, 200},
      {"199 slots, none free", std::vector<std::string>(199, "Pilot"), 0, 200, 200},
  };
  for (const Case& c : cases) {
    write_roster(static_cast<int16_t>(c.slots.size()), c.slots);
    int slot = -1;
    ASSERT_EQ(claim_pilot_slot(named_pilot("Newcomer"), c.preferred, slot), RecordStatus::ok)
        << c.what;
    EXPECT_EQ(slot, c.expected_slot) << c.what;
    const std::vector<uint8_t> file = file_bytes(kPlayersFile);
    EXPECT_EQ(stored_count(file), c.expected_count) << c.what;
    // One record more than the count, for the header. The size shows that reusing a free slot does
    // not lengthen the file and that appending adds exactly one record.
    EXPECT_EQ(file.size(), (c.expected_count + 1u) * kPlayerRecordSize) << c.what;
    EXPECT_EQ(bbs_name_at(file, c.expected_slot), "Newcomer") << c.what;
    // Each slot other than the claimed one must keep its name. Slots count from 1 and the vector
    // from 0, hence the i - 1.
    for (int i = 1; i <= static_cast<int>(c.slots.size()); ++i) {
      if (i != c.expected_slot) {
        EXPECT_EQ(bbs_name_at(file, i), c.slots[i - 1]) << c.what << ", slot " << i;
      }
    }
  }
}

TEST_F(RecordFilesTest, ClaimPilotSlotKeepsTheRestOfTheHeader) {
  std::vector<uint8_t> file;
  // The first byte, one in the middle and the last one (147) are marked, all outside the count at
  // 112 and 113. A claim that built a new header, and did not change just the count in the stored
  // one, would lose them.
  PlayerBytes header = header_with_count(1);
  header[0] = 'H';  // whatever record the game last had in its buffer
  header[60] = 0x55;
  header[147] = 0x77;
  append_bytes(file, header);
  append_bytes(file, encode_player(named_pilot("A")));
  write_bytes(kPlayersFile, file);

  int slot = 0;
  ASSERT_EQ(claim_pilot_slot(named_pilot("B"), 0, slot), RecordStatus::ok);
  ASSERT_EQ(slot, 2);
  const std::vector<uint8_t> after = file_bytes(kPlayersFile);
  // The count goes from 1 to 2, so only its low byte differs. The comparison then covers the whole
  // header.
  header[112] = 2;
  EXPECT_TRUE(std::equal(header.begin(), header.end(), after.begin()));
}

// PilotConflict is a plain function pointer, so a rule cannot carry state of its own and must
// decide from the two records it is given: the newcomer first, the pilot on the roster second.
bool same_bbs_name(const PlayerRecord& new_pilot, const PlayerRecord& on_roster) {
  return new_pilot.bbs_name == on_roster.bbs_name;
}

TEST_F(RecordFilesTest, ClaimPilotSlotAsksTheConflictRuleAboutEveryOtherSlot) {
  // Slot 3's "C" conflicts. Slot 2, the free slot being claimed, is never
  // asked about, so a pilot that would conflict with it alone gets it.
  write_roster(3, {"A", kFreeSlotName, "C"});
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  int slot = -1;
  EXPECT_EQ(claim_pilot_slot(named_pilot("C"), 2, slot, same_bbs_name), RecordStatus::taken);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(file_bytes(kPlayersFile), before);
  EXPECT_EQ(claim_pilot_slot(named_pilot(kFreeSlotName), 2, slot, same_bbs_name), RecordStatus::ok);
  EXPECT_EQ(slot, 2);
}

TEST_F(RecordFilesTest, AddPilotSlotGoesRightAfterTheCountedSlotsAndRaisesTheCount) {
  // Two counted slots, then what a crash or a reset may leave uncounted: a
  // free slot, or a record of zeros.
  std::vector<uint8_t> roster;
  append_bytes(roster, header_with_count(2));
  append_bytes(roster, encode_player(named_pilot("A")));
  append_bytes(roster, encode_player(named_pilot("B")));
  append_bytes(roster, encode_player(blank_pilot()));
  append_bytes(roster, PlayerBytes{});
  write_bytes(kPlayersFile, roster);
  // The three calls meet three situations in turn: slot 3 replaces the free record, slot 4
  // replaces the zeros, and slot 5 lies past the end and is appended. That is why the file grows
  // only from five records to six.
  for (int expected : {3, 4, 5}) {
    int slot = 0;
    ASSERT_EQ(add_pilot_slot(named_pilot("New"), slot), RecordStatus::ok);
    EXPECT_EQ(slot, expected);
    const std::vector<uint8_t> after = file_bytes(kPlayersFile);
    EXPECT_EQ(stored_count(after), expected);
    EXPECT_EQ(bbs_name_at(after, expected), "New");
  }
  EXPECT_EQ(file_bytes(kPlayersFile).size(), 6u * kPlayerRecordSize);

  write_roster(200, std::vector<std::string>(200, "Pilot"));
  const std::vector<uint8_t> full = file_bytes(kPlayersFile);
  int slot = 0;
  EXPECT_EQ(add_pilot_slot(blank_pilot(), slot), RecordStatus::full);
  EXPECT_EQ(file_bytes(kPlayersFile), full);
}

// A header that counts fewer slots than hold pilots: a new slot after the
// count would overwrite one of them.
TEST_F(RecordFilesTest, LivePilotsBeyondTheCountAreNeverWrittenOver) {
  struct Case {
    const char* what;
    std::vector<std::string> slots;
  };
  // The header counts 2 in each case. In the second one slot 3 itself is free, yet the answer is
  // still damaged, because D in slot 4 shows that the count is wrong.
  const Case cases[] = {
      {"the next slot holds a pilot", {"A", "B", "C"}},
      {"a free slot, then a pilot", {"A", "B", kFreeSlotName, "D"}},
      {"a computer pilot", {"A", "B", kNpcName}},
  };
  for (const Case& c : cases) {
    write_roster(2, c.slots);
    const std::vector<uint8_t> before = file_bytes(kPlayersFile);
    int slot = -1;
    EXPECT_EQ(add_pilot_slot(named_pilot("New"), slot), RecordStatus::damaged) << c.what;
    // The roster is written again so that the claim starts from exactly the bytes saved in
    // `before`.
    write_roster(2, c.slots);
    EXPECT_EQ(claim_pilot_slot(named_pilot("New"), 0, slot), RecordStatus::damaged) << c.what;
    EXPECT_EQ(slot, -1) << c.what;
    EXPECT_EQ(file_bytes(kPlayersFile), before) << c.what;
  }
}

TEST_F(RecordFilesTest, UncountedPilotsAreCountedInOnRequest) {
  // One slot is counted, but pilots also stand in 2 and 4. The count is raised to 4, the last
  // pilot, which also takes in the free slot 3 between them. The free slot 5 holds nobody and
  // stays uncounted.
  write_roster(1, {"A", "B", kFreeSlotName, "D", kFreeSlotName});
  int last = 0;
  ASSERT_EQ(read_last_pilot_slot(last), RecordStatus::ok);
  EXPECT_EQ(last, 4);
  int count = 0;
  ASSERT_EQ(count_uncounted_pilots(count), RecordStatus::ok);
  EXPECT_EQ(count, 4);
  const std::vector<uint8_t> after = file_bytes(kPlayersFile);
  EXPECT_EQ(stored_count(after), 4);
  EXPECT_EQ(bbs_name_at(after, 4), "D");
  int slot = 0;
  // add_pilot_slot goes right after the count and does not fill gaps, so the newcomer gets slot 5
  // although slot 3 is free. claim_pilot_slot would have looked for a free slot first.
  ASSERT_EQ(add_pilot_slot(named_pilot("New"), slot), RecordStatus::ok);
  EXPECT_EQ(slot, 5);

  // Nothing uncounted: the count stays.
  write_roster(2, {"A", "B", kFreeSlotName});
  ASSERT_EQ(read_last_pilot_slot(last), RecordStatus::ok);
  EXPECT_EQ(last, 2);
  ASSERT_EQ(count_uncounted_pilots(count), RecordStatus::ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(stored_count(file_bytes(kPlayersFile)), 2);
}

TEST_F(RecordFilesTest, ClaimPilotSlotRefusesWhenTwoHundredAreTaken) {
  write_roster(200, std::vector<std::string>(200, "Pilot"));
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  int slot = -1;
  EXPECT_EQ(claim_pilot_slot(named_pilot("Newcomer"), 0, slot), RecordStatus::full);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(file_bytes(kPlayersFile), before);
}

// Eight nodes enlisting at the same moment: each child waits on a pipe that
// the parent closes once all are started, then claims a slot and reports it
// in its exit status.
TEST_F(RecordFilesTest, SimultaneousClaimsFromSeveralProcessesGetDistinctSlots) {
  write_roster(3, {"A", "*****", "*****"});
  constexpr int kNodes = 8;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must close its own copy of the write end. A pipe reports its end only when no
      // process holds the write end open, so with this copy left open the loop below would never
      // finish.
      close(start[1]);
      char c;
      // Nothing is ever written to this pipe. The read blocks until the last write end is closed
      // and then returns 0, which lets the children go at nearly the same moment.
      while (read(start[0], &c, 1) > 0) {
      }
      int slot = 0;
      const RecordStatus status =
          claim_pilot_slot(named_pilot("Node " + std::to_string(node)), 2, slot);
      // An exit status carries only 8 bits, which is enough for slots up to 200 and leaves 255
      // free to mean failure. _exit skips the exit handlers and output buffers that the child
      // copied from the parent.
      _exit(status == RecordStatus::ok ? slot : 255);
    }
    children.push_back(child);
  }
  close(start[0]);
  // This is the starting signal: with the parent's write end gone the children's reads end. It
  // must come after the loop that forks them, and before waitpid, which would otherwise wait for
  // children that are still blocked.
  close(start[1]);

  std::set<int> slots;
  // A set drops duplicates, so two children given the same slot would leave fewer than eight
  // entries and fail the comparison below.
  for (pid_t child : children) {
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    const int slot = WEXITSTATUS(wait_status);
    EXPECT_NE(slot, 255);
    slots.insert(slot);
  }
  // Two free slots, then six appended after slot 3.
  EXPECT_EQ(slots, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  const std::vector<uint8_t> file = file_bytes(kPlayersFile);
  EXPECT_EQ(stored_count(file), 9);
  ASSERT_EQ(file.size(), 10u * kPlayerRecordSize);
  // The reported slots alone would not show one node writing over another's record. Eight
  // different names in slots 2 to 9 show that each claim is also still in the file.
  std::set<std::string> names;
  for (int slot = 2; slot <= 9; ++slot) {
    names.insert(bbs_name_at(file, slot));
  }
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(bbs_name_at(file, 1), "A");
}

// A child process takes a lock on `name` and holds it until the parent
// closes the pipe; the parent's operations meanwhile meet another node's lock.
class LockHolder {
 public:
  // Two pipes carry the handshake: the child reports on `ready` whether it got the lock, and waits
  // on `release` until the parent closes it. The constructor returns only after that report, so
  // the lock is in place before the test goes on. Check holding() first, as a failure at any step
  // just leaves it false.
  LockHolder(const char* name, LockMode mode) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      // As long as the child held this write end itself, its read on `release` would never see the
      // end of the pipe and the destructor would wait for ever.
      close(release[1]);
      LockedFile file;
      const int flags = mode == LockMode::shared ? O_RDONLY : O_RDWR;
      const char result = file.open(name, flags, mode) == RecordStatus::ok ? 'y' : 'n';
      if (write(ready[1], &result, 1) != 1) {
        _exit(1);
      }
      char c;
      while (read(release[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    // With the parent's copy closed, a child that dies before reporting makes the read below
    // return 0. Otherwise the parent would block on a pipe that it keeps open itself.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char result = 'n';
    if (child_ > 0 && read(ready[0], &result, 1) == 1) {
      holding_ = result == 'y';
    }
    close(ready[0]);
  }
  // The pipe must be closed before waiting, because the child exits only when its read ends; the
  // other way round both would wait for each other. When waitpid returns the child is gone and its
  // lock with it, so code after the holder's scope can rely on the file being free.
  ~LockHolder() {
    if (release_ >= 0) {
      close(release_);
    }
    if (child_ > 0) {
      waitpid(child_, nullptr, 0);
    }
  }
  bool holding() const { return holding_; }

 private:
  // The -1 values mean that no child or pipe exists yet, and the destructor tests them, so an
  // object whose constructor gave up early is destroyed without closing or waiting for anything.
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(RecordFilesTest, AnotherNodesExclusiveLockGivesBusyAndChangesNothing) {
  write_roster(1, {"A"});
  write_bytes(kConfigFile, std::vector<uint8_t>(kGameConfigSize, 0));
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  // Each of the six refused calls below waits this long before it gives busy. At 200 ms they take
  // a little over a second together; at the usual 5000 ms they would take half a minute.
  set_lock_wait_milliseconds(200);
  {
    LockHolder holder(kPlayersFile, LockMode::exclusive);
    ASSERT_TRUE(holder.holding());
    PlayerRecord pilot = named_pilot("Untouched");
    int count = -1;
    int slot = -1;
    std::vector<PlayerRecord> roster;
    EXPECT_EQ(read_pilot(1, pilot), RecordStatus::busy);
    EXPECT_EQ(pilot.bbs_name, "Untouched");
    EXPECT_EQ(read_pilot_count(pilot, count), RecordStatus::busy);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(read_roster(roster), RecordStatus::busy);
    EXPECT_EQ(write_pilot(1, pilot), RecordStatus::busy);
    EXPECT_EQ(append_pilot(pilot), RecordStatus::busy);
    EXPECT_EQ(claim_pilot_slot(pilot, 0, slot), RecordStatus::busy);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(file_bytes(kPlayersFile), before);
    // Other files are not held.
    GameConfig config;
    EXPECT_EQ(read_config(config), RecordStatus::ok);
  }
  // Released with the child's exit.
  PlayerRecord pilot;
  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::ok);
}

// A node keeps players.dat open between operations. What it kept must still
// meet another node's lock (here a child made by fork, which shares the
// parent's open files) and must follow a file that was renamed over the old.
TEST_F(RecordFilesTest, AKeptFileStillMeetsOtherLocksAndFollowsItsName) {
  write_roster(1, {"A"});
  set_lock_wait_milliseconds(200);
  PlayerRecord pilot;
  // This first read has to come before the fork: it is what gives the node an open file to keep,
  // and so one for the child to inherit.
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  {
    LockHolder holder(kPlayersFile, LockMode::exclusive);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(read_pilot(1, pilot), RecordStatus::busy);
    EXPECT_EQ(write_held_pilot(1, named_pilot("A")), RecordStatus::busy);
  }
  // Two LockedFiles of one thread are two owners too.
  {
    LockedFile writer;
    ASSERT_EQ(writer.open(kPlayersFile, O_RDWR, LockMode::exclusive), RecordStatus::ok);
    EXPECT_EQ(read_pilot(1, pilot), RecordStatus::busy);
  }
  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::ok);

  std::vector<uint8_t> replacement;
  append_bytes(replacement, header_with_count(1));
  append_bytes(replacement, encode_player(named_pilot("B")));
  write_bytes("players.new", replacement);
  // The rename gives the name to a different file, while a descriptor opened earlier still refers
  // to the old one. Reading "A" here would mean that the kept file was used without checking that
  // it is still the one under that name.
  ASSERT_EQ(rename("players.new", kPlayersFile), 0);
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.bbs_name, "B");
  // The same check for a file that is gone: the old contents could still be read through an open
  // descriptor, but the answer has to be missing.
  ASSERT_EQ(unlink(kPlayersFile), 0);
  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::missing);
}

TEST_F(RecordFilesTest, ReadersShareButKeepWritersOut) {
  write_roster(1, {"A"});
  set_lock_wait_milliseconds(200);
  // The holder lives to the end of the test, so the read and the write meet the same shared lock:
  // one is let in beside it, the other has to wait and gives up.
  LockHolder reader(kPlayersFile, LockMode::shared);
  ASSERT_TRUE(reader.holding());
  PlayerRecord pilot;
  EXPECT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.bbs_name, "A");
  EXPECT_EQ(write_pilot(1, named_pilot("B")), RecordStatus::busy);
}

TEST_F(RecordFilesTest, ConfigurationIsReplacedWholeThroughARename) {
  GameConfigBytes old_bytes = encode_config(default_config());
  // Bytes from 83 on are filled with a mark. Reading must ignore them, since the result still
  // equals default_config(), and writing must put zeros there and not carry the old bytes over, as
  // the loop after the write checks.
  for (int offset = 83; offset < kGameConfigSize; ++offset) {
    old_bytes[offset] = 0xEE;
  }
  write_bytes(kConfigFile, std::vector<uint8_t>(old_bytes.begin(), old_bytes.end()));
  // Sets a mode other than the one a newly created file would usually get, so finding it again
  // afterwards shows that the replacement takes over the old file's permissions.
  chmod(kConfigFile, 0640);
  struct stat before;
  ASSERT_EQ(stat(kConfigFile, &before), 0);

  GameConfig config;
  ASSERT_EQ(read_config(config), RecordStatus::ok);
  EXPECT_EQ(config, default_config());
  config.sysop_name = "Jane";
  config.days_running = 4;
  ASSERT_EQ(write_config(config), RecordStatus::ok);

  GameConfig read_back;
  ASSERT_EQ(read_config(read_back), RecordStatus::ok);
  EXPECT_EQ(read_back, config);
  const std::vector<uint8_t> on_disk = file_bytes(kConfigFile);
  ASSERT_EQ(on_disk.size(), static_cast<size_t>(kGameConfigSize));
  for (int offset = 83; offset < kGameConfigSize; ++offset) {
    EXPECT_EQ(on_disk[offset], 0) << "offset " << offset;
  }
  struct stat after;
  ASSERT_EQ(stat(kConfigFile, &after), 0);
  // A different inode number shows that a new file took over the name. In-place writing would keep
  // the number, and the number cannot have been reused, because both files exist at the moment of
  // the rename.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(directory_entries(), (std::vector<std::string>{kConfigFile}));
}

TEST_F(RecordFilesTest, UniqueFilesOfOneProcessNeverShareAName) {
  // Two launches of one process id, as on two machines or in two containers
  // sharing the directory: each gets a file of its own with its own bytes.
  const uint8_t first[] = {'1', '\r', '\n', 'A'};
  const uint8_t second[] = {'2', '\r', '\n', 'B'};
  std::string first_name;
  std::string second_name;
  ASSERT_EQ(write_unique_file("dropfile.", ".dat", first, sizeof first, first_name),
            RecordStatus::ok);
  ASSERT_EQ(write_unique_file("dropfile.", ".dat", second, sizeof second, second_name),
            RecordStatus::ok);
  EXPECT_NE(first_name, second_name);
  for (const std::string& name : {first_name, second_name}) {
    // Between prefix and suffix stand six characters, which is what the length check rests on.
    // They are the only part in which the two names can differ.
    EXPECT_EQ(name.size(), std::string("dropfile.XXXXXX.dat").size()) << name;
    EXPECT_TRUE(name.starts_with("dropfile.") && name.ends_with(".dat")) << name;
  }
  EXPECT_EQ(file_bytes(first_name), std::vector<uint8_t>(first, first + sizeof first));
  EXPECT_EQ(file_bytes(second_name), std::vector<uint8_t>(second, second + sizeof second));
  // Readable like any file the process makes, not private to it.
  const mode_t mask = umask(0);
  // The mask can be read only by setting a new one, so the call above puts in 0 and this one
  // restores the old value at once, before a file is made with it. With a mask of 022 the expected
  // mode is 0644.
  umask(mask);
  struct stat made;
  ASSERT_EQ(stat(first_name.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0666u & ~mask);
}

TEST_F(RecordFilesTest, GoodsAndEnemyRecordsAreReadAndWrittenByNumber) {
  std::vector<uint8_t> weapons;
  std::vector<uint8_t> shields;
  // Record numbers start at 0, so fifteen records end at number 14. Name and cost depend on the
  // number, so reading from a wrong offset gives a visibly wrong weapon: record 14 must cost 1400.
  for (int i = 0; i < kGoodsRecordCount; ++i) {
    WeaponRecord weapon;
    weapon.name = "Weapon " + std::to_string(i);
    weapon.cost = i * 100;
    const WeaponBytes w = encode_weapon(weapon);
    weapons.insert(weapons.end(), w.begin(), w.end());
    ShieldRecord shield;
    shield.name = "Shield " + std::to_string(i);
    const ShieldBytes s = encode_shield(shield);
    shields.insert(shields.end(), s.begin(), s.end());
  }
  ASSERT_EQ(replace_data_file(kWeaponsFile, weapons), RecordStatus::ok);
  ASSERT_EQ(replace_data_file(kShieldsFile, shields), RecordStatus::ok);
  ASSERT_EQ(replace_data_file(kEnemiesFile, std::vector<uint8_t>(112 * kEnemyRecordSize, 0)),
            RecordStatus::ok);

  WeaponRecord weapon;
  ASSERT_EQ(read_weapon(14, weapon), RecordStatus::ok);
  EXPECT_EQ(weapon.name, "Weapon 14");
  EXPECT_EQ(weapon.cost, 1400);
  EXPECT_EQ(read_weapon(15, weapon), RecordStatus::short_file);
  // The refused read of record 15 left weapon 14 in the variable, so record 3 receives that weapon
  // under a new name. The file must still be fifteen records long afterwards.
  weapon.name = "Blaster";
  ASSERT_EQ(write_weapon(3, weapon), RecordStatus::ok);
  ASSERT_EQ(read_weapon(3, weapon), RecordStatus::ok);
  EXPECT_EQ(weapon.name, "Blaster");
  EXPECT_EQ(file_bytes(kWeaponsFile).size(), 15u * kWeaponRecordSize);

  ShieldRecord shield;
  ASSERT_EQ(read_shield(7, shield), RecordStatus::ok);
  EXPECT_EQ(shield.name, "Shield 7");
  shield.shields = 10;
  ASSERT_EQ(write_shield(7, shield), RecordStatus::ok);
  ShieldRecord shield_back;
  ASSERT_EQ(read_shield(7, shield_back), RecordStatus::ok);
  EXPECT_EQ(shield_back, shield);

  EnemyRecord enemy;
  enemy.name = "Death Station";
  // Close to the top of a signed 32-bit number (2147483647), so the credits come back right only
  // if their full width is stored.
  enemy.credits = 2000000000;
  ASSERT_EQ(write_enemy(kDeathStationRecord, enemy), RecordStatus::ok);
  EnemyRecord enemy_back;
  ASSERT_EQ(read_enemy(kDeathStationRecord, enemy_back), RecordStatus::ok);
  EXPECT_EQ(enemy_back, enemy);
  EXPECT_EQ(read_enemy(112, enemy_back), RecordStatus::short_file);
}

// Goods and enemies that the editor could not have written are refused by
// the game's reads, with the field named, and shown as they stand to the
// editor, which must let the sysop mend them.
TEST_F(RecordFilesTest, GoodsAndEnemiesOutsideTheEditorsRangesAreRefusedToTheGame) {
  std::vector<uint8_t> weapons;
  for (int i = 0; i < kGoodsRecordCount; ++i) {
    WeaponRecord weapon{"Weapon " + std::to_string(i), 1, 0, 100};
    // Only record 3 is spoiled. Record 4 must still be readable, which shows that the check
    // applies to the record asked for and not to the file as a whole.
    if (i == 3) {
      weapon.cost = -5;  // a buyer would be paid for taking it
    }
    const WeaponBytes w = encode_weapon(weapon);
    weapons.insert(weapons.end(), w.begin(), w.end());
  }
  ASSERT_EQ(replace_data_file(kWeaponsFile, weapons), RecordStatus::ok);
  WeaponRecord weapon{"untouched", 0, 0, 0};
  FieldFault fault{};
  EXPECT_EQ(read_weapon(3, weapon, &fault), RecordStatus::out_of_range);
  EXPECT_EQ(weapon.name, "untouched");
  EXPECT_EQ(std::string(fault.label), "Cost in Credits");
  EXPECT_EQ(fault.value, -5);
  EXPECT_EQ(read_weapon(3, weapon), RecordStatus::out_of_range);  // no fault asked for
  ASSERT_EQ(read_weapon(4, weapon), RecordStatus::ok);
  EXPECT_EQ(weapon.name, "Weapon 4");
  ASSERT_EQ(read_weapon_as_stored(3, weapon), RecordStatus::ok);
  EXPECT_EQ(weapon.cost, -5);

  ShieldRecord shield{"Shield", 10000, 5, 100};  // integrity past 9999
  std::vector<uint8_t> shields(kGoodsRecordCount * kShieldRecordSize, 0);
  const ShieldBytes s = encode_shield(shield);
  // Copies the shield one record in, that is to record 1; the other records stay zero.
  std::copy(s.begin(), s.end(), shields.begin() + kShieldRecordSize);
  ASSERT_EQ(replace_data_file(kShieldsFile, shields), RecordStatus::ok);
  EXPECT_EQ(read_shield(1, shield, &fault), RecordStatus::out_of_range);
  EXPECT_EQ(std::string(fault.label), "Shield's Integrity");
  EXPECT_EQ(fault.highest, 9999);

  EnemyRecord enemy;
  enemy.name = "Mean";
  enemy.weapon_strength = -1;
  std::vector<uint8_t> enemies(kEnemyRecordCount * kEnemyRecordSize, 0);
  const EnemyBytes e = encode_enemy(enemy);
  std::copy(e.begin(), e.end(), enemies.begin() + 7 * kEnemyRecordSize);
  ASSERT_EQ(replace_data_file(kEnemiesFile, enemies), RecordStatus::ok);
  EnemyRecord into;
  EXPECT_EQ(read_enemy(7, into, &fault), RecordStatus::out_of_range);
  EXPECT_EQ(std::string(fault.label), "Weapon Strength");
  // `into` was never filled before this call, so equality with a default record shows that the
  // refused read left it alone.
  EXPECT_EQ(into, EnemyRecord{});
  EXPECT_EQ(read_enemy(6, into), RecordStatus::ok);  // a blank enemy: harmless, read
  ASSERT_EQ(read_enemy_as_stored(7, into), RecordStatus::ok);
  EXPECT_EQ(into, enemy);
}

// The general replace_data_file is called on purpose: given the name of players.dat it has to
// rewrite the file in place, so the inode stays the same, where the configuration test expects a
// new one. The file also shrinks from four records to two, so the comparison of bytes fails if an
// old tail is left behind.
TEST_F(RecordFilesTest, PlayersFileIsRewrittenInPlaceNeverRenamedOver) {
  write_roster(3, {"A", "B", "C"});
  struct stat before;
  ASSERT_EQ(stat(kPlayersFile, &before), 0);
  std::vector<uint8_t> reset;
  append_bytes(reset, header_with_count(1));
  append_bytes(reset, encode_player(blank_pilot()));
  ASSERT_EQ(replace_data_file(kPlayersFile, reset), RecordStatus::ok);
  struct stat after;
  ASSERT_EQ(stat(kPlayersFile, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(file_bytes(kPlayersFile), reset);
}

}  // namespace

namespace {

TEST_F(RecordFilesTest, WriteHeldPilotWritesOnlyIntoTheSlotThatStillHoldsThePilot) {
  struct Case {
    const char* what;
    int16_t count;
    std::vector<std::string> slots;
    int slot;
    RecordStatus expected;
  } cases[] = {
      {"the slot still holds the pilot", 2, {"A", "Ann"}, 2, RecordStatus::ok},
      {"another pilot has the slot now", 2, {"A", "Bob"}, 2, RecordStatus::taken},
      {"the slot was freed", 2, {"A", "*****"}, 2, RecordStatus::taken},
      // A game reset counts one free slot; the old record beyond it is not ours.
      {"the slot is beyond the count", 1, {"*****", "Ann"}, 2, RecordStatus::taken},
      {"the slot is past the end of the file", 1, {"*****"}, 2, RecordStatus::taken},
  };
  for (const Case& c : cases) {
    write_roster(c.count, c.slots);
    const std::vector<uint8_t> before = file_bytes(kPlayersFile);
    PlayerRecord pilot = named_pilot("Ann");
    pilot.credits_on_hand = 1234;
    // No holder is given, so the name looked for in the slot is the pilot's own, "Ann". A slot
    // past the end of the file gives taken here, not the short_file of write_pilot.
    EXPECT_EQ(write_held_pilot(c.slot, pilot), c.expected) << c.what;
    if (c.expected == RecordStatus::ok) {
      PlayerRecord stored;
      ASSERT_EQ(read_pilot(c.slot, stored), RecordStatus::ok);
      EXPECT_EQ(stored, pilot) << c.what;
    } else {
      EXPECT_EQ(file_bytes(kPlayersFile), before) << c.what;
    }
  }
}

TEST_F(RecordFilesTest, WritePlayingPilotNeedsTheStoredCopyStillOnLine) {
  write_roster(1, {"Ann"});
  PlayerRecord stored = named_pilot("Ann");
  PlayerRecord playing = stored;
  playing.on_line = true;
  playing.credits_on_hand = 1234;
  // Off line on disk (the day's maintenance took it off): nothing goes in.
  const std::vector<uint8_t> before = file_bytes(kPlayersFile);
  // The record being written says on line, but it is the stored copy that decides, and that one is
  // off line.
  EXPECT_EQ(write_playing_pilot(1, playing), RecordStatus::taken);
  EXPECT_EQ(file_bytes(kPlayersFile), before);
  stored.on_line = true;
  // write_held_pilot checks only who holds the slot, not whether the pilot is on line, so it can
  // put the stored copy on line for the next step.
  ASSERT_EQ(write_held_pilot(1, stored), RecordStatus::ok);
  EXPECT_EQ(write_playing_pilot(1, playing), RecordStatus::ok);
  ASSERT_EQ(read_pilot(1, stored), RecordStatus::ok);
  EXPECT_EQ(stored, playing);
  // The stored copy is on line now, so only the name differs. The refusal shows that the holder is
  // checked as well as the on-line mark.
  PlayerRecord other = playing;
  other.bbs_name = "Bob";
  EXPECT_EQ(write_playing_pilot(1, other), RecordStatus::taken);
}

// A pilot's record is locked on its own bytes (and the header's, for the
// count), so only a lock on those bytes or on the whole roster holds it up.
TEST_F(RecordFilesTest, NodesWorkingOnDifferentPilotsNeverWaitForEachOther) {
  set_lock_wait_milliseconds(200);
  constexpr int64_t kSlot = kPlayerRecordSize;
  constexpr RecordStatus ok = RecordStatus::ok;
  constexpr RecordStatus busy = RecordStatus::busy;
  struct Case {
    const char* held;
    LockMode mode;
    int64_t start;
    // A length of 0 reaches to the end of the file, so start 0 with length 0 covers the whole
    // roster.
    int64_t length;
    RecordStatus read;    // read_pilot of slot 2
    RecordStatus save;    // write_held_pilot of slot 2, which reads the count too
    RecordStatus update;  // update_pilot of slot 2
  } cases[] = {
      {"slot 3 being written", LockMode::exclusive, 3 * kSlot, kSlot, ok, ok, ok},
      {"slot 1 being read", LockMode::shared, 1 * kSlot, kSlot, ok, ok, ok},
      {"slot 2 being read", LockMode::shared, 2 * kSlot, kSlot, ok, busy, busy},
      {"slot 2 being written", LockMode::exclusive, 2 * kSlot, kSlot, busy, busy, busy},
      {"the header's count being raised", LockMode::exclusive, 0, kSlot, ok, busy, ok},
      {"the whole roster being read", LockMode::shared, 0, 0, ok, busy, busy},
  };
  for (const Case& c : cases) {
    write_roster(3, {"A", "Ann", "C"});
    // A second LockedFile in the same process counts as a separate owner, so it can stand for
    // another node without a fork.
    LockedFile other_node;
    ASSERT_EQ(other_node.open(kPlayersFile, O_RDWR, c.mode, c.start, c.length), ok) << c.held;
    PlayerRecord read;
    EXPECT_EQ(read_pilot(2, read), c.read) << c.held;
    PlayerRecord pilot = named_pilot("Ann");
    pilot.credits_on_hand = 1234;
    // The save has to come before the deposit. It writes a whole record whose bank balance is 0,
    // so in the other order it would wipe out the 99. The deposit starts from the stored record
    // and keeps the 1234.
    EXPECT_EQ(write_held_pilot(2, pilot), c.save) << c.held;
    const auto deposit = [](PlayerRecord& stored) {
      stored.credits_in_bank = 99;
      return true;
    };
    EXPECT_EQ(update_pilot(2, deposit), c.update) << c.held;
    // The lock must go before the result is read back, since the case with slot 2 held exclusively
    // would otherwise make that read busy too.
    other_node.close();
    PlayerRecord stored;
    ASSERT_EQ(read_pilot(2, stored), ok);
    EXPECT_EQ(stored.credits_on_hand, c.save == ok ? 1234 : 0) << c.held;
    EXPECT_EQ(stored.credits_in_bank, c.update == ok ? 99 : 0) << c.held;
  }
}

TEST_F(RecordFilesTest, APilotThatDidNotChangeIsNotWrittenAgain) {
  write_roster(1, {"Ann"});
  // Sets access and modification time to 1000 seconds after the epoch. A write sets the
  // modification time to the present, so even one that follows at once, with the same bytes, can
  // be told from no write at all.
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, kPlayersFile, long_ago, 0), 0);
  struct stat status;
  EXPECT_EQ(write_held_pilot(1, named_pilot("Ann")), RecordStatus::ok);
  ASSERT_EQ(stat(kPlayersFile, &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000) << "the same record was written again";
  PlayerRecord changed = named_pilot("Ann");
  changed.credits_on_hand = 5;
  EXPECT_EQ(write_held_pilot(1, changed), RecordStatus::ok);
  ASSERT_EQ(stat(kPlayersFile, &status), 0);
  EXPECT_NE(status.st_mtim.tv_sec, 1000) << "a changed record was not written";
}

TEST_F(RecordFilesTest, ReplacePilotOnlyWhileTheSlotHoldsTheExpectedRecord) {
  write_roster(1, {"Ann"});
  PlayerRecord aged = named_pilot("Ann");
  aged.days_absent = 1;
  ASSERT_EQ(replace_pilot(1, named_pilot("Ann"), aged), RecordStatus::ok);
  PlayerRecord stored;
  ASSERT_EQ(read_pilot(1, stored), RecordStatus::ok);
  EXPECT_EQ(stored, aged);
  // Done once: the same change again finds the slot changed and writes nothing.
  PlayerRecord twice = aged;
  twice.days_absent = 2;
  // The expected record is the one from before the first change, but the slot now holds
  // days_absent 1. The two differ, so the second change is refused and the value stays 1, not 2.
  EXPECT_EQ(replace_pilot(1, named_pilot("Ann"), twice), RecordStatus::taken);
  ASSERT_EQ(read_pilot(1, stored), RecordStatus::ok);
  EXPECT_EQ(stored, aged);
  // A slot the file does not hold gives taken as well, so a caller has one answer for every way in
  // which the expected record is not there.
  EXPECT_EQ(replace_pilot(2, named_pilot("Ann"), aged), RecordStatus::taken);
}

TEST_F(RecordFilesTest, ClaimPilotSlotNeverGivesOneCallerTwoSlots) {
  struct Case {
    const char* what;
    int16_t count;
    std::vector<std::string> slots;
    RecordStatus expected;
  } cases[] = {
      {"the caller has a pilot already", 2, {"Newcomer", "*****"}, RecordStatus::taken},
      {"the caller's pilot is the last one", 2, {"A", "Newcomer"}, RecordStatus::taken},
      {"a free record beyond the count", 1, {"A", "*****"}, RecordStatus::ok},
      {"an empty record beyond the count", 1, {"A", ""}, RecordStatus::ok},
  };
  for (const Case& c : cases) {
    write_roster(c.count, c.slots);
    const std::vector<uint8_t> before = file_bytes(kPlayersFile);
    int slot = -1;
    // No conflict rule is passed, so the refusals come from the built-in check of the bbs_name. In
    // the first case slot 2 is free and would be given out if that check did not come first. In
    // the last two the record beyond the count holds no pilot, so the roster does not count as
    // damaged.
    EXPECT_EQ(claim_pilot_slot(named_pilot("Newcomer"), 0, slot), c.expected) << c.what;
    if (c.expected != RecordStatus::ok) {
      EXPECT_EQ(file_bytes(kPlayersFile), before) << c.what;
    }
  }
}

TEST_F(RecordFilesTest, FindUncountedPilotNamesTheLastPilotBeyondTheCount) {
  struct Case {
    int16_t count;
    std::vector<std::string> slots;
    int expected;
  } cases[] = {
      {2, {"A", "B"}, 0},
      {1, {"A", "*****", ""}, 0},
      {1, {"A", "*****", "C", "D", ""}, 4},
      {0, {"A"}, 1},
  };
  for (const Case& c : cases) {
    write_roster(c.count, c.slots);
    // Finding such a pilot is not an error: the status is ok either way and the slot carries the
    // answer. Starting from -1 shows that the 0 for none was really set. In the third case C and D
    // both lie beyond the count, and the later one, slot 4, is named.
    int slot = -1;
    ASSERT_EQ(find_uncounted_pilot(slot), RecordStatus::ok);
    EXPECT_EQ(slot, c.expected) << c.count << " counted of " << c.slots.size();
  }
}

}  // namespace
