// Pilots reaching each other: mail at log-on and at every prompt, replies
// with quotes, the barracks' boards, the bank's transfers and the bar. Each
// test puts a few hand-made pilots into a fresh game directory, plays one or
// two callers through `voidrake door.cfg LOCAL` and checks the files byte
// for byte afterwards.
#include <signal.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::at_menu;
using session::do_you_mean;
using session::enter;
using session::GameDirectory;
using session::go_to_camp;
using session::is_what_you_want;
using session::kBank;
using session::kBarracks;
using session::kChallengeAPilot;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kPilotNameQuestion;
using session::kQuitQuestion;
using session::log_on_again;
using session::log_on_today;
using session::on_disk;
using session::pilot;
using session::play;
using session::post_in_the_news;
using session::prompt;
using session::send_a_letter_to;
using session::Session;
using session::start_local_game;
using session::thanks_for_playing;
using session::three_pilots;
using session::zap_a_key;
namespace place = session::place;

// From any prompt of the camp's places: Q at the camp, Y.
bool quit_at_camp(Session& s, std::string_view alias) {
  s.type("Q");
  if (!s.expect(kQuitQuestion)) {
    return false;
  }
  s.type("Y");
  // The farewell alone is not enough: the tests compare the game's files next, and a process that
  // still runs could yet write to them. The exit code must be 0 as well.
  return s.expect(thanks_for_playing(alias)) && s.wait_exit() == 0;
}

// The line after *BEGIN is a slot number, and 0 marks a notice that nobody can answer. The block
// opens with an empty line and has no line end after *END, so blocks can be joined as they are.
// The ^ codes are in the file but not in the text the tests expect on the screen.
const std::string kChallengeNotice =
    "\n\n*BEGIN\n0\n^KBolt ^Jchallenged you to a fight!\n^KBolt ^Jhyperspaced away! What a "
    "chicken!\n*END";
const std::string kTransferNotice =
    "\n\n*BEGIN\n0\n^KCy ^JTransfered ^P5 ^Jcredits to your account.\n*END";

// A letter, unlike a notice, carries its writer's slot, and that is where a reply goes: slot 2 in
// Ace's mail.1 sends her answer to mail.2. It also starts with one line end instead of two and has
// one after *END, which matters because the files are compared byte for byte.
std::string message_from(int slot, std::string_view alias, std::string_view text) {
  return "\n*BEGIN\n" + std::to_string(slot) + "\n^K" + std::string(alias) +
         " ^Pleft you this message:\n^C" + std::string(text) + "\n*END\n";
}

class BetweenPilotsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session::make_game(game_, three_pilots())); }
  GameDirectory game_;
};

TEST_F(BetweenPilotsTest, NoticesAndAMessageAtLogOnOnlyTheMessageIsAnswered) {
  ASSERT_TRUE(game_.write_file("mail.1", on_disk(kChallengeNotice + kTransferNotice +
                                                 message_from(2, "Bolt", "hello Ace"))));
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_today(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(s.expect("You have messages...\n~~~~~~~~~~~~~~~~~~~~~~~~~~\n\n"));
  ASSERT_TRUE(
      s.expect("Bolt challenged you to a fight!\nBolt hyperspaced away! What a chicken!\n"
               "\n\n" +
               zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Cy Transfered 5 credits to your account.\n\n\n" + zap_a_key("Ace")));
  // Both notices have slot 0, so each ends with the key prompt alone. The question whether to
  // respond must not have turned up on the way to it.
  EXPECT_EQ(s.passed().find("respond"), std::string::npos);
  s.type(" ");
  ASSERT_TRUE(
      s.expect("Bolt left you this message:\nhello Ace\n\nWould you like to respond? "
               "(y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Quote the message? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Type your message here. (Blank line quits):\n  ----+----1"));
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("thanks Bolt");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  EXPECT_FALSE(game_.has_file("mail.1"));
  // The reply went to slot 2, the number in Bolt's letter, and carries Ace's own slot 1 so that he
  // can answer in turn. The quoted line stands behind "=> ", then comes an empty line, then what
  // she typed.
  EXPECT_EQ(game_.read_file("mail.2"),
            on_disk("\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^K=> ^Chello Ace\n\n"
                    "^Cthanks Bolt\n*END\n"));
}

TEST_F(BetweenPilotsTest, MailArrivingWhileReadingIsShownAtTheNextPrompt) {
  ASSERT_TRUE(game_.write_file("mail.1", on_disk(kChallengeNotice)));
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_today(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(s.expect("hyperspaced away! What a chicken!\n\n\n" + zap_a_key("Ace")));
  // Another node's transfer lands while the notice is on the screen.
  ASSERT_TRUE(game_.write_file("mail.1", game_.read_file("mail.1") + on_disk(kTransferNotice)));
  // The game may take out of mail.1 only what it has shown. Removing the whole file now would lose
  // the transfer that was appended after the first notice was read.
  s.type(" ");
  // The main menu's first prompt shows it; until its key the file holds it alone.
  ASSERT_TRUE(s.expect("You have messages..."));
  ASSERT_TRUE(s.expect("Cy Transfered 5 credits to your account.\n\n\n" + zap_a_key("Ace")));
  EXPECT_EQ(game_.read_file("mail.1"), on_disk(kTransferNotice));
  s.type(" ");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  // With the last notice read, the file is gone and not merely empty.
  EXPECT_FALSE(game_.has_file("mail.1"));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));
}

TEST_F(BetweenPilotsTest, TwoNodesReplyingAtOnceEachQuoteTheirOwnMail) {
  ASSERT_TRUE(game_.write_file("mail.1", on_disk(message_from(3, "Cy", "for Ace only"))));
  ASSERT_TRUE(game_.write_file("mail.2", on_disk(message_from(3, "Cy", "for Bolt only"))));
  Session ace;
  Session bolt;
  ASSERT_TRUE(start_local_game(ace, game_));
  ASSERT_TRUE(start_local_game(bolt, game_));
  ASSERT_TRUE(log_on_today(ace, "Jane Pilot", "Ace"));
  ASSERT_TRUE(log_on_today(bolt, "Bob Flyer", "Bolt"));
  // Both callers are brought to their first input line, with the quote already chosen, before
  // either finishes. If the nodes kept the quoted text in one common place, the second would
  // overwrite the first one's quote here, and a private message would end up in the wrong letter.
  for (Session* s : {&ace, &bolt}) {
    ASSERT_TRUE(s->expect("Would you like to respond? (y/n)=> "));
    s->type("Y");
    ASSERT_TRUE(s->expect("Quote the message? (y/n)=> "));
    s->type("Y");
    ASSERT_TRUE(s->expect("=>"));
  }
  ace.type_line("from Ace");
  bolt.type_line("from Bolt");
  ASSERT_TRUE(ace.expect("=>"));
  ASSERT_TRUE(bolt.expect("=>"));
  ace.type_line("");
  bolt.type_line("");
  // The letters are complete once both callers have moved on to the menu and the camp, so mail.3
  // can be compared while the two sessions are still running.
  ASSERT_TRUE(at_menu(ace, kMainMenu, "Ace"));
  ASSERT_TRUE(go_to_camp(ace, "Ace"));
  ASSERT_TRUE(at_menu(bolt, kMainMenu, "Bolt"));
  ASSERT_TRUE(go_to_camp(bolt, "Bolt"));

  const std::string from_ace = on_disk(
      "\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^K=> ^Cfor Ace only\n\n^Cfrom Ace\n*END\n");
  const std::string from_bolt = on_disk(
      "\n*BEGIN\n2\n^KBolt ^Pleft you this message:\n^K=> ^Cfor Bolt only\n\n^Cfrom "
      "Bolt\n*END\n");
  const std::string mail = game_.read_file("mail.3");
  // Both replies go to Cy, and which node writes first is not fixed. Either order is right, but
  // each block must be whole: a lost, mixed or wrongly quoted reply matches neither string.
  EXPECT_TRUE(mail == from_ace + from_bolt || mail == from_bolt + from_ace) << mail;
  ASSERT_TRUE(quit_at_camp(ace, "Ace"));
  ASSERT_TRUE(quit_at_camp(bolt, "Bolt"));
}

TEST_F(BetweenPilotsTest, BarracksBoardsMailAndAliasKeepOnlyPrintableText) {
  // The boards are read before the session starts, so that the checks at the end can demand the
  // old content unchanged, followed by exactly the one new entry.
  const std::string board = game_.read_file("cboard.dat");
  const std::string news = game_.read_file("today.dat");
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(enter(s, place::barracks, "Ace"));

  // The kit's line reader drops typed escape sequences whole and every other
  // control byte.
  s.type("E");
  ASSERT_TRUE(s.expect("Would you like to add your thoughts Ace? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Type your thoughts Ace.\n  ----+----1"));
  ASSERT_TRUE(s.expect("=>"));
  // The clear-screen sequence goes as a whole and the bell goes too, which leaves "wall" as the
  // stored line.
  s.type_line("\x1b[2Jwall\x07");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("U");
  ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("  ______"));
  ASSERT_TRUE(s.expect("=>"));
  // This one is treated differently from a sequence that opens with a bracket: the escape byte and
  // the bell are dropped but the characters between them stay, so the posting holds
  // "]0;titlenews".
  s.type_line("\x1b]0;title\x07news");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("second line");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("W");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect(send_a_letter_to("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  // The sequence vanishes from between two spaces and both of them stay, hence the double space in
  // the letter below.
  s.type_line("hi \x1b[5n there");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace")));

  // A new call sign: "@" is refused, then one with an escape sequence typed.
  s.type("N");
  ASSERT_TRUE(s.expect("What alias would you like as your NEW call sign in Voidrake 1.0?"));
  s.type_line("Ace@home");
  ASSERT_TRUE(s.expect("Sorry, but @ is a Voidrake code. It can not be used in your name."));
  ASSERT_TRUE(s.expect("NEW call sign"));
  // The name is confirmed first and refused afterwards, and letter case does not help: "bolt"
  // counts as taken because a pilot is called Bolt. The "@" above was refused without the
  // confirming question.
  s.type_line("bolt");
  ASSERT_TRUE(s.expect(is_what_you_want("bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("Sorry, but that name is already being used."));
  ASSERT_TRUE(s.expect("NEW call sign"));
  s.type_line("\x1b[1mZed");
  ASSERT_TRUE(s.expect(is_what_you_want("Zed")));
  s.type("Y");
  // The new alias counts at once, in this very prompt, so the rest of the session must be
  // addressed as Zed. The helpers take the alias as an argument for this reason.
  ASSERT_TRUE(s.expect(prompt("Zed")));
  ASSERT_TRUE(enter(s, place::back_to_camp, "Zed"));
  ASSERT_TRUE(quit_at_camp(s, "Zed"));

  EXPECT_EQ(game_.read_file("cboard.dat"), board + on_disk("\n^KAce ^Kleft this message:\n^Pwall"));
  EXPECT_EQ(
      game_.read_file("today.dat"),
      news + on_disk("\n\n^KAce ^Kleft this universal message:\n^P]0;titlenews\n^Psecond line"));
  EXPECT_EQ(game_.read_file("mail.2"),
            on_disk("\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^Chi  there\n*END\n"));
  const auto ace = game_.read_pilot(1);
  ASSERT_TRUE(ace.has_value());
  EXPECT_EQ(ace->alias, "Zed");
  // Old entries keep the old alias; nothing typed reached a screen as a control byte.
  for (const char* file : {"cboard.dat", "today.dat", "mail.2"}) {
    const std::string bytes = game_.read_file(file);
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << file;
    EXPECT_EQ(bytes.find('\x07'), std::string::npos) << file;
  }
}

// A letter and a posting end at their 100th line, so a caller's flood of
// lines can never make one entry that the reader could not take back.
TEST_F(BetweenPilotsTest, ALetterAndAPostingEndAtTheirHundredthLine) {
  // Builds the keystrokes and both expected entries side by side. The two formats differ: a
  // letter's lines end with a line end and *END closes it, while each line of a posting begins
  // with one and nothing closes it.
  std::string typed;
  std::string letter = "\n*BEGIN\n1\n^KAce ^Pleft you this message:\n";
  std::string posting = "\n\n^KAce ^Kleft this universal message:";
  for (int i = 1; i <= 100; ++i) {
    const std::string line = "line " + std::to_string(i);
    typed += line + "\r";
    letter += "^C" + line + "\n";
    posting += "\n^P" + line;
  }
  letter += "*END\n";
  const std::string news = game_.read_file("today.dat");
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  s.type("R");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("W");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect(send_a_letter_to("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  // All 100 lines are sent in one go, without a blank line to finish. There are exactly as many as
  // the editor takes, so none is left over to be read as keys by the menu that follows.
  s.type(typed);
  ASSERT_TRUE(s.expect(std::string("=>line 100\nYour message is full.\n\n") + kBarracks));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("U");
  ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  s.type(typed);
  ASSERT_TRUE(s.expect(std::string("=>line 100\nYour message is full.\n\n") + kBarracks));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  EXPECT_EQ(game_.read_file("mail.2"), on_disk(letter));
  EXPECT_EQ(game_.read_file("today.dat"), news + on_disk(posting));
}

// Cy plays on another node, whose maintenance of the day took him off line
// on disk: he is at play all the same, and his node would write his old
// balance over a transfer.
TEST_F(BetweenPilotsTest, BankTransfersIntoAnotherAccountButNotToAPilotOnLine) {
  PlayerRecord cy = pilot("Cy Wing", "Cy");
  // The flag in the record says off line on purpose. The refusal further down must therefore come
  // from the presence that `cy_at_play` holds, which is a named variable so that it lasts for the
  // whole test.
  cy.on_line = false;
  ASSERT_TRUE(game_.write_pilot(3, cy));
  session::PilotAtPlay cy_at_play(game_, 3);
  PlayerRecord ace = pilot("Jane Pilot", "Ace");
  ace.credits_in_bank = 2000;
  ASSERT_TRUE(game_.write_pilot(1, ace));

  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  s.type("F");
  ASSERT_TRUE(s.expect(std::string("Credits On Hand: 500     Credits In Bank: 2000\n") + kBank));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("2");
  ASSERT_TRUE(s.expect("How many credits would you like to withdraw?\n=> "));
  // A negative withdrawal would amount to a deposit of credits she may not have. It is turned
  // away, and the balances shown next must still be 500 and 2000.
  s.type_line("-5");
  ASSERT_TRUE(s.expect("Get a life!"));
  ASSERT_TRUE(s.expect("Credits On Hand: 500     Credits In Bank: 2000"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("T");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("Do you want to transfer credits to Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("How many credits would you like to transfer to Bolt?\n=> "));
  // The amount comes out of the bank and not out of her hand: 2000 - 1000 leaves 1000, the 500 on
  // hand stay, and Bolt's bank goes from 300 to 1300.
  s.type_line("1000");
  ASSERT_TRUE(s.expect("You have deposited 1000 credits into Bolt's account."));
  ASSERT_TRUE(s.expect("Credits On Hand: 500     Credits In Bank: 1000"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("T");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("cy");
  ASSERT_TRUE(s.expect(do_you_mean("Cy")));
  s.type("Y");
  // The refusal comes before an amount is asked for. Her balances must be the same as after the
  // transfer to Bolt.
  ASSERT_TRUE(s.expect("That pilot is currently on-line."));
  ASSERT_TRUE(s.expect("Credits On Hand: 500     Credits In Bank: 1000"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(enter(s, place::back_to_camp, "Ace"));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  EXPECT_EQ(game_.read_pilot(1)->credits_in_bank, 1000);
  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 500);
  EXPECT_EQ(game_.read_pilot(2)->credits_in_bank, 1300);
  EXPECT_EQ(game_.read_pilot(2)->credits_on_hand, 500);
  // Comparing the whole record shows that no field of Cy's was touched, not only his balance; he
  // gets no notice either.
  EXPECT_EQ(game_.read_pilot(3), cy);
  EXPECT_EQ(game_.read_file("mail.2"),
            on_disk("\n\n*BEGIN\n0\n^KAce ^JTransfered ^P1000 ^Jcredits to your account.\n*END"));
  EXPECT_FALSE(game_.has_file("mail.3"));
}

TEST_F(BetweenPilotsTest, BarGivesOneFreeDrinkADayAndKeepsTheTalk) {
  const std::string talk = game_.read_file("bartalk.dat");
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(enter(s, place::larrys_bar, "Ace"));
  s.type("G");
  ASSERT_TRUE(s.expect("You walk into the game room and look for something to play."));
  ASSERT_TRUE(at_menu(s, kGameRoom, "Ace"));
  s.type("Q");
  ASSERT_TRUE(at_menu(s, kLarrysBar, "Ace"));
  s.type("H");
  ASSERT_TRUE(
      s.expect("What would you like?\n\n(S)ex On The Moon\n(L)aser Brain\n(T)orpedo "
               "Launcher\n(R)aptoran Rum\n(N)evermind\n\nPick One =>"));
  // X is not on the drinks menu. It must be passed over without an echo and without using up the
  // free drink, so that the T behind it is the answer.
  s.type("XT");
  ASSERT_TRUE(s.expect("T\nYou feel much better!"));
  EXPECT_EQ(s.passed().find('X'), std::string::npos);
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("H");
  ASSERT_TRUE(s.expect("Sorry, but I only give one free drink a day."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("J");
  ASSERT_TRUE(s.expect("Would you like to join the conversation Ace? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Speak up Ace.\n  ----+----1"));
  ASSERT_TRUE(s.expect("=>"));
  // A blank first line ends the entry with nothing said. The entry is made all the same.
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(enter(s, place::back_to_camp, "Ace"));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  const auto ace = game_.read_pilot(1);
  ASSERT_TRUE(ace.has_value());
  EXPECT_EQ(ace->accuracy, 11);
  EXPECT_TRUE(ace->had_free_drink);
  EXPECT_EQ(ace->weapon_strength, 6);
  // The talk so far is kept, and the empty contribution follows it as the name and a pair of
  // quotes with nothing between them.
  EXPECT_EQ(game_.read_file("bartalk.dat"), talk + on_disk("\n^KAce^K:\n^P\"^P\""));
}

}  // namespace

namespace {

// Fighters whose every shot is sure: with accuracy and evasiveness 0 both
// initiative rolls are 0 (the challenger fires first) and every laser hits.
PlayerRecord sure_shot(PlayerRecord p, int16_t weapon_strength, int16_t shields) {
  // `p` is a copy, so the caller's record stays as it was. Left and maximum shields start out
  // equal; a test that needs a damaged pilot changes shields_max afterwards.
  p.accuracy = 0;
  p.evasiveness = 0;
  p.shield_integrity = 0;
  p.weapon_strength = weapon_strength;
  p.shields_left = shields;
  p.shields_max = shields;
  return p;
}

// From the camp's prompt to the fight's first prompt against the pilot
// whose alias begins with `search`.
bool challenge(Session& s, std::string_view search, std::string_view alias) {
  // The prompt is expected with Ace's name, so this helper serves her sessions alone. The test in
  // which Bolt challenges as well goes through the steps itself.
  if (!enter(s, place::challenge, "Ace")) {
    return false;
  }
  s.type("C");
  if (!s.expect(kPilotNameQuestion)) {
    return false;
  }
  s.type_line(search);
  if (!s.expect(do_you_mean(alias))) {
    return false;
  }
  // Returns without waiting for the answer, since it differs: a pilot at play is refused, any
  // other leads to the question whether to challenge him. The caller expects the one it needs.
  s.type("Y");
  return true;
}

// Puts all lines into one block with slot 0, so a fight shows up in the mail as a single notice
// that cannot be answered. The result is already in the files' form; it must not go through
// on_disk again.
std::string fight_notice(const std::vector<std::string>& lines) {
  std::string block = "\n\n*BEGIN\n0";
  for (const std::string& line : lines) {
    block += "\n" + line;
  }
  return on_disk(block + "\n*END");
}

TEST_F(BetweenPilotsTest, ALostChallengeGivesTheOpponentATenthOfTheExperienceAndTheCredits) {
  PlayerRecord ace = sure_shot(pilot("Jane Pilot", "Ace"), 5, 5);
  // She comes with 5 of 9 shields. With both values equal, the check at the end could not tell
  // whether the fight put back what she came with or filled her up to the maximum.
  ace.shields_max = 9;
  ace.experience = 12345;
  ace.credits_on_hand = 800;
  PlayerRecord bolt = sure_shot(pilot("Bob Flyer", "Bolt"), 100, 50);
  bolt.experience = 1000;
  ASSERT_TRUE(game_.write_pilot(1, ace));
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  const std::string news = game_.read_file("today.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(challenge(s, "bo", "Bolt"));
  ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(
      s.expect("      Player Fight\n~~~~~~~~~~~~~~~~~~~~~~~\nYou challenge Bolt to a fight.\n\n"
               "Ace => Shields: 5/9     Torpedoes Left: 2/2\nBolt => Shields: 50\n\n"
               "(A)ttack\n(F)ire Torpedoes\n(H)yper Jump Away"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  // One exchange settles it. Her 10 points leave Bolt 40 of his 50 shields, so he fires back, and
  // his least possible volley of 182 is far more than her 5.
  s.type("A");
  // Two sure hits of exactly 5 each; his two of 91 to 110 each destroy her.
  ASSERT_TRUE(
      s.expect("You hit Bolt with 2 lasers for 10 points of damage.\n\nBolt hit you with 2 "
               "lasers for "));
  ASSERT_TRUE(
      s.expect("You lose Ace!\nYou lost 1234 experience points and all credits on hand!"
               "\n\n" +
               zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("C");  // BEATEN: no more fights today
  ASSERT_TRUE(s.expect("Sorry, but you can't fight any more today."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  const auto after = game_.read_pilot(1);
  ASSERT_TRUE(after.has_value());
  // A tenth of 12345, rounded down, is 1234, which leaves 11111 and brings Bolt from 1000 to 2234.
  // Her 800 credits on hand raise his from 500 to 1300, while the 300 in her bank are out of his
  // reach.
  EXPECT_EQ(after->experience, 11111);
  EXPECT_EQ(after->credits_on_hand, 0);
  EXPECT_EQ(after->credits_in_bank, 300);
  EXPECT_EQ(after->status, kStatusBeaten);
  EXPECT_EQ(after->player_fights_left, 0);
  EXPECT_EQ(after->losses, 1);
  EXPECT_EQ(after->shields_left, 5);  // put back
  PlayerRecord bolt_after = bolt;
  bolt_after.experience = 2234;
  bolt_after.credits_on_hand = 1300;
  bolt_after.wins = 1;
  // The record is compared as a whole, so a change to any field other than experience, credits and
  // wins fails too.
  EXPECT_EQ(game_.read_pilot(2), bolt_after);  // his shields put back at 50, too
  EXPECT_EQ(game_.read_file("mail.2"),
            fight_notice({"^KAce ^Jchallenged you to a fight!", "^JYou beat ^KAce^J!",
                          "^JYou won 1234 experience points and 800 credits!"}));
  EXPECT_EQ(game_.read_file("today.dat"), news + on_disk("\n\n^KAce ^Jwas beaten by ^MBolt."));
}

// Bolt logs on at another node while Ace fights him: that node will write
// the record it read at log-on, so spoils put into his record now would be
// lost with it (and Ace's credits with them). The fight does not count.
TEST_F(BetweenPilotsTest, AnOpponentWhoLogsOnDuringTheFightIsLeftAloneAndNothingMoves) {
  PlayerRecord ace = sure_shot(pilot("Jane Pilot", "Ace"), 5, 5);
  ace.shields_max = 9;
  ace.credits_on_hand = 800;
  PlayerRecord bolt = sure_shot(pilot("Bob Flyer", "Bolt"), 100, 50);
  ASSERT_TRUE(game_.write_pilot(1, ace));
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  const std::string news = game_.read_file("today.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(challenge(s, "bo", "Bolt"));
  ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("(H)yper Jump Away"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  // He comes on line only now, after the challenge was accepted and the first prompt shown. The
  // check made at the start of a fight has passed by then, so the game must look again before it
  // settles the result.
  session::PilotAtPlay bolt_logs_on(game_, 2);
  s.type("A");
  ASSERT_TRUE(
      s.expect("Bolt came on line during the fight: it does not count.\n\n" + zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  const auto after = game_.read_pilot(1);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->credits_on_hand, 800);
  EXPECT_EQ(after->experience, ace.experience);
  EXPECT_EQ(after->status, ace.status);
  EXPECT_EQ(after->losses, 0);
  EXPECT_EQ(after->shields_left, 5);  // put back
  // Nothing is won or lost, but the fight itself is used up: she has one fewer left for the day.
  // Her shields are put back as after any other fight.
  EXPECT_EQ(after->player_fights_left, ace.player_fights_left - 1);
  // Bolt's record, his mail and the news must show no trace of the broken-off fight.
  EXPECT_EQ(game_.read_pilot(2), bolt);
  EXPECT_FALSE(game_.has_file("mail.2"));
  EXPECT_EQ(game_.read_file("today.dat"), news);
}

TEST_F(BetweenPilotsTest, AWonChallengeWithATorpedoAndABrag) {
  PlayerRecord ace = sure_shot(pilot("Jane Pilot", "Ace"), 100, 30);
  PlayerRecord bolt = sure_shot(pilot("Bob Flyer", "Bolt"), 5, 300);
  bolt.level = 2;
  bolt.experience = 1000;
  ASSERT_TRUE(game_.write_pilot(1, ace));
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  const std::string news = game_.read_file("today.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(challenge(s, "b", "Bolt"));
  ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  // The first volley takes 182 to 220 of his 300 shields, so at least 80 and at most 118 remain.
  // He survives and answers with 12, which brings her from 30 to 18.
  s.type("A");
  // 182 to 220 leave him flying; his two hits of 6 each take 12.
  ASSERT_TRUE(s.expect("Bolt hit you with 2 lasers for 12 points of damage."));
  ASSERT_TRUE(s.expect("Ace => Shields: 18/30     Torpedoes Left: 2/2"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  // The weakest torpedo volley, 301, is more than the 118 he can have left, so he is destroyed
  // whatever is rolled. That is why the next line does not check the number of points.
  s.type("F");  // level 1 against level 2: a torpedo volley of 301 to 400
  ASSERT_TRUE(s.expect("You hit Bolt for "));
  ASSERT_TRUE(
      s.expect("You beat Bolt!\n\nYou gained 100 experience points and gained 500 credits."));
  ASSERT_TRUE(s.expect("Would you like to brag to Bolt about your victory? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("gg");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  const auto after = game_.read_pilot(1);
  ASSERT_TRUE(after.has_value());
  // The prize is a tenth of Bolt's experience, 1000 / 10 = 100, and all of his 500 credits on
  // hand, which join her own 500.
  EXPECT_EQ(after->experience, 100);
  EXPECT_EQ(after->credits_on_hand, 1000);
  EXPECT_EQ(after->wins, 1);
  EXPECT_EQ(after->player_fights_left, 2);
  EXPECT_EQ(after->torpedos_left, 1);
  EXPECT_EQ(after->shields_left, 30);
  EXPECT_EQ(after->status, kStatusReady);
  PlayerRecord bolt_after = bolt;
  bolt_after.experience = 900;
  bolt_after.credits_on_hand = 0;
  bolt_after.losses = 1;
  bolt_after.status = kStatusBeaten;
  EXPECT_EQ(game_.read_pilot(2), bolt_after);
  // The brag is a letter of its own behind the fight's notice. It carries her slot 1, so unlike
  // the notice it can be answered.
  EXPECT_EQ(game_.read_file("mail.2"),
            fight_notice({"^KAce ^Jchallenged you to a fight!", "^EYou were beaten by ^KAce^E!",
                          "^EYou lost 100 experience points and 500 credits!"}) +
                on_disk("\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^Cgg\n*END\n"));
  EXPECT_EQ(game_.read_file("today.dat"), news + on_disk("\n\n^KAce ^Jhas beaten ^MBolt."));
}

// Cy is at play on another node; Bolt's record still says on line after a
// node of his was killed: that protects him from nothing.
TEST_F(BetweenPilotsTest, AHyperJumpStillCostsAFightAndAPilotOnLineCannotBeChallenged) {
  PlayerRecord cy = pilot("Cy Wing", "Cy");
  ASSERT_TRUE(game_.write_pilot(3, cy));
  session::PilotAtPlay cy_at_play(game_, 3);
  PlayerRecord bolt = pilot("Bob Flyer", "Bolt");
  // This is the reverse of Cy's case: the record says on line but nobody holds his presence, so
  // the challenge must go ahead.
  bolt.on_line = true;
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  const std::string news = game_.read_file("today.dat");
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(challenge(s, "cy", "Cy"));
  ASSERT_TRUE(s.expect("That pilot is currently on-line."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  // The refusal left her at the challenge menu, so the next attempt begins with C here and not
  // with the way from the camp that challenge() takes.
  s.type("C");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("H");
  ASSERT_TRUE(s.expect("You manage to hyper jump to safety.\n\n" + zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));

  // The jump saves her from the fight but not from its price: 3 fights become 2.
  EXPECT_EQ(game_.read_pilot(1)->player_fights_left, 2);
  // His on_line flag must still be set afterwards, too. The fight neither repairs it nor changes
  // anything else in his record, although he does get a notice about the challenge and the escape.
  EXPECT_EQ(game_.read_pilot(2), bolt);
  EXPECT_EQ(game_.read_pilot(3), cy);
  EXPECT_EQ(game_.read_file("mail.2"), fight_notice({"^KAce ^Jchallenged you to a fight!",
                                                     "^KAce ^Jhyperspaced away! What a chicken!"}));
  EXPECT_FALSE(game_.has_file("mail.3"));
  EXPECT_EQ(game_.read_file("today.dat"), news);
}

}  // namespace

namespace {

// A careless sysop left a directory where the transfers keep their journal:
// a transfer is refused with the reason, and no credit moves.
TEST_F(BetweenPilotsTest, ATransferWithoutItsJournalIsRefusedAndMovesNothing) {
  Session s;
  ASSERT_TRUE(start_local_game(s, game_));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  // Made only after she has logged on and reached the camp, so that the transfer is what runs into
  // it and not the start of the game.
  ASSERT_TRUE(game_.make_directory("pair.lck"));
  // The snapshot is taken this late because logging on may itself change her record. It is
  // compared again before she leaves, so that the bytes in between can differ through the transfer
  // alone.
  const std::string players = game_.read_file("players.dat");
  s.type("F");
  ASSERT_TRUE(s.expect("Credits On Hand: 500     Credits In Bank: 300"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("T");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("Do you want to transfer credits to Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("How many credits would you like to transfer to Bolt?\n=> "));
  s.type_line("100");
  ASSERT_TRUE(s.expect("The file pair.lck is not a plain file. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect("Credits On Hand: 500     Credits In Bank: 300"));
  // The refusal must not be accompanied by the success message, which would tell her that credits
  // had arrived when none had moved.
  EXPECT_EQ(s.passed().find("You have deposited"), std::string::npos);
  ASSERT_TRUE(s.expect(prompt("Ace")));
  EXPECT_EQ(game_.read_file("players.dat"), players);
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_at_camp(s, "Ace"));
  EXPECT_EQ(game_.read_pilot(1)->credits_in_bank, 300);
  EXPECT_EQ(game_.read_pilot(2)->credits_in_bank, 300);
  EXPECT_FALSE(game_.has_file("mail.2"));
}

// Both callers found Cy while his bank held 300: a transfer that wrote the
// record of its search would leave him 400 or 550, not 650.
TEST_F(BetweenPilotsTest, TwoNodesTransferringIntoOneAccountAtOnceBothArrive) {
  PlayerRecord ace = pilot("Jane Pilot", "Ace");
  PlayerRecord bolt = pilot("Bob Flyer", "Bolt");
  ace.credits_in_bank = 1000;
  bolt.credits_in_bank = 1000;
  ASSERT_TRUE(game_.write_pilot(1, ace));
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  Session a;
  Session b;
  ASSERT_TRUE(start_local_game(a, game_));
  ASSERT_TRUE(start_local_game(b, game_));
  ASSERT_TRUE(log_on_today(a, "Jane Pilot", "Ace"));
  ASSERT_TRUE(log_on_today(b, "Bob Flyer", "Bolt"));
  const std::pair<Session*, std::string> callers[] = {{&a, "Ace"}, {&b, "Bolt"}};
  // Takes each caller up to the question for the amount and leaves him there. By the end of the
  // loop both nodes have looked Cy up, and no credit has moved yet.
  for (const auto& [s, alias] : callers) {
    ASSERT_TRUE(at_menu(*s, kMainMenu, alias));
    ASSERT_TRUE(go_to_camp(*s, alias));
    ASSERT_TRUE(enter(*s, place::bank, alias));
    s->type("T");
    ASSERT_TRUE(s->expect(kPilotNameQuestion));
    s->type_line("cy");
    ASSERT_TRUE(s->expect(do_you_mean("Cy")));
    s->type("Y");
    ASSERT_TRUE(s->expect("Do you want to transfer credits to Cy? (y/n)=> "));
    s->type("Y");
    ASSERT_TRUE(s->expect("How many credits would you like to transfer to Cy?\n=> "));
  }
  // Both amounts are sent before either answer is awaited, so the two transfers may overlap. Each
  // must add to the balance on disk at that moment and not to the 300 seen during the search.
  a.type_line("100");
  b.type_line("250");
  ASSERT_TRUE(a.expect("You have deposited 100 credits into Cy's account."));
  ASSERT_TRUE(b.expect("You have deposited 250 credits into Cy's account."));
  for (const auto& [s, alias] : callers) {
    ASSERT_TRUE(s->expect(prompt(alias)));
    s->type("L");
    ASSERT_TRUE(s->expect(prompt(alias)));
    ASSERT_TRUE(quit_at_camp(*s, alias));
  }
  EXPECT_EQ(game_.read_pilot(3)->credits_in_bank, 300 + 100 + 250);
  const std::string from_ace =
      on_disk("\n\n*BEGIN\n0\n^KAce ^JTransfered ^P100 ^Jcredits to your account.\n*END");
  const std::string from_bolt =
      on_disk("\n\n*BEGIN\n0\n^KBolt ^JTransfered ^P250 ^Jcredits to your account.\n*END");
  const std::string mail = game_.read_file("mail.3");
  // Which transfer comes first is open, so both orders of the notices are accepted. Both must be
  // there, as both amounts are in the balance.
  EXPECT_TRUE(mail == from_ace + from_bolt || mail == from_bolt + from_ace) << mail;
}

}  // namespace

namespace {

// A caller of the local console who hangs up: the line's hang-up signal.
bool start_for_hang_up(Session& s, const GameDirectory& game) {
  return s.start(game.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                 session::preloaded_clock());
}

void hang_up(Session& s) {
  // A fatal assertion leaves this helper alone and not the test that called it; the checks after
  // the call still run. The process must be running here, as the signal goes to its pid.
  ASSERT_TRUE(s.running());
  kill(s.pid(), SIGHUP);
  // A hang-up has to end the game in an orderly way, with the same exit code as a regular quit,
  // and not kill it halfway through its writes.
  EXPECT_EQ(s.wait_exit(session::Milliseconds(30000)), 0);
}

// Ace hangs up at each moment of a fight after its first exchange. Whatever
// the fight had decided is on disk, both sides of it with the notice and
// the news; the fight is used; her shields are those she came with; she is
// off line and no longer at play, so she can be challenged again today.
TEST_F(BetweenPilotsTest, AHangUpAnywhereAfterTheFirstExchangeChangesNothingOfTheFight) {
  // Each case gives both records before the fight, the keys that lead to the moment of the hang-up
  // with the text each must bring, and everything that has to be on disk afterwards.
  struct Case {
    const char* moment;
    PlayerRecord ace;
    PlayerRecord bolt;
    session::Script steps;
    PlayerRecord ace_after;
    PlayerRecord bolt_after;
    std::vector<std::string> notice;  // empty: no mail
    std::string news;
  };
  PlayerRecord loser = sure_shot(pilot("Jane Pilot", "Ace"), 5, 5);
  loser.shields_max = 9;
  loser.experience = 12345;
  loser.credits_on_hand = 800;
  PlayerRecord strong_bolt = sure_shot(pilot("Bob Flyer", "Bolt"), 100, 50);
  strong_bolt.experience = 1000;
  // The same figures as in the lost challenge above: 12345 - 1234 = 11111 for her, 1000 + 1234 =
  // 2234 and 500 + 800 = 1300 for him. She does not get to press the key after the result, and
  // that must make no difference.
  PlayerRecord beaten_ace = loser;  // 1234 of her experience and her 800 go to Bolt
  beaten_ace.experience = 11111;
  beaten_ace.credits_on_hand = 0;
  beaten_ace.status = kStatusBeaten;
  beaten_ace.player_fights_left = 0;
  beaten_ace.losses = 1;
  PlayerRecord paid_bolt = strong_bolt;
  paid_bolt.experience = 2234;
  paid_bolt.credits_on_hand = 1300;
  paid_bolt.wins = 1;

  PlayerRecord winner = sure_shot(pilot("Jane Pilot", "Ace"), 100, 30);
  PlayerRecord weak_bolt = sure_shot(pilot("Bob Flyer", "Bolt"), 5, 300);
  weak_bolt.level = 2;
  weak_bolt.experience = 1000;
  // Her shields are not adjusted here: they are down to 18 when the fight ends, but the record
  // must show the 30 she came with.
  PlayerRecord winning_ace = winner;  // a torpedo used, 100 and 500 won
  winning_ace.experience = 100;
  winning_ace.credits_on_hand = 1000;
  winning_ace.wins = 1;
  winning_ace.player_fights_left = 2;
  winning_ace.torpedos_left = 1;
  PlayerRecord beaten_bolt = weak_bolt;
  beaten_bolt.experience = 900;
  beaten_bolt.credits_on_hand = 0;
  beaten_bolt.losses = 1;
  beaten_bolt.status = kStatusBeaten;
  // Nothing was decided yet, so Bolt's damage of at least 182 points is dropped along with hers.
  // Hanging up does not give the fight back, however, so it is no way to escape a bad one for
  // free.
  PlayerRecord fought_ace = winner;  // one exchange: the fight used, nothing else
  fought_ace.player_fights_left = 2;

  const Case cases[] = {
      {"the pause after a loss",
       loser,
       strong_bolt,
       {{"A",
         {"You lose Ace!\nYou lost 1234 experience points and all credits on hand!"
          "\n\n" +
          zap_a_key("Ace")}}},
       beaten_ace,
       paid_bolt,
       {"^KAce ^Jchallenged you to a fight!", "^JYou beat ^KAce^J!",
        "^JYou won 1234 experience points and 800 credits!"},
       "\n\n^KAce ^Jwas beaten by ^MBolt."},
      {"the brag question after a win",
       winner,
       weak_bolt,
       {{"A", {"Ace => Shields: 18/30     Torpedoes Left: 2/2", "Pick one Ace =>"}},
        {"F", {"Would you like to brag to Bolt about your victory? (y/n)=> "}}},
       winning_ace,
       beaten_bolt,
       {"^KAce ^Jchallenged you to a fight!", "^EYou were beaten by ^KAce^E!",
        "^EYou lost 100 experience points and 500 credits!"},
       "\n\n^KAce ^Jhas beaten ^MBolt."},
      {"the fight's prompt after the first exchange",
       winner,
       weak_bolt,
       {{"A", {"Ace => Shields: 18/30     Torpedoes Left: 2/2", "Pick one Ace =>"}}},
       fought_ace,
       weak_bolt,
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    // A directory of its own for each case, in place of the fixture's: the records, mail and news
    // left by one fight would spoil the comparison for the next.
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, {c.ace, c.bolt, pilot("Cy Wing", "Cy")}));
    const std::string news = game.read_file("today.dat");
    Session s;
    ASSERT_TRUE(start_for_hang_up(s, game));
    ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
    ASSERT_TRUE(go_to_camp(s, "Ace"));
    ASSERT_TRUE(challenge(s, "bo", "Bolt"));
    ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
    s.type("Y");
    ASSERT_TRUE(s.expect(prompt("Ace")));
    // Plays up to the chosen moment and waits for its text, so that the signal comes while the
    // game is waiting for a key and not at some random point of the exchange.
    ASSERT_TRUE(play(s, c.steps));
    hang_up(s);

    // Comparing the whole record covers the shields, the fights left and the on-line flag in one
    // go.
    EXPECT_EQ(game.read_pilot(1), c.ace_after);  // off line, as she was made
    EXPECT_EQ(game.read_pilot(2), c.bolt_after);
    if (c.notice.empty()) {
      EXPECT_FALSE(game.has_file("mail.2"));
    } else {
      EXPECT_EQ(game.read_file("mail.2"), fight_notice(c.notice));
    }
    EXPECT_EQ(game.read_file("today.dat"), news + on_disk(c.news));
    // Taking her presence succeeds only when the ended game has let go of it. The temporary object
    // gives it up again at the end of the statement.
    EXPECT_TRUE(session::PilotAtPlay(game, 1).held()) << "her presence outlived the call";
  }
}

// Ace and Bolt both fight Cy at the same time, and both destroy him: only
// the first to finish beats him. The second is told, and nothing moves for
// him but the fight he used.
TEST_F(BetweenPilotsTest, TwoChallengersAtOnceBeatAPilotOnlyOnce) {
  // Both are far too strong for Cy: two sure hits of 10 make 20 against his 5 shields. As the
  // challenger fires first, one key decides each fight and he never shoots back.
  ASSERT_TRUE(game_.write_pilot(1, sure_shot(pilot("Jane Pilot", "Ace"), 10, 30)));
  ASSERT_TRUE(game_.write_pilot(2, sure_shot(pilot("Bob Flyer", "Bolt"), 10, 30)));
  PlayerRecord cy = sure_shot(pilot("Cy Wing", "Cy"), 1, 5);
  cy.experience = 1000;
  ASSERT_TRUE(game_.write_pilot(3, cy));
  const std::string news = game_.read_file("today.dat");
  Session a;
  Session b;
  ASSERT_TRUE(start_local_game(a, game_));
  ASSERT_TRUE(start_local_game(b, game_));
  ASSERT_TRUE(log_on_today(a, "Jane Pilot", "Ace"));
  ASSERT_TRUE(log_on_today(b, "Bob Flyer", "Bolt"));
  const std::pair<Session*, std::string> callers[] = {{&a, "Ace"}, {&b, "Bolt"}};
  // Brings both callers to the first prompt of their fights, so that both see Cy with 5 shields
  // before either has fired. Neither could be refused at the start on account of the other's
  // victory.
  for (const auto& [s, alias] : callers) {
    ASSERT_TRUE(at_menu(*s, kMainMenu, alias));
    ASSERT_TRUE(go_to_camp(*s, alias));
    ASSERT_TRUE(enter(*s, place::challenge, alias));
    s->type("C");
    ASSERT_TRUE(s->expect(kPilotNameQuestion));
    s->type_line("cy");
    ASSERT_TRUE(s->expect(do_you_mean("Cy")));
    s->type("Y");
    ASSERT_TRUE(s->expect("Do you really want to challenge Cy? (y/n)=> "));
    s->type("Y");
    ASSERT_TRUE(s->expect("Cy => Shields: 5"));
    ASSERT_TRUE(s->expect(prompt(alias)));
  }
  a.type("A");
  // Waiting for Ace's result before Bolt fires fixes the order. Her victory is settled by then,
  // and Bolt is certain to be the second.
  ASSERT_TRUE(a.expect("You beat Cy!\n\nYou gained 100 experience points and gained 500 credits."));
  b.type("A");
  ASSERT_TRUE(b.expect("You hit Cy with 2 lasers for 20 points of damage."));
  // Bolt's fight runs on the record he started with, so his hits are reported as usual. It is at
  // the settlement that the game finds Cy beaten already and gives him nothing.
  ASSERT_TRUE(b.expect("That pilot has already been BEATEN today!\n\n" + zap_a_key("Bolt")));
  // She declines to brag, so Cy's mail holds the notice of the fight and no letter behind it.
  a.type("N");
  ASSERT_TRUE(a.expect(zap_a_key("Ace")));
  for (const auto& [s, alias] : callers) {
    s->type(" ");
    ASSERT_TRUE(s->expect(prompt(alias)));
    s->type("L");
    ASSERT_TRUE(s->expect(prompt(alias)));
    ASSERT_TRUE(quit_at_camp(*s, alias));
  }

  EXPECT_EQ(game_.read_pilot(1)->credits_on_hand, 1000);
  EXPECT_EQ(game_.read_pilot(1)->wins, 1);
  // Built anew from the same values as at the start: of all the fields, only the number of fights
  // left may differ, 2 in place of 3.
  PlayerRecord bolt_after = sure_shot(pilot("Bob Flyer", "Bolt"), 10, 30);
  bolt_after.player_fights_left = 2;
  EXPECT_EQ(game_.read_pilot(2), bolt_after);
  // The loss is counted once: 1000 - 100 leaves 900 experience and losses is 1. A second
  // settlement would have taken another tenth and left 810.
  PlayerRecord cy_after = cy;
  cy_after.experience = 900;
  cy_after.credits_on_hand = 0;
  cy_after.losses = 1;
  cy_after.status = kStatusBeaten;
  EXPECT_EQ(game_.read_pilot(3), cy_after);
  // One notice, from Ace. Bolt's fight leaves nothing in the mail, and the news below names a
  // single winner.
  EXPECT_EQ(game_.read_file("mail.3"),
            fight_notice({"^KAce ^Jchallenged you to a fight!", "^EYou were beaten by ^KAce^E!",
                          "^EYou lost 100 experience points and 500 credits!"}));
  EXPECT_EQ(game_.read_file("today.dat"), news + on_disk("\n\n^KAce ^Jhas beaten ^MCy."));
}

}  // namespace
