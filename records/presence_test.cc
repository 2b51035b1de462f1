/*
 * Checks who is seen as holding a slot's byte in online.lck, with three kinds of holder: this
 * process through hold_presence, a forked OtherNode, and a separate LockedFile acting as a rival
 * inside the same process. The tests set up holders, then compare hold results and presence
 * answers with them. The slot taken by hold_presence is process-wide state, so the fixture lets go
 * of it after every test.
 */
#include "records/presence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "records/locked_file.h"
#include "records/other_node.h"
#include "records/test_directory.h"

namespace {

class PresenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    // A busy answer comes only once the lock wait runs out, so a short wait keeps those tests
    // quick; the setting outlives the fixture, hence the 5000 in TearDown.
    set_lock_wait_milliseconds(50);
  }
  void TearDown() override {
    release_presence();
    set_lock_wait_milliseconds(5000);
  }

  TestDirectory directory_;
};

TEST_F(PresenceTest, NoFileMeansNobodyAtPlayAndHoldingMakesIt) {
  EXPECT_EQ(presence_of(3), Presence::away);
  EXPECT_FALSE(pilot_at_play(3));
  EXPECT_EQ(held_presence_slot(), 0);

  ASSERT_EQ(hold_presence(3), RecordStatus::ok);
  EXPECT_EQ(held_presence_slot(), 3);
  EXPECT_TRUE(pilot_at_play(3));
  EXPECT_FALSE(pilot_at_play(2));
  EXPECT_FALSE(pilot_at_play(4));

  // Holding another slot lets go of the first.
  ASSERT_EQ(hold_presence(5), RecordStatus::ok);
  EXPECT_FALSE(pilot_at_play(3));
  EXPECT_TRUE(pilot_at_play(5));

  release_presence();
  release_presence();
  EXPECT_EQ(held_presence_slot(), 0);
  EXPECT_FALSE(pilot_at_play(5));
}

TEST_F(PresenceTest, AnotherNodeHoldingTheByteKeepsTheSlotBusyUntilItEnds) {
  OtherNode other(7);
  ASSERT_TRUE(other.held());
  EXPECT_TRUE(pilot_at_play(7));
  EXPECT_FALSE(pilot_at_play(6));
  EXPECT_EQ(hold_presence(7), RecordStatus::busy);
  // hold_presence lets go of its own slot before it tries, so a busy answer leaves this process
  // holding nothing.
  EXPECT_EQ(held_presence_slot(), 0);
  EXPECT_EQ(hold_presence(8), RecordStatus::ok);  // its neighbour is free

  other.end();
  EXPECT_FALSE(pilot_at_play(7));
  EXPECT_EQ(hold_presence(7), RecordStatus::ok);
}

TEST_F(PresenceTest, ASecondHolderInOneProcessConflictsWithTheFirst) {
  // Another open file description is another holder, as another node is.
  ASSERT_EQ(hold_presence(2), RecordStatus::ok);
  LockedFile second;
  EXPECT_EQ(second.open(kPresenceFile, O_RDWR, LockMode::exclusive, 2, 1), RecordStatus::busy);
  EXPECT_EQ(second.open(kPresenceFile, O_RDWR, LockMode::exclusive, 1, 1), RecordStatus::ok);
  second.close();

  release_presence();
  ASSERT_EQ(second.open(kPresenceFile, O_RDWR, LockMode::exclusive, 2, 1), RecordStatus::ok);
  // With held_slot back at 0, presence_of cannot answer from memory and has to find the lock
  // through a fresh read-only open.
  EXPECT_EQ(presence_of(2), Presence::at_play);  // held by that other description
  EXPECT_EQ(hold_presence(2), RecordStatus::busy);
}

// A whole roster asked with one open: every held byte found, wherever the
// kernel's answer to the range lands among them, and only those.
TEST_F(PresenceTest, ARosterAskedAtOnceFindsEveryHolder) {
  EXPECT_EQ(presence_of_slots(1, 3), std::vector<Presence>(3, Presence::away));  // no file yet
  ASSERT_EQ(hold_presence(9), RecordStatus::ok);
  OtherNode other(5);
  ASSERT_TRUE(other.held());
  LockedFile second, third;
  ASSERT_EQ(second.open(kPresenceFile, O_RDWR, LockMode::exclusive, 2, 1), RecordStatus::ok);
  // One lock over bytes 6 and 7, so a single kernel answer marks two slots and the search goes on
  // from 8.
  ASSERT_EQ(third.open(kPresenceFile, O_RDWR, LockMode::exclusive, 6, 2), RecordStatus::ok);
  // Slot 9 is this process's own lock, no conflict on the descriptor that holds it, so it is
  // marked from held_slot.
  const std::vector<Presence> seen = presence_of_slots(1, 10);
  ASSERT_EQ(seen.size(), 10u);
  for (int slot = 1; slot <= 10; ++slot) {
    const bool held = slot == 2 || slot == 5 || slot == 6 || slot == 7 || slot == 9;
    EXPECT_EQ(seen[slot - 1], held ? Presence::at_play : Presence::away) << "slot " << slot;
    EXPECT_EQ(presence_of(slot), seen[slot - 1]) << "slot " << slot;
  }
  // The lock runs on to 7, so it must be cut to 6 to stay inside a vector of one element.
  EXPECT_EQ(presence_of_slots(6, 6), std::vector<Presence>{Presence::at_play});
}

TEST_F(PresenceTest, AskingNeverWaitsForAHolder) {
  set_lock_wait_milliseconds(5000);
  OtherNode other(4);
  ASSERT_TRUE(other.held());
  for (int i = 0; i < 200; ++i) {  // at the full wait, one waiting ask would take 5 s
    ASSERT_TRUE(pilot_at_play(4));
  }
}

TEST_F(PresenceTest, AFileThatCannotBeAskedCountsAsAtPlay) {
  // A directory opens read-only without error; the file type check is what yields cannot_tell.
  ASSERT_EQ(mkdir(kPresenceFile, 0755), 0);
  EXPECT_EQ(presence_of(1), Presence::cannot_tell);
  EXPECT_TRUE(pilot_at_play(1));
  EXPECT_EQ(hold_presence(1), RecordStatus::not_regular);
  EXPECT_EQ(held_presence_slot(), 0);
}

}  // namespace
