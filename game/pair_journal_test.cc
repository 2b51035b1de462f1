#include "game/pair_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "records/locked_file.h"
#include "records/record_files.h"
#include "records/test_directory.h"

namespace {

PlayerRecord named(const std::string& name, int32_t bank) {
  PlayerRecord pilot;
  pilot.bbs_name = name;
  pilot.alias = name;
  pilot.credits_in_bank = bank;
  pilot.credits_on_hand = 50;
  return pilot;
}

// Ann (slot 1) has 1000 in the bank, Bob (2) 200, Cy (3) 10.
class PairJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    PlayerRecord header;
    PlayerBytes header_bytes = encode_player(header);
    header_bytes[112] = 3;  // the roster's count
    std::vector<uint8_t> file(header_bytes.begin(), header_bytes.end());
    for (const PlayerRecord& pilot : {ann_, bob_, cy_}) {
      const PlayerBytes bytes = encode_player(pilot);
      file.insert(file.end(), bytes.begin(), bytes.end());
    }
    write_bytes(kPlayersFile, file);
  }

  PlayerRecord stored(int slot) {
    PlayerRecord pilot;
    EXPECT_EQ(read_pilot(slot, pilot), RecordStatus::ok);
    return pilot;
  }
  bool journal_open() {
    LockedFile lock;
    return lock.open(kPairLockFile, O_RDONLY, LockMode::shared) == RecordStatus::ok &&
           read_pair_journal(lock).open;
  }

  TestDirectory directory_;
  const PlayerRecord ann_ = named("Ann", 1000);
  const PlayerRecord bob_ = named("Bob", 200);
  const PlayerRecord cy_ = named("Cy", 10);
};

// 300 from the first pilot's bank into the second's.
bool pay_300(PlayerRecord& payer, PlayerRecord& recipient) {
  payer.credits_in_bank -= 300;
  recipient.credits_in_bank += 300;
  return true;
}

TEST_F(PairJournalTest, AStepWritesBothRecordsAndClosesItsJournal) {
  bool done = false;
  const char* file = nullptr;
  ASSERT_EQ(change_pilot_pair(1, 2, pay_300, done, file), RecordStatus::ok);
  EXPECT_TRUE(done);
  EXPECT_EQ(stored(1).credits_in_bank, 700);
  EXPECT_EQ(stored(2).credits_in_bank, 500);
  EXPECT_EQ(stored(3), cy_);
  EXPECT_FALSE(journal_open());

  // A declined change writes nothing at all.
  const std::vector<uint8_t> players = file_bytes(kPlayersFile);
  ASSERT_EQ(change_pilot_pair(
                2, 1, [](PlayerRecord&, PlayerRecord&) { return false; }, done, file),
            RecordStatus::ok);
  EXPECT_FALSE(done);
  EXPECT_EQ(file_bytes(kPlayersFile), players);
  EXPECT_EQ(change_pilot_pair(1, 1, pay_300, done, file), RecordStatus::taken);
  EXPECT_EQ(change_pilot_pair(1, 4, pay_300, done, file), RecordStatus::taken);  // not counted
  EXPECT_EQ(file_bytes(kPlayersFile), players);
}

// A node killed at each of the step's writes: the journal written and no
// record yet, the first record written, both written and the journal still
// open. The next start (or the next step of any node) leaves the world as
// after the step, and the two banks still hold 1200 between them. A node
// killed before the journal went in leaves it as before.
TEST_F(PairJournalTest, AStepKilledAtAnyWriteIsCompletedByTheNextNode) {
  PlayerRecord ann_after = ann_;
  PlayerRecord bob_after = bob_;
  pay_300(ann_after, bob_after);
  struct Case {
    const char* killed;
    bool journal_written;
    int records_written;
    bool next_is_a_step;  // else a start completes it
  };
  const Case cases[] = {
      {"before the journal", false, 0, false},
      {"after the journal", true, 0, false},
      {"after the first record", true, 1, false},
      {"after both records", true, 2, false},
      {"after the first record, then a step", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killed);
    ASSERT_EQ(write_pilot(1, ann_), RecordStatus::ok);
    ASSERT_EQ(write_pilot(2, bob_), RecordStatus::ok);
    ASSERT_EQ(write_pilot(3, cy_), RecordStatus::ok);
    {
      LockedFile lock;
      ASSERT_EQ(lock.open(kPairLockFile, O_RDWR | O_CREAT, LockMode::exclusive), RecordStatus::ok);
      PairJournal journal;
      journal.open = c.journal_written;
      journal.first_slot = 1;
      journal.first_before = encode_player(ann_);
      journal.first_after = encode_player(ann_after);
      journal.second_slot = 2;
      journal.second_before = encode_player(bob_);
      journal.second_after = encode_player(bob_after);
      ASSERT_EQ(write_pair_journal(lock, journal), RecordStatus::ok);
      ASSERT_EQ(read_pair_journal(lock), journal);
    }
    if (c.records_written >= 1) {
      ASSERT_EQ(write_pilot(1, ann_after), RecordStatus::ok);
    }
    if (c.records_written >= 2) {
      ASSERT_EQ(write_pilot(2, bob_after), RecordStatus::ok);
    }

    if (c.next_is_a_step) {
      bool done = false;
      const char* file = nullptr;
      ASSERT_EQ(change_pilot_pair(
                    3, 2,
                    [](PlayerRecord& cy, PlayerRecord& bob) {
                      cy.credits_in_bank += bob.credits_in_bank;  // sees Bob's 500
                      bob.credits_in_bank = 0;
                      return true;
                    },
                    done, file),
                RecordStatus::ok);
      EXPECT_EQ(stored(1), ann_after);
      EXPECT_EQ(stored(2).credits_in_bank, 0);
      EXPECT_EQ(stored(3).credits_in_bank, 510);
    } else {
      ASSERT_EQ(complete_open_pair_step(), RecordStatus::ok);
      const bool after = c.journal_written;
      EXPECT_EQ(stored(1), after ? ann_after : ann_);
      EXPECT_EQ(stored(2), after ? bob_after : bob_);
      EXPECT_EQ(stored(1).credits_in_bank + stored(2).credits_in_bank, 1200);
    }
    EXPECT_FALSE(journal_open());
    ASSERT_EQ(complete_open_pair_step(), RecordStatus::ok);  // and done once
  }
}

// What the pilot's own node wrote after the step (he plays on) is never
// undone by a late completion; a slot that still holds its old record gets
// the change. A damaged journal completes nothing.
TEST_F(PairJournalTest, ACompletionWritesOnlyOverTheRecordAsItWasBefore) {
  PlayerRecord ann_after = ann_;
  PlayerRecord bob_after = bob_;
  pay_300(ann_after, bob_after);
  PlayerRecord ann_later = ann_after;
  ann_later.credits_on_hand = 75;
  ASSERT_EQ(write_pilot(1, ann_later), RecordStatus::ok);
  {
    LockedFile lock;
    ASSERT_EQ(lock.open(kPairLockFile, O_RDWR | O_CREAT, LockMode::exclusive), RecordStatus::ok);
    PairJournal journal{true,
                        1,
                        encode_player(ann_),
                        encode_player(ann_after),
                        2,
                        encode_player(bob_),
                        encode_player(bob_after)};
    ASSERT_EQ(write_pair_journal(lock, journal), RecordStatus::ok);
  }
  ASSERT_EQ(complete_open_pair_step(), RecordStatus::ok);
  EXPECT_EQ(stored(1), ann_later);
  EXPECT_EQ(stored(2), bob_after);

  std::vector<uint8_t> damaged = file_bytes(kPairLockFile);
  ASSERT_EQ(damaged.size(), static_cast<size_t>(kPairJournalSize));
  ASSERT_EQ(write_pilot(2, bob_), RecordStatus::ok);
  damaged[4] = 1;     // open again
  damaged[300] ^= 1;  // but no longer what was written
  write_bytes(kPairLockFile, damaged);
  ASSERT_EQ(complete_open_pair_step(), RecordStatus::ok);
  EXPECT_EQ(stored(2), bob_);
}

// A node killed while it holds the step's locks lets go of them with its
// life: the next step goes through, on the records as they were.
TEST_F(PairJournalTest, ANodeKilledInTheMiddleOfAStepHoldsNothingUp) {
  const pid_t node = fork();
  ASSERT_GE(node, 0);
  if (node == 0) {
    bool done = false;
    const char* file = nullptr;
    change_pilot_pair(
        1, 2,
        [](PlayerRecord&, PlayerRecord&) {
          write_bytes("inside", {'x'});
          std::this_thread::sleep_for(std::chrono::seconds(60));
          return true;
        },
        done, file);
    _exit(0);
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (file_bytes("inside").empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(node, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(node, &status, 0), node);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(stored(1), ann_);
  EXPECT_EQ(stored(2), bob_);
  set_lock_wait_milliseconds(200);
  bool done = false;
  const char* file = nullptr;
  EXPECT_EQ(change_pilot_pair(1, 2, pay_300, done, file), RecordStatus::ok);
  set_lock_wait_milliseconds(5000);
  EXPECT_TRUE(done);
  EXPECT_EQ(stored(1).credits_in_bank + stored(2).credits_in_bank, 1200);
  EXPECT_EQ(stored(2).credits_in_bank, 500);
}

}  // namespace
