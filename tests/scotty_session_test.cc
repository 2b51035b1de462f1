// Scotty's garage as a caller meets it: repairs, bribes and the two counters,
// reached from the Rebel Camp, with players.dat checked byte for byte after.
#include <cstdint>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::expect_prompt;
using session::GameDirectory;
using session::kDealerCounter;
using session::kRebelCamp;
using session::kScottysMaintenance;
using session::le16;
using session::le32;
using session::Session;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;

// Jane Pilot's "Ace", who has been on today, with values that tell the
// fields of the record apart.
PlayerRecord ace() {
  // All four tests start from these numbers, so a change here moves their expected figures.
  // Shields of 40 out of 100 leave 60 to repair, and 19 crystals are one short of blackmail.
  PlayerRecord pilot = session::jane_as_ace();
  pilot.level = 6;
  pilot.credits_on_hand = 2000;
  pilot.shields_max = 100;
  pilot.shields_left = 40;
  pilot.weapon_strength = 31;
  pilot.accuracy = 42;
  pilot.evasiveness = 23;
  pilot.shield_integrity = 37;
  pilot.torpedo_max = 4;
  pilot.torpedos_left = 3;
  pilot.fuel_crystals = 19;
  return pilot;
}

// The local logon of a pilot who has been on today, into the Rebel Camp.
bool enter_camp(Session& s, const GameDirectory& game) {
  // Each step needs the one before it, and && stops at the first failure, so no keys of a later
  // step go to a program that never got that far.
  return session::start_local_game(s, game) && session::log_on_again(s, "Jane Pilot", "Ace") &&
         session::go_to_camp(s, "Ace");
}

bool quit(Session& s) {
  // wait_exit gives an empty optional on a timeout or a signal, and that never equals 0, so both
  // count as failure. Once this returns true the program has ended, and players.dat can be read
  // without racing it.
  return session::quit_at_prompt(s, "Ace") && s.wait_exit() == 0;
}

class ScottySessionTest : public ::testing::Test {};

TEST_F(ScottySessionTest, RepairsAndBribes) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {ace()}));
  // Declared after the directory and so destroyed before it: when an ASSERT leaves the test early,
  // the program is killed while the GameDirectory still exists.
  Session s;
  ASSERT_TRUE(enter_camp(s, game));

  s.type("S");
  ASSERT_TRUE(s.expect("Scotty's Maintenance"));  // the shipped *&SCOTTY section
  // The price follows the pilot's level: 30 credits at level 6 here and 10 at level 2 in the last
  // test, which is five per level both times.
  ASSERT_TRUE(
      s.expect(std::string("Shields: 40/100     Credits: 2000\nShield Repair = 30 Credits Per "
                           "Shield\n") +
               kScottysMaintenance));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("R");
  ASSERT_TRUE(s.expect("How many durn shields do ya want? (1 - 60)\n"));
  // The top of the range is 100 - 40 = 60. The 2000 credits would pay for 66, so the missing
  // shields set the limit and 61 is the first number past it.
  s.type_line("61");
  ASSERT_TRUE(s.expect("What are ya? STUPID?! Get outta here!"));
  // Every match consumes the stream, so this same status text must have been printed anew, with
  // nothing charged.
  ASSERT_TRUE(s.expect("Shields: 40/100     Credits: 2000"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("R");
  ASSERT_TRUE(s.expect("(1 - 60)\n"));
  // Ten shields at 30 credits cost 300: 40 becomes 50 and 2000 becomes 1700.
  s.type_line("10");
  ASSERT_TRUE(
      s.expect("OK! OK! Just hold yer damn horses Ace! There, good as new.\nNow get outta here!"));
  ASSERT_TRUE(s.expect("Shields: 50/100     Credits: 1700"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  // Q asks for no number and fills up what is missing: 50 shields for 1500 credits, which leaves
  // 200. The second Q then finds nothing to repair.
  s.type("Q");
  ASSERT_TRUE(s.expect("OK! OK!"));
  ASSERT_TRUE(s.expect("Shields: 100/100     Credits: 200"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("Q");
  ASSERT_TRUE(s.expect("Your shields are NOT in need of repair! Get outta here!"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));

  s.type("B");
  ASSERT_TRUE(s.expect("Bribe Scotty"));  // the shipped *&BRIBE section
  ASSERT_TRUE(s.expect("Fuel Crystals: 19\nBribe Scotty (S,W,E,A,T,I,N,?=menu)"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("B");  // 19 crystals: no blackmail, the prompt comes again
  ASSERT_TRUE(s.expect("Fuel Crystals: 19"));
  // passed() runs from the end of the prompt matched before the key through the new crystal count,
  // so it covers what the key B brought up to there.
  EXPECT_THAT(s.passed(), Not(HasSubstr("BLACKMAIL")));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  // Letters change meaning inside the bribe menu: S is the shielding bribe here and the shield
  // counter in the garage. Refused with N, it must leave the crystals at 19 and shields_max at 100
  // in the file.
  s.type("S");
  ASSERT_TRUE(s.expect("So, ya would like some extra shielding?\nIt'll cost ya 2 fuel crystals."));
  ASSERT_TRUE(s.expect(" (y/n)=> "));
  s.type("N");
  ASSERT_TRUE(s.expect("Well, fine then! Get outta here!"));
  ASSERT_TRUE(s.expect("Fuel Crystals: 19"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("T");
  ASSERT_TRUE(s.expect("It'll cost ya 10 fuel crystals. (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("There. Now leave me alone!"));
  ASSERT_TRUE(s.expect("Fuel Crystals: 9"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  // The first torpedo bribe took 19 - 10 = 9 crystals, one too few for a second. The refusal comes
  // after the Y, so the question has to be answered this time too.
  s.type("T");
  ASSERT_TRUE(s.expect(" (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Ya don't have 'nuff crystals ya damn fool!"));
  ASSERT_TRUE(s.expect("Fuel Crystals: 9"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  // At this prompt N leads back to the garage; it is not an answer to a y/n question.
  s.type("N");
  ASSERT_TRUE(at_menu(s, kScottysMaintenance, "Ace"));
  s.type("L");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));
  ASSERT_TRUE(quit(s));

  // A record takes 148 bytes and the pilot's is the second one, so the offsets below count from
  // byte 148 of the file.
  const std::string slot = game.read_file("players.dat").substr(148, 148);
  EXPECT_EQ(le16(slot, 50), 100) << "shields_max";
  EXPECT_EQ(le16(slot, 52), 100) << "shields_left";
  EXPECT_EQ(le32(slot, 56), 200) << "credits_on_hand";
  // One torpedo bribe raises two fields: the maximum from 4 to 5 and the torpedoes left from 3 to
  // 4.
  EXPECT_EQ(le16(slot, 118), 5) << "torpedo_max";
  EXPECT_EQ(le16(slot, 120), 4) << "torpedos_left";
  EXPECT_EQ(static_cast<int8_t>(slot[130]), 9) << "fuel_crystals";
  EXPECT_EQ(le16(slot, 54), 31) << "weapon_strength";
}

// The same key brought no blackmail with 19 crystals in RepairsAndBribes, so the two tests hold
// the threshold of 20 from both sides.
TEST_F(ScottySessionTest, BlackmailWithTwentyCrystals) {
  PlayerRecord pilot = ace();
  pilot.fuel_crystals = 20;
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  Session s;
  ASSERT_TRUE(enter_camp(s, game));
  s.type("S");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("B");
  ASSERT_TRUE(s.expect("Fuel Crystals: 20"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("B");
  ASSERT_TRUE(s.expect(
      "BLACKMAIL!!! Why you little &*$%! Look Ace. I'll cut ya a deal.\nIf ya don't "
      "turn me in for takin' bribes, I'll give ya one of each for 20\ncrystals. Deal? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("There. Now leave me alone!"));
  ASSERT_TRUE(s.expect("Fuel Crystals: 0"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("N");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("L");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit(s));

  const std::string slot = game.read_file("players.dat").substr(148, 148);
  // Nothing is repaired in this test, so each difference from ace() comes from the deal: one point
  // more on every field checked here except the crystals, with shields_left going from 40 to 41
  // along with the maximum.
  EXPECT_EQ(le16(slot, 50), 101) << "shields_max";
  EXPECT_EQ(le16(slot, 52), 41) << "shields_left";
  EXPECT_EQ(le16(slot, 54), 32) << "weapon_strength";
  EXPECT_EQ(le16(slot, 112), 43) << "accuracy";
  EXPECT_EQ(le16(slot, 114), 24) << "evasiveness";
  EXPECT_EQ(le16(slot, 116), 38) << "shield_integrity";
  EXPECT_EQ(le16(slot, 118), 5) << "torpedo_max";
  EXPECT_EQ(le16(slot, 120), 4) << "torpedos_left";
  EXPECT_EQ(slot[130], 0) << "fuel_crystals";
}

TEST_F(ScottySessionTest, SellTheLaserBuyCanonsWithTheExactCost) {
  PlayerRecord pilot = ace();
  pilot.credits_on_hand = 450;  // the Laser's refund of 50 makes 500, the Canons' price
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  Session s;
  ASSERT_TRUE(enter_camp(s, game));
  s.type("S");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("W");
  ASSERT_TRUE(
      s.expect("   Weapons\n~~~~~~~~~~~~~\nScotty walks you to where he keeps his weapons.\nHe "
               "asks you \"Ya wanna buy or sell?\"\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  // Typed in lower case here and in upper case further down: the counter takes both. The pilot
  // still carries the Laser, so it must be sold before anything can be bought.
  s.type("b");
  ASSERT_TRUE(s.expect("Ya can't have two weapons, ya damn oaf!\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  s.type("S");
  // The refund is half the list price: 50 of the Laser's 100 here, 500 of 1 000 for the shield in
  // the last test.
  ASSERT_TRUE(s.expect(
      "Are ya sure ya wanna sell yer Laser Ace?\nI'll give ya 50 credits fer it. (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Thanx fer yer bizness!\n"));
  // The program is still running when the file is read next, so the test first waits for the
  // counter to come back, by which time the sale must be on disk.
  ASSERT_TRUE(s.expect(kDealerCounter));
  // Saved at once, before any prompt of the garage.
  std::string slot = game.read_file("players.dat").substr(148, 148);
  EXPECT_EQ(slot[86], 0) << "weapon";
  // The explicit length keeps the terminating NUL in the expected string. Without it the string
  // would end after four characters and could not equal the five bytes taken from the record.
  EXPECT_EQ(slot.substr(87, 5), std::string("none\0", 5)) << "weapon_name";
  EXPECT_EQ(le32(slot, 56), 500) << "credits_on_hand";
  // Selling takes the Laser's 1 off again, 31 to 30, which is the base for the Canons' 2 below.
  EXPECT_EQ(le16(slot, 54), 30) << "weapon_strength";

  s.type("L");
  ASSERT_TRUE(s.expect("    1. Laser    "));
  ASSERT_TRUE(s.expect("   14. Signature Warheads       500000000 credits\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  {
    // The stock is listed in light cyan (colour 11: bright, ANSI cyan).
    int row = s.screen().rows() - 1;
    // Searching from the bottom finds the newest copy of the list. If there is none, the loop
    // stops at row 0 and the cell checks fail.
    while (row > 0 && s.screen().line(row).find("    1. Laser") != 0) {
      --row;
    }
    // Four blanks stand before the item number, so the "1" is in column 4, counted from 0.
    const session::ScreenCell first = s.screen().cell(row, 4);
    EXPECT_EQ(first.text, "1");
    // Colour 11 is 8 for bright plus 3 for cyan in the PC's numbering; ANSI gives cyan the number
    // 6, and the brightness arrives as bold.
    EXPECT_EQ(first.foreground, 6);
    EXPECT_TRUE(first.bold);
  }
  s.type("B");
  ASSERT_TRUE(
      s.expect("    1. Laser                          100 credits\n"
               "    2. Canons                         500 credits\n"));
  ASSERT_TRUE(s.expect("   14. Signature Warheads       500000000 credits\n"));
  ASSERT_TRUE(s.expect("Which one do ya want?\n"));
  s.type_line("15");  // no such item: back to the counter without a word
  ASSERT_TRUE(s.expect(kDealerCounter));
  // The match before ended right after "want?" and its newline, so comparing the whole of passed()
  // would show even one word of refusal.
  EXPECT_EQ(s.passed(), "15\n\n\nBuy  Sell  List  Quit =>");  // the echo, then the prompt
  s.type("B");
  ASSERT_TRUE(s.expect("Which one do ya want?\n"));
  // With 500 credits item 3 is turned down right after its number, before any deal is offered.
  s.type_line("3");
  ASSERT_TRUE(s.expect("Whaddaya? STUPID?! Ya aint got enough credits! Get outta here!\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  s.type("B");
  ASSERT_TRUE(s.expect("Which one do ya want?\n"));
  // The price equals the credits on hand, the edge at which a purchase must still go through and
  // leave 0.
  s.type_line("2");
  ASSERT_TRUE(
      s.expect("So, ya would like to buy Canons.\nI'll sell 'em to ya fer 500. Deal? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Ok. That's more like it. Here's yer Canons Ace.\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  slot = game.read_file("players.dat").substr(148, 148);
  EXPECT_EQ(slot[86], 2) << "weapon";
  EXPECT_EQ(slot.substr(87, 7), std::string("Canons\0", 7)) << "weapon_name";
  EXPECT_EQ(le32(slot, 56), 0) << "credits_on_hand";
  EXPECT_EQ(le16(slot, 54), 32) << "weapon_strength: 30 + 2";
  EXPECT_EQ(le16(slot, 112), 43) << "accuracy: 42 - 0 + 1";

  // Q leaves the counter, but at the garage's own prompt it would repair shields, so the way out
  // from there is L.
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kScottysMaintenance, "Ace"));
  s.type("L");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("V");
  ASSERT_TRUE(s.expect("           Weapon: Canons"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit(s));
}

TEST_F(ScottySessionTest, AShieldSoldBelowItsPointsLeavesShieldsNegative) {
  PlayerRecord pilot = ace();
  pilot.level = 2;
  pilot.shield = 3;  // Shield Level 3: integrity 2, 5 shield points, 1 000 credits
  pilot.shield_name = "Shield Level 3";
  // Selling takes the shield's 5 points off both fields: the maximum goes from 20 to 15 and the
  // points left from 2 to -3, with no stop at zero.
  pilot.shields_max = 20;
  pilot.shields_left = 2;
  pilot.credits_on_hand = 0;
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, {pilot}));
  Session s;
  ASSERT_TRUE(enter_camp(s, game));
  s.type("S");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("S");
  ASSERT_TRUE(
      s.expect("   Shields\n~~~~~~~~~~~~~\nScotty walks you to where he keeps his shields."));
  ASSERT_TRUE(s.expect(kDealerCounter));
  s.type("S");
  ASSERT_TRUE(
      s.expect("Are ya sure ya wanna sell your Shield Level 3 Ace?\nI'll give ya 500 credits fer "
               "it. (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Thanx fer yer bizness!\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  // A second sale must be refused, or the refund could be had twice; the 500 credits shown next
  // confirm a single payment.
  s.type("S");
  ASSERT_TRUE(s.expect("Ya ain't got a shield to sell ya damn oaf!\n"));
  ASSERT_TRUE(s.expect(kDealerCounter));
  s.type("Q");
  // The repair starts from -3: 18 points at 10 credits.
  ASSERT_TRUE(s.expect("Shields: -3/15     Credits: 500\nShield Repair = 10 Credits Per Shield"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("R");
  ASSERT_TRUE(s.expect("(1 - 18)\n"));
  // From -3 up to 15 is 18 shields; at 10 credits each they cost 180, and 500 - 180 leaves 320.
  s.type_line("18");
  ASSERT_TRUE(s.expect("OK! OK!"));
  ASSERT_TRUE(s.expect("Shields: 15/15     Credits: 320"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("L");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  ASSERT_TRUE(quit(s));

  const std::string slot = game.read_file("players.dat").substr(148, 148);
  EXPECT_EQ(slot[64], 0) << "shield";
  EXPECT_EQ(slot.substr(65, 5), std::string("none\0", 5)) << "shield_name";
  EXPECT_EQ(le16(slot, 116), 35) << "shield_integrity: 37 - 2";
  EXPECT_EQ(le16(slot, 50), 15) << "shields_max";
  EXPECT_EQ(le16(slot, 52), 15) << "shields_left";
  EXPECT_EQ(le32(slot, 56), 320) << "credits_on_hand";
}

}  // namespace
