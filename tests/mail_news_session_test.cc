// Mail and news between nodes that share a game directory: a letter reaches
// only the pilot it was begun for, a slot that is freed takes its mail with
// it, and neither the news nor a mailbox grows past what its reader takes
// back, whatever one caller types; the day's news moves on whatever its size.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::at_menu;
using session::do_you_mean;
using session::enter;
using session::GameDirectory;
using session::go_to_camp;
using session::kMainMenu;
using session::kPilotNameQuestion;
using session::kQuitQuestion;
using session::on_disk;
using session::on_today;
using session::pilot;
using session::post_in_the_news;
using session::prompt;
using session::send_a_letter_to;
using session::Session;
using session::thanks_for_playing;
using session::three_pilots;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;
namespace place = session::place;

// The most a caller's postings and letters fill today.dat or a mail file to.
constexpr size_t kLimit = 1024 * 1024;

const std::string kNewsHeader =
    "                                      ^KNEWS\r\n"
    "^J+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+";

// From the greeting's pause to the barracks' prompt.
bool greeting_to_barracks(Session& s, std::string_view greeting) {
  if (!s.expect(greeting) || !s.expect(zap_a_key("Ace"))) {
    return false;
  }
  s.type(" ");
  return at_menu(s, kMainMenu, "Ace") && go_to_camp(s, "Ace") && enter(s, place::barracks, "Ace");
}

// Jane's local call on a day she was on already, up to the barracks' prompt.
bool ace_into_barracks(Session& s, const GameDirectory& game) {
  return session::start_local_game(s, game) && session::log_on_locally(s, "Jane Pilot") &&
         greeting_to_barracks(s, on_today("Ace"));
}

bool quit_from_barracks(Session& s, std::string_view alias) {
  s.type("S");
  if (!s.expect(kQuitQuestion)) {
    return false;
  }
  s.type("Y");
  return s.expect(thanks_for_playing(alias)) && s.wait_exit() == 0;
}

// W to Bolt, up to the yes that begins the letter.
bool choose_bolt(Session& s) {
  s.type("W");
  if (!s.expect(kPilotNameQuestion)) {
    return false;
  }
  s.type_line("bo");
  if (!s.expect(do_you_mean("Bolt"))) {
    return false;
  }
  s.type("Y");
  if (!s.expect(send_a_letter_to("Bolt"))) {
    return false;
  }
  s.type("Y");
  return true;
}

// W to Bolt, up to the composer's first "=>".
bool begin_letter_to_bolt(Session& s) {
  return choose_bolt(s) && s.expect("Type your message here. (Blank line quits):") &&
         s.expect("=>");
}

// U, yes, and the posting's lines up to the empty one.
void post(Session& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    s.type_line(line);
    ASSERT_TRUE(s.expect("=>"));
  }
}

const std::string kLetterFromAce =
    "\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^Cfor Bolt only\n*END\n";
const char* kGone = "Sorry, but that pilot has left the Rebellion. Your message was not sent.";

// While Ace types, slot 2 changes on disk as another node would change it:
// the letter goes in only while the slot still holds the pilot it was begun
// for (the same BBS name), whatever else of his record changed.
TEST(MailNewsSession, ALetterReachesOnlyThePilotItWasBegunFor) {
  PlayerRecord newcomer = pilot("Dee Newcomer", "Dee");
  PlayerRecord richer_bolt = pilot("Bob Flyer", "Bolt");
  richer_bolt.credits_on_hand = 900;
  PlayerRecord expired_bolt = pilot("NPC", "Bolt");
  struct Case {
    const char* what;
    PlayerRecord slot_two;
    bool sent;
  };
  const Case cases[] = {
      {"a new pilot enlisted in the freed slot", newcomer, false},
      {"the slot was freed", blank_pilot(), false},
      {"the pilot expired and stays as a computer pilot", expired_bolt, false},
      {"Bolt himself saved his record meanwhile", richer_bolt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, three_pilots()));
    Session s;
    ASSERT_TRUE(ace_into_barracks(s, game));
    ASSERT_TRUE(begin_letter_to_bolt(s));
    s.type_line("for Bolt only");
    ASSERT_TRUE(s.expect("=>"));
    ASSERT_TRUE(game.write_pilot(2, c.slot_two));
    s.type_line("");
    if (c.sent) {
      ASSERT_TRUE(s.expect(prompt("Ace")));
      EXPECT_THAT(s.passed(), Not(HasSubstr("not sent")));
      EXPECT_EQ(game.read_file("mail.2"), on_disk(kLetterFromAce));
    } else {
      ASSERT_TRUE(s.expect(kGone));
      ASSERT_TRUE(s.expect(prompt("Ace")));
      EXPECT_FALSE(game.has_file("mail.2"));  // not even an empty one
    }
    ASSERT_TRUE(quit_from_barracks(s, "Ace"));
  }
}

// A posting goes in while today.dat holds less than the limit; at the limit
// the caller is told before typing, and a file that reaches it while he types
// refuses the posting after. A letter to a full mailbox the same.
TEST(MailNewsSession, ThePostingsStopAtTheNewsLimitAndLettersAtTheMailboxLimit) {
  enum class Fill { below, at_limit, while_typing };
  struct Case {
    const char* what;
    Fill fill;
  };
  const Case cases[] = {
      {"one byte below the limit", Fill::below},
      {"at the limit", Fill::at_limit},
      {"reaching the limit while the caller types", Fill::while_typing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, three_pilots()));
    const std::string header = game.read_file("today.dat");
    const std::string letter = on_disk(kLetterFromAce);
    const size_t start_size = c.fill == Fill::at_limit ? kLimit : kLimit - 1;
    const std::string news = header + std::string(start_size - header.size(), 'n');
    const std::string mail = std::string(start_size, 'm');
    ASSERT_TRUE(game.write_file("today.dat", news));
    ASSERT_TRUE(game.write_file("mail.2", mail));
    const std::string posting = on_disk("\n\n^KAce ^Kleft this universal message:\n^Pextra");

    Session s;
    ASSERT_TRUE(ace_into_barracks(s, game));
    s.type("U");
    ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
    s.type("Y");
    if (c.fill == Fill::at_limit) {
      ASSERT_TRUE(s.expect("The news is full for today."));
      EXPECT_THAT(s.passed(), Not(HasSubstr("Type your message")));
    } else {
      ASSERT_TRUE(s.expect("  ______"));
      ASSERT_TRUE(s.expect("=>"));
      post(s, {"extra"});
      if (c.fill == Fill::while_typing) {
        ASSERT_TRUE(game.write_file("today.dat", news + "n"));
      }
      s.type_line("");
      if (c.fill == Fill::while_typing) {
        ASSERT_TRUE(s.expect("The news is full for today."));
      }
    }
    ASSERT_TRUE(s.expect(prompt("Ace")));

    // The letter: to a mailbox below the limit it goes in.
    if (c.fill == Fill::at_limit) {
      ASSERT_TRUE(choose_bolt(s));
      ASSERT_TRUE(s.expect("That pilot's mailbox is full. Your message was not sent."));
      EXPECT_THAT(s.passed(), Not(HasSubstr("Type your message here")));
    } else {
      ASSERT_TRUE(begin_letter_to_bolt(s));
      s.type_line("for Bolt only");
      ASSERT_TRUE(s.expect("=>"));
      if (c.fill == Fill::while_typing) {
        ASSERT_TRUE(game.write_file("mail.2", mail + "m"));
      }
      s.type_line("");
      if (c.fill == Fill::while_typing) {
        ASSERT_TRUE(s.expect("That pilot's mailbox is full. Your message was not sent."));
      }
    }
    ASSERT_TRUE(s.expect(prompt("Ace")));
    ASSERT_TRUE(quit_from_barracks(s, "Ace"));

    switch (c.fill) {
      case Fill::below:
        EXPECT_EQ(game.read_file("today.dat"), news + posting);
        EXPECT_EQ(game.read_file("mail.2"), mail + letter);
        break;
      case Fill::at_limit:
        EXPECT_EQ(game.read_file("today.dat"), news);
        EXPECT_EQ(game.read_file("mail.2"), mail);
        break;
      case Fill::while_typing:
        EXPECT_EQ(game.read_file("today.dat"), news + "n");
        EXPECT_EQ(game.read_file("mail.2"), mail + "m");
        break;
    }
  }
}

// The first start of a new day moves today.dat to yestrday.dat whole, even
// one far larger than any reader takes back, and the fresh news takes
// postings again.
TEST(MailNewsSession, TheDaysRotationMovesNewsOfAnySizeAndPostingsGoOn) {
  GameDirectory game;
  ASSERT_TRUE(session::make_game(game, three_pilots(), RecordDate{2026, 12, 21}));
  std::string old_news = game.read_file("today.dat");
  const std::string entry = "\r\n\r\n^KBolt ^Kleft this universal message:\r\n^Pflood";
  while (old_news.size() < 9 * 1024 * 1024) {
    old_news += entry;
  }
  ASSERT_TRUE(game.write_file("today.dat", old_news));

  Session s;
  ASSERT_TRUE(session::start_local_game(s, game));
  ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot", 1));
  ASSERT_TRUE(greeting_to_barracks(s, "You have not been on in 1 days Ace."));
  s.type("U");
  ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("  ______"));
  ASSERT_TRUE(s.expect("=>"));
  post(s, {"a fresh day"});
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(quit_from_barracks(s, "Ace"));
  EXPECT_THAT(s.output(), Not(HasSubstr("too large")));

  EXPECT_EQ(game.read_file("yestrday.dat"), old_news);
  EXPECT_EQ(game.read_file("today.dat"),
            kNewsHeader + "\r\n\r\n^KAce ^Jleft the barracks at ^P10:0:0." +
                "\r\n\r\n^KAce ^Kleft this universal message:\r\n^Pa fresh day");
}

// Waits (a few seconds at most) until `name` is gone from the game.
bool gone_soon(const GameDirectory& game, std::string_view name) {
  for (int i = 0; i < 500 && game.has_file(name); ++i) {
    usleep(10 * 1000);
  }
  return !game.has_file(name);
}

// vredit's player editor: slot 2 freed with D, a letter for its pilot
// arriving (from a node that still saw him there) before S saves the slot.
void free_slot_two_in_the_editor(const GameDirectory& game) {
  Session s;
  ASSERT_TRUE(s.start(game.path(), {session::vredit_path()}));
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("P");
  ASSERT_TRUE(s.expect_screen("31. Fuel Crystals"));
  s.type("N");
  ASSERT_TRUE(s.expect_screen("Bob Flyer"));
  s.type("D");
  ASSERT_TRUE(s.expect_screen(" 1. BBS Name         : *****"));
  ASSERT_TRUE(gone_soon(game, "mail.2"));
  ASSERT_TRUE(game.write_file("mail.2", on_disk(kLetterFromAce)));
  s.type("S");
  s.type("Q");
  ASSERT_TRUE(s.expect_screen("Main Menu"));
  s.type("Q");
  EXPECT_EQ(s.wait_exit(), 0);
}

// However slot 2 is freed, Bolt's mail goes with it: the newcomer who
// enlists in the slot next finds no mail of his.
TEST(MailNewsSession, AFreedSlotTakesItsMailWithIt) {
  struct Case {
    const char* what;
    bool by_expiry;  // else by the editor
  };
  for (const Case& c : {Case{"Bolt expires at the day's maintenance", true},
                        Case{"the sysop deletes Bolt in the editor", false}}) {
    SCOPED_TRACE(c.what);
    GameDirectory game;
    std::vector<PlayerRecord> pilots = three_pilots();
    pilots[1].days_absent = 14;
    ASSERT_TRUE(session::make_game(game, pilots,
                                   c.by_expiry ? RecordDate{2026, 12, 21} : session::kMondayDate));
    std::optional<GameConfig> config = game.read_config();
    ASSERT_TRUE(config.has_value());
    config->deletion_days = 15;
    config->delete_expired = 1;
    ASSERT_TRUE(game.write_config(*config));
    ASSERT_TRUE(game.write_file("mail.2", on_disk(kLetterFromAce)));
    if (!c.by_expiry) {
      free_slot_two_in_the_editor(game);
      const auto freed = game.read_pilot(2);
      ASSERT_TRUE(freed.has_value());
      EXPECT_EQ(freed->bbs_name, "*****");
      EXPECT_FALSE(game.has_file("mail.2"));
    }

    Session s;
    ASSERT_TRUE(session::start_local_game(s, game));
    ASSERT_TRUE(session::log_on_locally(s, "Dee Newcomer", c.by_expiry ? 1 : 0));
    ASSERT_TRUE(session::enlist(s, {.name = "Dee Newcomer", .alias = "Dee"}));
    ASSERT_TRUE(session::quit_at_prompt(s, "Dee"));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_THAT(s.output(), Not(HasSubstr("You have messages")));
    EXPECT_THAT(s.output(), Not(HasSubstr("for Bolt only")));
    const auto newcomer = game.read_pilot(2);
    ASSERT_TRUE(newcomer.has_value());
    EXPECT_EQ(newcomer->bbs_name, "Dee Newcomer");
    EXPECT_FALSE(game.has_file("mail.2"));
  }
}

// A mail file that holds no block (empty, or stray lines a torn append or
// another program left) is still announced with the heading, then removed.
TEST(MailNewsSession, AMailFileWithoutABlockShowsTheHeadingAndGoes) {
  for (const char* bytes : {"", "\r\nstray line\r\n*END\r\n"}) {
    SCOPED_TRACE(bytes);
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, three_pilots()));
    ASSERT_TRUE(game.write_file("mail.1", bytes));
    Session s;
    ASSERT_TRUE(session::start_local_game(s, game));
    ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
    ASSERT_TRUE(s.expect(on_today("Ace")));
    ASSERT_TRUE(s.expect(zap_a_key("Ace")));
    s.type(" ");
    ASSERT_TRUE(s.expect("   You have messages...\n~~~~~~~~~~~~~~~~~~~~~~~~~~"));
    ASSERT_TRUE(session::quit_from_main_menu(s, "Ace"));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_THAT(s.output(), Not(HasSubstr("stray line")));
    EXPECT_FALSE(game.has_file("mail.1"));
  }
}

}  // namespace
