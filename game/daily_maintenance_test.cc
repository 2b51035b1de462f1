#include "game/daily_maintenance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game/maintenance_journal.h"
#include "game/news.h"
#include "game/visit.h"
#include "records/locked_file.h"
#include "records/record_files.h"
#include "records/test_directory.h"
#include "records/text_files.h"

namespace {

GameConfig config_for_test() {
  GameConfig config = default_config();
  config.player_fights = 3;
  config.space_fights = 25;
  config.deletion_days = 15;
  config.resurrection_days = 3;
  config.interest_rate = 10;
  config.delete_expired = 0;
  return config;
}

TEST(DailyMaintenance, NewsHeaderIsTheTitleAndTheRule) {
  EXPECT_EQ(news_header(),
            "                                      ^KNEWS\n"
            "^J+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+");
}

TEST(DailyMaintenance, RefillsAndClearsTheDayFlags) {
  PlayerRecord pilot;
  pilot.bbs_name = "Ann";
  pilot.player_fights_left = 0;
  pilot.space_fights_left = 1;
  pilot.torpedo_max = 3;
  pilot.torpedos_left = 0;
  pilot.shields_max = 40;
  pilot.shields_left = 2;
  pilot.seen_dweebli = pilot.had_free_drink = pilot.on_line = pilot.met_eternal_being = true;
  pilot.dual_gun_complete = true;
  AgingResult result = age_pilot(pilot, config_for_test());
  EXPECT_FALSE(result.expired);
  EXPECT_FALSE(result.rescued);
  EXPECT_EQ(pilot.days_absent, 1);
  EXPECT_EQ(pilot.player_fights_left, 3);
  EXPECT_EQ(pilot.space_fights_left, 25);
  EXPECT_EQ(pilot.torpedos_left, 3);
  EXPECT_EQ(pilot.shields_left, 40);
  EXPECT_FALSE(pilot.seen_dweebli || pilot.had_free_drink || pilot.on_line ||
               pilot.met_eternal_being);
  EXPECT_TRUE(pilot.dual_gun_complete);
}

TEST(DailyMaintenance, APilotAtPlayCatchesUpWithTheDayButStaysOnLineAndHis) {
  GameConfig config = config_for_test();
  config.deletion_days = 1;  // a day's absence would expire him; he is here
  PlayerRecord pilot;
  pilot.bbs_name = "Ann";
  pilot.on_line = true;
  pilot.days_absent = 0;
  pilot.credits_in_bank = 1005;
  pilot.space_fights_left = 2;
  pilot.torpedo_max = 3;
  pilot.shields_max = 40;
  pilot.shields_left = 7;
  pilot.had_free_drink = pilot.met_eternal_being = pilot.seen_dweebli = true;
  catch_up_pilot(pilot, config);
  EXPECT_EQ(pilot.bbs_name, "Ann");
  EXPECT_TRUE(pilot.on_line);
  EXPECT_EQ(pilot.days_absent, 0);
  EXPECT_EQ(pilot.credits_in_bank, 1105);
  EXPECT_EQ(pilot.player_fights_left, 3);
  EXPECT_EQ(pilot.space_fights_left, 25);
  EXPECT_EQ(pilot.torpedos_left, 3);
  EXPECT_EQ(pilot.shields_left, 40);
  EXPECT_FALSE(pilot.had_free_drink || pilot.met_eternal_being || pilot.seen_dweebli);
}

TEST(DailyMaintenance, BankInterest) {
  struct Case {
    int interest_rate;
    int32_t balance;
    int32_t expected;
  } cases[] = {
      {10, 1005, 1105},
      {10, 9, 9},
      {1, 1500000000, 2000000000},  // held at the most a balance may hold
      {0, 1005, 1005},              // no rate, no interest (and no division by it)
      {-5, 1005, 1005},
  };
  for (const Case& c : cases) {
    GameConfig config = config_for_test();
    config.interest_rate = static_cast<int16_t>(c.interest_rate);
    PlayerRecord pilot;
    pilot.bbs_name = "Ann";
    pilot.credits_in_bank = c.balance;
    age_pilot(pilot, config);
    EXPECT_EQ(pilot.credits_in_bank, c.expected) << c.interest_rate << " " << c.balance;
  }
}

TEST(DailyMaintenance, ExpiryAndRecovery) {
  struct Case {
    int days_absent;
    int status;
    bool delete_expired;
    const char* bbs_name;
    int status_after;
    bool expired;
    bool rescued;
  } cases[] = {
      {13, kStatusReady, false, "Ann", kStatusReady, false, false},
      {14, kStatusReady, false, "NPC", kStatusReady, true, false},
      {14, kStatusReady, true, "*****", kStatusReady, true, false},
      {1, kStatusEjected, false, "Ann", kStatusEjected, false, false},
      {2, kStatusEjected, false, "Ann", kStatusReady, false, true},
      {2, kStatusBeaten, false, "Ann", kStatusReady, false, false},
      {1, kStatusBeaten, false, "Ann", kStatusBeaten, false, false},
      {20, kStatusEjected, true, "*****", kStatusReady, true, true},
  };
  for (const Case& c : cases) {
    GameConfig config = config_for_test();
    config.delete_expired = c.delete_expired ? 1 : 0;
    PlayerRecord pilot;
    pilot.bbs_name = "Ann";
    pilot.days_absent = static_cast<int16_t>(c.days_absent);
    pilot.status = static_cast<uint8_t>(c.status);
    AgingResult result = age_pilot(pilot, config);
    EXPECT_EQ(pilot.days_absent, c.days_absent + 1);
    EXPECT_EQ(pilot.bbs_name, c.bbs_name) << c.days_absent;
    EXPECT_EQ(pilot.status, c.status_after) << c.days_absent;
    EXPECT_EQ(result.expired, c.expired) << c.days_absent;
    EXPECT_EQ(result.rescued, c.rescued) << c.days_absent;
  }
}

}  // namespace

namespace {

class MaintenanceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    set_lock_wait_milliseconds(50);
    visit = Visit{};
    visit.config = config_for_test();
    visit.config.last_maintenance = {2020, 1, 1};
    visit.config.days_running = 7;
    ASSERT_EQ(write_config(visit.config), RecordStatus::ok);

    PlayerRecord header = blank_pilot();
    header.accuracy = 3;
    PlayerRecord ejected;
    ejected.bbs_name = "Ann";
    ejected.alias = "^KAce";
    ejected.status = kStatusEjected;
    ejected.days_absent = 5;
    ejected.credits_in_bank = 1005;
    PlayerRecord absent;
    absent.bbs_name = "Bob";
    absent.alias = "Bob";
    absent.days_absent = 14;
    std::vector<uint8_t> bytes;
    for (const PlayerRecord& record : {header, ejected, blank_pilot(), absent}) {
      PlayerBytes encoded = encode_player(record);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    write_bytes(kPlayersFile, bytes);
    visit.pilot_count = 3;
    write_bytes("today.dat", {'o', 'l', 'd', '\r', '\n', 'n', 'e', 'w', 's'});
    write_bytes("yestrday.dat", {'x'});
    write_bytes("mail.3", {'h', 'i'});
  }
  void TearDown() override { set_lock_wait_milliseconds(5000); }

  TestDirectory directory_;
};

std::string text_of(const std::string& name) {
  std::vector<uint8_t> bytes = file_bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(MaintenanceFiles, RunsOncePerDate) {
  EXPECT_TRUE(daily_maintenance());

  EXPECT_EQ(text_of("yestrday.dat"), "old\r\nnews");
  std::string header = news_header();
  std::string expected_today;
  for (char c : header) {
    expected_today += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  expected_today +=
      "\r\n\r\n^K^KAce ^Jhas been rescued from space and spent some time in a \r\nrejuvenation "
      "tank.";
  EXPECT_EQ(text_of("today.dat"), expected_today);

  PlayerRecord pilot;
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.status, kStatusReady);
  EXPECT_EQ(pilot.days_absent, 6);
  EXPECT_EQ(pilot.credits_in_bank, 1105);
  ASSERT_EQ(read_pilot(2, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot, blank_pilot());  // a free slot is left as it is
  ASSERT_EQ(read_pilot(3, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.bbs_name, "NPC");
  EXPECT_EQ(pilot.alias, "Bob");
  EXPECT_FALSE(file_exists("mail.3"));

  GameConfig stored;
  ASSERT_EQ(read_config(stored), RecordStatus::ok);
  EXPECT_EQ(stored.last_maintenance, today_date());
  EXPECT_EQ(stored.days_running, 8);

  // The same date again: nothing more happens.
  daily_maintenance();
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.days_absent, 6);
  ASSERT_EQ(read_config(stored), RecordStatus::ok);
  EXPECT_EQ(stored.days_running, 8);
}

TEST_F(MaintenanceFiles, SecondNodeFindsTheDayDoneOnceItHasTheLock) {
  // Another node has run today's maintenance since this one read vrcfg.dat.
  GameConfig done = visit.config;
  done.last_maintenance = today_date();
  ASSERT_EQ(write_config(done), RecordStatus::ok);
  EXPECT_TRUE(daily_maintenance());
  PlayerRecord pilot;
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.days_absent, 5);
  EXPECT_EQ(text_of("yestrday.dat"), "x");
  EXPECT_EQ(visit.config.last_maintenance, today_date());
}

TEST_F(MaintenanceFiles, WhileAnotherNodeRunsItNothingIsTouched) {
  LockedFile other_node;
  ASSERT_EQ(other_node.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive),
            RecordStatus::ok);
  EXPECT_FALSE(daily_maintenance());  // busy, and told so
  PlayerRecord pilot;
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.days_absent, 5);
  EXPECT_EQ(text_of("yestrday.dat"), "x");
  GameConfig stored;
  ASSERT_EQ(read_config(stored), RecordStatus::ok);
  EXPECT_EQ(stored.days_running, 7);
}

}  // namespace

namespace {

// A vrcfg.dat the editor could not have written (damaged, or random bytes)
// is not obeyed: with deletion_days 0 or below every pilot would expire.
TEST_F(MaintenanceFiles, SettingsOutOfRangeChangeNothing) {
  for (int16_t deletion_days : {0, -5}) {
    GameConfig damaged = visit.config;
    damaged.deletion_days = deletion_days;
    damaged.delete_expired = 1;
    ASSERT_EQ(write_config(damaged), RecordStatus::ok);
    daily_maintenance();
    PlayerRecord pilot;
    ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
    EXPECT_EQ(pilot.bbs_name, "Ann") << deletion_days;
    EXPECT_EQ(pilot.days_absent, 5) << deletion_days;
    EXPECT_EQ(text_of("yestrday.dat"), "x") << deletion_days;
    GameConfig stored;
    ASSERT_EQ(read_config(stored), RecordStatus::ok);
    EXPECT_EQ(stored, damaged) << deletion_days;
  }
}

}  // namespace

namespace {

// today.dat as the test fixture's maintenance leaves it: the header, then
// Ace's rescue, once.
std::string news_after_maintenance() {
  std::string expected;
  for (char c : news_header()) {
    expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return expected +
         "\r\n\r\n^K^KAce ^Jhas been rescued from space and spent some time in a \r\nrejuvenation "
         "tank.";
}

// Slot 1 (Ann) and slot 3 (Bob) aged exactly once, yesterday's news kept,
// and the date recorded once.
void expect_maintained_once() {
  EXPECT_EQ(text_of("yestrday.dat"), "old\r\nnews");
  EXPECT_EQ(text_of("today.dat"), news_after_maintenance());
  PlayerRecord pilot;
  ASSERT_EQ(read_pilot(1, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.days_absent, 6);
  EXPECT_EQ(pilot.credits_in_bank, 1105);
  EXPECT_EQ(pilot.status, kStatusReady);
  ASSERT_EQ(read_pilot(3, pilot), RecordStatus::ok);
  EXPECT_EQ(pilot.days_absent, 15);
  EXPECT_EQ(pilot.bbs_name, "NPC");
  EXPECT_FALSE(file_exists("mail.3"));
  GameConfig stored;
  ASSERT_EQ(read_config(stored), RecordStatus::ok);
  EXPECT_EQ(stored.last_maintenance, today_date());
  EXPECT_EQ(stored.days_running, 8);
}

// Where even root cannot write vrcfg.dat: the name its replacement is
// written under first is taken by a directory that is not empty.
void block_config_writes() {
  char host[256] = "";
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string temporary =
      std::string(kConfigFile) + "." + host + "." + std::to_string(getpid()) + ".tmp";
  ASSERT_EQ(mkdir(temporary.c_str(), 0755), 0);
  write_bytes(temporary + "/keep", {'x'});
}

TEST_F(MaintenanceFiles, ADateThatCannotBeRecordedAgesNobody) {
  const std::vector<uint8_t> players = file_bytes(kPlayersFile);
  block_config_writes();
  for (int start = 0; start < 3; ++start) {
    daily_maintenance();
  }
  EXPECT_EQ(file_bytes(kPlayersFile), players);
  EXPECT_EQ(text_of("yestrday.dat"), "x");
  EXPECT_EQ(text_of("today.dat"), "old\r\nnews");
  GameConfig stored;
  ASSERT_EQ(read_config(stored), RecordStatus::ok);
  EXPECT_EQ(stored.days_running, 7);
  EXPECT_EQ(stored.last_maintenance, (RecordDate{2020, 1, 1}));
}

// A node killed in the middle of the maintenance: the next start completes
// it, ageing nobody twice and keeping yesterday's news.
TEST_F(MaintenanceFiles, AKilledMaintenanceIsCompletedNotRepeated) {
  // Held by "another reader", players.dat cannot be written: the killed node
  // stops at its first pilot, after the news has been rotated.
  LockedFile reader;
  ASSERT_EQ(reader.open(kPlayersFile, O_RDONLY, LockMode::shared), RecordStatus::ok);
  const pid_t node = fork();
  ASSERT_GE(node, 0);
  if (node == 0) {
    set_lock_wait_milliseconds(120000);
    daily_maintenance();
    _exit(0);
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (text_of("yestrday.dat") != "old\r\nnews" && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(node, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(node, &status, 0), node);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the node finished before it could be killed";
  reader.close();

  daily_maintenance();
  expect_maintained_once();
  daily_maintenance();  // and the day is done
  expect_maintained_once();
}

// Cut off after slot 1's record went in, before its rescue was in the news:
// slot 1 is not aged again, its rescue is told once, and the rest follows.
TEST_F(MaintenanceFiles, AnInterruptedMaintenanceGoesOnFromTheSlotItWasAt) {
  GameConfig recorded = visit.config;
  recorded.last_maintenance = today_date();
  recorded.days_running = 8;
  ASSERT_EQ(write_config(recorded), RecordStatus::ok);
  ASSERT_EQ(rotate_text_file("today.dat", "yestrday.dat", news_header()), RecordStatus::ok);
  PlayerRecord ann;
  ASSERT_EQ(read_pilot(1, ann), RecordStatus::ok);
  PlayerRecord aged = ann;
  age_pilot(aged, visit.config);
  ASSERT_EQ(write_pilot(1, aged), RecordStatus::ok);
  {
    LockedFile lock;
    ASSERT_EQ(lock.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive),
              RecordStatus::ok);
    MaintenanceJournal journal;
    journal.stage = MaintenanceJournal::Stage::pilots;
    journal.date = today_date();
    journal.slot = 1;
    journal.before = encode_player(ann);
    ASSERT_EQ(write_journal(lock, journal), RecordStatus::ok);
    ASSERT_EQ(read_journal(lock), journal);
  }
  // vrcfg.dat already holds today's date: only the journal tells this start
  // that the day is not done.
  visit.config = recorded;

  daily_maintenance();
  expect_maintained_once();
  LockedFile lock;
  ASSERT_EQ(lock.open(kMaintenanceLockFile, O_RDONLY, LockMode::shared), RecordStatus::ok);
  EXPECT_EQ(read_journal(lock).stage, MaintenanceJournal::Stage::idle);
}

// Cut off after the whole roster's records went into maint.lck and slot 1's
// aged record went in, but before slot 3's and before the rescue was in the
// news: nobody is aged twice, slot 3 is aged once, the rescue is told once
// and slot 3's mail still goes.
TEST_F(MaintenanceFiles, AnInterruptedRosterPassAgesOnlyTheSlotsStillAsTheyWere) {
  GameConfig recorded = visit.config;
  recorded.last_maintenance = today_date();
  recorded.days_running = 8;
  ASSERT_EQ(write_config(recorded), RecordStatus::ok);
  ASSERT_EQ(rotate_text_file("today.dat", "yestrday.dat", news_header()), RecordStatus::ok);
  MaintenanceJournal journal;
  journal.stage = MaintenanceJournal::Stage::roster;
  journal.date = today_date();
  for (int slot = 1; slot <= 3; ++slot) {
    PlayerRecord pilot;
    ASSERT_EQ(read_pilot(slot, pilot), RecordStatus::ok);
    journal.roster_before.push_back(encode_player(pilot));
  }
  journal.slot = 3;
  PlayerRecord aged = decode_player(journal.roster_before[0]);
  age_pilot(aged, visit.config);
  ASSERT_EQ(write_pilot(1, aged), RecordStatus::ok);
  {
    LockedFile lock;
    ASSERT_EQ(lock.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive),
              RecordStatus::ok);
    ASSERT_EQ(write_journal(lock, journal), RecordStatus::ok);
    ASSERT_EQ(read_journal(lock), journal);
  }
  visit.config = recorded;

  daily_maintenance();
  expect_maintained_once();
  LockedFile lock;
  ASSERT_EQ(lock.open(kMaintenanceLockFile, O_RDONLY, LockMode::shared), RecordStatus::ok);
  EXPECT_EQ(read_journal(lock).stage, MaintenanceJournal::Stage::idle);
}

// The roster's records are written before the fixed part that names their
// stage; records cut off read back as the stage before the first pilot.
TEST_F(MaintenanceFiles, ARosterJournalCutOffReadsAsBeforeTheFirstPilot) {
  LockedFile lock;
  ASSERT_EQ(lock.open(kMaintenanceLockFile, O_RDWR | O_CREAT, LockMode::exclusive),
            RecordStatus::ok);
  MaintenanceJournal journal;
  journal.stage = MaintenanceJournal::Stage::roster;
  journal.date = today_date();
  journal.roster_before = {encode_player(blank_pilot()), encode_player(blank_pilot())};
  journal.slot = 2;
  ASSERT_EQ(write_journal(lock, journal), RecordStatus::ok);
  ASSERT_EQ(read_journal(lock), journal);
  ASSERT_EQ(lock.truncate(kMaintenanceJournalSize + kPlayerRecordSize), RecordStatus::ok);
  const MaintenanceJournal cut = read_journal(lock);
  EXPECT_EQ(cut.stage, MaintenanceJournal::Stage::pilots);
  EXPECT_EQ(cut.slot, 0);
  EXPECT_EQ(cut.date, today_date());
}

}  // namespace
