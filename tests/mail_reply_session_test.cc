// A reply goes to the pilot who wrote the letter. The letter names its
// sender by his slot and alias; when he has left since (retired, expired,
// deleted) and a newcomer holds his slot, the reply, with its quote of a
// private letter, must not reach the newcomer.
#include <string>
#include <string_view>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::on_disk;
using session::pilot;
using session::Session;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(MailReplySession, AReplyReachesOnlyTheSenderNeverANewcomerInHisSlot) {
  struct Case {
    const char* what;
    PlayerRecord slot_two;
    bool sent;
  };
  PlayerRecord bolt_played_on = pilot("Bob Flyer", "Bolt");
  bolt_played_on.credits_on_hand = 900;  // he played on since: still the sender
  const Case cases[] = {
      {"Bolt still holds his slot", bolt_played_on, true},
      {"a newcomer enlisted in Bolt's freed slot", pilot("Dee Newcomer", "Dee"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, {pilot("Jane Pilot", "Ace"), c.slot_two}));
    ASSERT_TRUE(game.write_file(
        "mail.1", on_disk("\n*BEGIN\n2\n^KBolt ^Pleft you this message:\n^Cmeet at dawn\n*END\n")));
    Session s;
    ASSERT_TRUE(session::start_local_game(s, game));
    ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
    ASSERT_TRUE(s.expect("Zap a Key, Ace"));
    s.type(" ");
    ASSERT_TRUE(s.expect(
        "Bolt left you this message:\nmeet at dawn\n\nWould you like to respond? (y/n)=> "));
    s.type("Y");
    ASSERT_TRUE(s.expect("Quote the message? (y/n)=> "));
    s.type("Y");
    if (c.sent) {
      ASSERT_TRUE(s.expect("Type your message here. (Blank line quits):"));
      ASSERT_TRUE(s.expect("=>"));
      s.type_line("see you");
      ASSERT_TRUE(s.expect("=>"));
      s.type_line("");
    } else {
      // Refused before a word is typed.
      ASSERT_TRUE(
          s.expect("Sorry, but that pilot has left the Rebellion. Your message was not sent."));
    }
    ASSERT_TRUE(session::quit_from_main_menu(s, "Ace"));
    EXPECT_FALSE(game.has_file("mail.1")) << "the letter was shown";
    if (c.sent) {
      EXPECT_EQ(game.read_file("mail.2"),
                on_disk("\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^K=> ^Cmeet at dawn\n\n"
                        "^Csee you\n*END\n"));
    } else {
      EXPECT_THAT(s.passed(), Not(HasSubstr("Type your message here.")));
      EXPECT_FALSE(game.has_file("mail.2")) << "the newcomer got the reply";
    }
  }
}

}  // namespace
