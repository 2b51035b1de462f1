/*
 * Runs who_is_on and who_report together on real files and compares the whole printed text. Each
 * test starts in a directory of its own and writes players.dat with write_roster. Held bytes come
 * from OtherNode objects, and the failures from a file left out or a directory put in its place.
 */
#include "services/who_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "records/other_node.h"
#include "records/presence.h"
#include "records/record_codec.h"
#include "records/records.h"
#include "records/test_directory.h"

namespace {

PlayerRecord named(const std::string& bbs_name, const std::string& alias) {
  PlayerRecord pilot;
  pilot.bbs_name = bbs_name;
  pilot.alias = alias;
  return pilot;
}

// players.dat counting every record given after the header.
void write_roster(const std::vector<PlayerRecord>& pilots) {
  PlayerRecord header = named("*****", "");
  // Empty records count too: the first test stores 4 here, though 3 of them are pilots.
  header.accuracy = static_cast<int16_t>(pilots.size());  // the header's pilot_count
  std::vector<uint8_t> file;
  const PlayerBytes head = encode_player(header);
  file.insert(file.end(), head.begin(), head.end());
  for (const PlayerRecord& record : pilots) {
    const PlayerBytes bytes = encode_player(record);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  write_bytes("players.dat", file);
}

class WhoListTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no players.dat is written where the
  // directory was not set up.
  void SetUp() override { ASSERT_TRUE(directory_.ready()); }
  TestDirectory directory_;
};

TEST_F(WhoListTest, ThePilotsWhoseBytesNodesHoldAreAtPlay) {
  // The second record is an empty slot, so Bob is slot 3 and Sam slot 4. Sam's name carries an
  // escape sequence that would clear a terminal; its escape byte must come out as a question mark.
  write_roster({named("Jane Pilot", "^KAce"), named("*****", ""), named("Bob Flyer", "Bolt"),
                named("Sam \x1b[2J", "Sly")});
  // No online.lck at all: nobody has played since the directory was made.
  EXPECT_EQ(who_report(who_is_on()), "Nobody is at play (3 pilots on the roster).\n");

  OtherNode ace(1);
  OtherNode sly(4);
  OtherNode free_slot(2);  // a byte held for a slot with no pilot counts for nobody
  ASSERT_TRUE(ace.held() && sly.held() && free_slot.held());
  const WhoIsOn who = who_is_on();
  ASSERT_EQ(who.at_play.size(), 2u);
  EXPECT_EQ(who_report(who),
            "2 of 3 pilots at play:\n"
            "Slot  Pilot                 Caller\n"
            "   1  Ace                   Jane Pilot\n"
            "   4  Sly                   Sam ?[2J\n");
}

TEST_F(WhoListTest, WhatCannotBeReadIsSaid) {
  EXPECT_EQ(who_report(who_is_on()),
            "players.dat is missing: this is no game directory, or it has no pilots yet.\n");
  // The roster has to be readable from here on, or who_report would stop at its message and never
  // reach the one for online.lck.
  write_roster({named("Jane Pilot", "Ace")});
  ASSERT_EQ(mkdir("online.lck", 0755), 0);  // a directory where the lock file belongs
  const WhoIsOn who = who_is_on();
  EXPECT_TRUE(who.cannot_tell);
  EXPECT_EQ(who_report(who),
            "online.lck cannot be asked (no permission, or it is not a plain file).\n");
}

}  // namespace
