// The game program as a caller meets it: started as `voidrake door.cfg LOCAL`
// in a fresh game directory on a pseudo-terminal, with the clock frozen by
// faketime, and the files checked byte for byte afterwards.
//
// Every game directory here is told that the day's maintenance already ran
// on the session's date, so a start runs none unless a test wants it to.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/session_harness.h"

namespace {

using session::at_menu;
using session::expect_prompt;
using session::GameDirectory;
using session::is_what_you_want;
using session::jane_as_ace;
using session::kAliasQuestion;
using session::kBecomeAPilot;
using session::kGenderQuestion;
using session::kMainMenu;
using session::kMondayDate;
using session::kNamePrompt;
using session::kNewsMenu;
using session::kQuitQuestion;
using session::kRebelCamp;
using session::kShippedFarewell;
using session::kZapAKey;
using session::le16;
using session::le32;
using session::log_on_locally;
using session::make_game;
using session::on_today;
using session::quit_from_main_menu;
using session::Session;
using session::start_local_game;
using session::thanks_for_playing;
using session::zap_a_key;
using ::testing::HasSubstr;
using ::testing::Not;

bool set_tournament_mode(const GameDirectory& game, bool on) {
  std::string config = game.read_file("vrcfg.dat");
  if (config.size() != 134) {
    return false;
  }
  config[82] = on ? 1 : 0;
  return game.write_file("vrcfg.dat", config);
}

class GameSessionTest : public ::testing::Test {};

// A start the game refuses after the title picture: `refusal` is shown, a
// key ends the program with exit 1, and no file of the game has changed.
void refused_start(const GameDirectory& game, std::string_view refusal) {
  const auto files_before = game.snapshot();
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect(kZapAKey));  // the title picture
  s.type(" ");
  ASSERT_TRUE(s.expect(refusal));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_EQ(game.snapshot(), files_before);
}

TEST_F(GameSessionTest, NewCallerEnlistsAndQuits) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  const std::string news_before = game.read_file("today.dat");
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(
      s.expect("Your name does not seem to be on the pilot roster. Would you like to become a\n"
               "pilot? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Yes"));
  ASSERT_TRUE(s.expect("Welcome to Voidrake 1.0, Jane Pilot!"));
  ASSERT_TRUE(s.expect(kAliasQuestion));
  s.type_line("Ace");
  ASSERT_TRUE(s.expect(is_what_you_want("Ace")));
  s.type("Y");
  ASSERT_TRUE(
      s.expect("What type of ship would you like?\n"
               "(D)ual-Gun    Fastest ship\n"
               "(T)ri-Gun     Balanced ship\n"
               "(Q)uad-Gun    Most powerful ship\n\n"
               "(Pick your ship Ace)=>"));
  s.type("XD");  // keys other than D, T and Q are ignored
  ASSERT_TRUE(s.expect(kGenderQuestion));
  s.type("xf");  // likewise, and the answer is read in either case
  ASSERT_TRUE(s.expect("You have not been on in 1 days Ace."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Voidrake - Main Menu"));  // the *&MAIN section of the shipped menu.dat
  ASSERT_TRUE(quit_from_main_menu(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);

  // The reset left one free slot; the new pilot takes it.
  const std::string players = game.read_file("players.dat");
  ASSERT_EQ(players.size(), 296u);
  EXPECT_EQ(le16(players, 112), 1) << "pilot_count";
  const std::string slot = players.substr(148, 148);
  EXPECT_EQ(slot.substr(0, 11), std::string("Jane Pilot\0", 11));
  EXPECT_EQ(slot.substr(21, 4), std::string("Ace\0", 4));
  EXPECT_EQ(le16(slot, 50), 9) << "shields_max";
  EXPECT_EQ(le16(slot, 52), 9) << "shields_left";
  EXPECT_EQ(le32(slot, 56), 500) << "credits_on_hand";
  // Level 1, female, READY, Dual-Gun, no mission or day flag, not on-line.
  EXPECT_EQ(static_cast<uint16_t>(le16(slot, 144)), 0x0011) << "flags word";

  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->bbs_name, "Jane Pilot");
  EXPECT_EQ(pilot->alias, "Ace");
  EXPECT_EQ(pilot->level, 1);
  EXPECT_EQ(pilot->gender, 1);
  EXPECT_EQ(pilot->ship_type, kDualGun);
  EXPECT_EQ(pilot->status, kStatusReady);
  // Level-1 gains of a Dual-Gun (8 shields, 5 strength, 10 accuracy, 5
  // evasiveness, 7 integrity, one torpedo on top of ship type + 1), plus the
  // Laser (strength 1, accuracy 0) and Shield Level 1 (integrity 0, 1 shield).
  EXPECT_EQ(pilot->shields_max, 9);
  EXPECT_EQ(pilot->shields_left, 9);
  EXPECT_EQ(pilot->weapon_strength, 6);
  EXPECT_EQ(pilot->accuracy, 10);
  EXPECT_EQ(pilot->evasiveness, 5);
  EXPECT_EQ(pilot->shield_integrity, 7);
  EXPECT_EQ(pilot->torpedo_max, 2);
  EXPECT_EQ(pilot->torpedos_left, 2);
  EXPECT_EQ(pilot->weapon, 1);
  EXPECT_EQ(pilot->weapon_name, "Laser");
  EXPECT_EQ(pilot->shield, 1);
  EXPECT_EQ(pilot->shield_name, "Shield Level 1");
  // The default configuration: 500 credits, 3 player and 25 space fights.
  EXPECT_EQ(pilot->credits_on_hand, 500);
  EXPECT_EQ(pilot->credits_in_bank, 0);
  EXPECT_EQ(pilot->player_fights_left, 3);
  EXPECT_EQ(pilot->space_fights_left, 25);
  EXPECT_EQ(pilot->experience, 0);
  EXPECT_EQ(pilot->wins, 0);
  EXPECT_EQ(pilot->losses, 0);
  EXPECT_EQ(pilot->ejections, 0);
  EXPECT_EQ(pilot->fuel_crystals, 0);
  EXPECT_EQ(pilot->days_absent, 0);
  EXPECT_FALSE(pilot->on_line);
  EXPECT_FALSE(pilot->dual_gun_complete || pilot->tri_gun_complete || pilot->quad_gun_complete);
  EXPECT_FALSE(pilot->seen_dweebli || pilot->had_free_drink || pilot->met_eternal_being);
  EXPECT_EQ(pilot->last_on, (RecordDate{2026, 12, 22}));

  EXPECT_EQ(game.read_file("today.dat"),
            news_before +
                "\r\n\r\n^KAce ^Jhas joined the Rebellion and was comissioned a ^ODual-Gun^J!"
                "\r\n\r\n^KAce ^Jleft the barracks at ^P10:0:0.");
}

TEST_F(GameSessionTest, MissingFilesAreAllListedAndNothingIsWritten) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  for (const char* name : {"players.dat", "bartalk.dat", "yestrday.dat", "lockin.dat"}) {
    ASSERT_TRUE(game.remove_file(name)) << name;
  }
  const auto files_before = game.snapshot();
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect("File "));
  ASSERT_TRUE(
      s.expect("ERROR! ERROR! Files are missing. This game can not be played. Report this error "
               "to your SYSOP.\n"));
  EXPECT_EQ("File " + s.passed(),
            "File players.dat is missing.\n"
            "File bartalk.dat is missing.\n"
            "File yestrday.dat is missing.\n"
            "File lockin.dat is missing.\n"
            "\n"
            "ERROR! ERROR! Files are missing. This game can not be played. Report this error to "
            "your SYSOP.\n");
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  EXPECT_TRUE(s.wait_exit().has_value());
  EXPECT_EQ(game.snapshot(), files_before);
}

// A vrcfg.dat the editor could not have written is refused before the day's
// maintenance could obey it: deletion_days 0 with delete_expired set would
// free every pilot.
TEST_F(GameSessionTest, SettingsOutsideTheEditorsRangesRefuseTheStart) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {}, RecordDate{2026, 12, 21}));
  std::string config = game.read_file("vrcfg.dat");
  ASSERT_EQ(config.size(), 134u);
  config[67] = 0;  // deletion_days
  config[68] = 0;
  config[81] = 1;  // delete_expired
  ASSERT_TRUE(game.write_file("vrcfg.dat", config));
  refused_start(game,
                "The setting Deletion Days in vrcfg.dat is 0, outside its range of 1 to "
                "365.\nThe game can not be played until the SYSOP mends it with vredit.");
}

// A pipe or a directory where a file belongs is named as such, and a pipe
// never holds the game up: at start-up it names the data file, and the
// instructions in a pipe's place show nothing instead of waiting for ever.
TEST_F(GameSessionTest, FilesThatAreNotPlainFilesAreNamedAndNeverHoldTheGameUp) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game, {jane_as_ace()}));
  ASSERT_TRUE(game.remove_file("instruct.doc"));
  ASSERT_EQ(mkfifo((game.path() + "/instruct.doc").c_str(), 0644), 0);
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("I");
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(quit_from_main_menu(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);

  ASSERT_TRUE(game.remove_file("menu.dat"));
  ASSERT_EQ(mkfifo((game.path() + "/menu.dat").c_str(), 0644), 0);
  ASSERT_TRUE(game.remove_file("lockin.dat"));
  ASSERT_EQ(mkdir((game.path() + "/lockin.dat").c_str(), 0755), 0);
  Session second;
  ASSERT_TRUE(start_local_game(second, game));
  ASSERT_TRUE(second.expect(kNamePrompt));
  second.type_line("Jane Pilot");
  ASSERT_TRUE(second.expect("The file menu.dat is not a plain file. Please tell your SYSOP.\n"));
  ASSERT_TRUE(second.expect("The file lockin.dat is not a plain file. Please tell your SYSOP.\n"));
  ASSERT_TRUE(second.expect("ERROR! ERROR! Files are missing."));
  ASSERT_TRUE(second.expect(kZapAKey));
  second.type(" ");
  EXPECT_TRUE(second.wait_exit().has_value());
}

struct LockCase {
  const char* name;
  bool tournament;
  const char* lockout;
  const char* lockin;
  // The refusal's two texts; both empty when the caller gets in.
  const char* refusal;
  const char* refusal_end;
};

TEST_F(GameSessionTest, LockListsDecideWhoMayPlay) {
  const std::vector<LockCase> cases = {
      {"named in lockout.dat", false, "Jane Pilot\r\n", "",
       "Sorry, but the Sysop has locked you out of this game.",
       "\nYou can try whining to the Sysop or maybe bribing the\nSysop to let you back on."},
      {"named with a remark after the name", false, "Joe Caller\r\nJane Pilot  (cheats)\r\n", "",
       "Sorry, but the Sysop has locked you out of this game.",
       "\nYou can try whining to the Sysop or maybe bribing the\nSysop to let you back on."},
      {"the name in other letter case names somebody else", false, "jane pilot\r\n", "", "", ""},
      {"tournament, not in lockin.dat", true, "", "Joe Caller\r\n",
       "Sorry, but this game is currently in Tournament Mode.",
       "\nSend in your money to the Sysop, so you can join in the fun!"},
      {"tournament, in lockin.dat and in lockout.dat", true, "Jane Pilot\r\n", "Jane Pilot\r\n", "",
       ""},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game;
    ASSERT_TRUE(make_game(game));
    ASSERT_TRUE(game.write_file("lockout.dat", c.lockout));
    ASSERT_TRUE(game.write_file("lockin.dat", c.lockin));
    ASSERT_TRUE(set_tournament_mode(game, c.tournament));
    const std::string players_before = game.read_file("players.dat");
    Session s;
    ASSERT_TRUE(start_local_game(s, game));
    ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
    if (*c.refusal != '\0') {
      ASSERT_TRUE(s.expect(c.refusal));
      ASSERT_TRUE(s.expect(c.refusal_end));
      ASSERT_TRUE(s.expect(kZapAKey));
      s.type(" ");
      // The caller has no pilot, so the farewell has no alias in it.
      ASSERT_TRUE(s.expect(thanks_for_playing("")));
      EXPECT_THAT(s.passed(), Not(HasSubstr("pilot roster")));
    } else {
      ASSERT_TRUE(s.expect("Your name does not seem to be on the pilot roster."));
      s.type("N");
      ASSERT_TRUE(s.expect("Sorry to hear that."));
    }
    ASSERT_TRUE(s.expect(kShippedFarewell));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(game.read_file("players.dat"), players_before) << "no pilot may be written";
  }
}

TEST_F(GameSessionTest, CallerNamedLikeARosterMarkIsTurnedAway) {
  // A caller whose name is the free-slot mark or the computer-pilot mark must
  // neither be handed such a slot nor enlist under that name.
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"*****",
       "Sorry, but ***** marks a free slot on the pilot roster and can not be a\npilot's name."},
      {"NPC",
       "Sorry, but NPC marks a computer pilot on the pilot roster and can not be a\npilot's "
       "name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game's free slot, and an expired pilot kept as a computer pilot.
    PlayerRecord expired = jane_as_ace();
    expired.bbs_name = "NPC";
    GameDirectory game;
    ASSERT_TRUE(make_game(game, {expired}));
    const auto files_before = game.snapshot();
    Session s;
    ASSERT_TRUE(start_local_game(s, game));
    ASSERT_TRUE(log_on_locally(s, c.name));
    ASSERT_TRUE(s.expect(c.refusal));
    ASSERT_TRUE(s.expect(zap_a_key("")));
    s.type(" ");
    ASSERT_TRUE(s.expect(thanks_for_playing("")));
    ASSERT_TRUE(s.expect(kShippedFarewell));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_THAT(s.passed(), Not(HasSubstr("You have been on today")));
    EXPECT_EQ(game.snapshot(), files_before);
  }
}

// players.dat holding 200 pilot slots, all taken but `free_slot` (0: none).
std::string full_roster(int free_slot) {
  PlayerRecord header = blank_pilot();
  header.accuracy = 200;  // pilot_count
  PlayerBytes bytes = encode_player(header);
  std::string roster(bytes.begin(), bytes.end());
  for (int slot = 1; slot <= 200; ++slot) {
    PlayerRecord pilot = blank_pilot();
    if (slot != free_slot) {
      pilot = jane_as_ace();
      pilot.bbs_name = "Caller " + std::to_string(slot);
      pilot.alias = "Pilot " + std::to_string(slot);
    }
    bytes = encode_player(pilot);
    roster.append(bytes.begin(), bytes.end());
  }
  return roster;
}

TEST_F(GameSessionTest, TwoHundredSlotsTakeNoNewSlot) {
  {
    SCOPED_TRACE("no free slot: the limit text, and nothing is written");
    GameDirectory game;
    ASSERT_TRUE(make_game(game));
    ASSERT_TRUE(game.write_file("players.dat", full_roster(0)));
    const auto files_before = game.snapshot();
    Session s;
    ASSERT_TRUE(start_local_game(s, game));
    ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
    ASSERT_TRUE(s.expect(kBecomeAPilot));
    s.type("Y");
    ASSERT_TRUE(
        s.expect("\nSorry, Jane Pilot , but this game is currently at its limit of players.\n"));
    ASSERT_TRUE(s.expect(zap_a_key("")));
    EXPECT_THAT(s.passed(), Not(HasSubstr("What alias")));
    s.type(" ");
    ASSERT_TRUE(s.expect(thanks_for_playing("")));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(game.snapshot(), files_before);
  }
  {
    SCOPED_TRACE("one free slot: the new pilot takes it and the roster does not grow");
    GameDirectory game;
    ASSERT_TRUE(make_game(game));
    const std::string roster = full_roster(150);
    ASSERT_TRUE(game.write_file("players.dat", roster));
    Session s;
    ASSERT_TRUE(start_local_game(s, game));
    ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
    ASSERT_TRUE(s.expect(kBecomeAPilot));
    s.type("Y");
    ASSERT_TRUE(s.expect(kAliasQuestion));
    s.type_line("Nova");
    ASSERT_TRUE(s.expect(is_what_you_want("Nova")));
    s.type("Y");
    ASSERT_TRUE(s.expect("(Pick your ship Nova)=>"));
    s.type("T");
    ASSERT_TRUE(s.expect(kGenderQuestion));
    s.type("M");
    ASSERT_TRUE(s.expect(zap_a_key("Nova")));
    s.type(" ");
    ASSERT_TRUE(quit_from_main_menu(s, "Nova"));
    EXPECT_EQ(s.wait_exit(), 0);

    const std::string players = game.read_file("players.dat");
    ASSERT_EQ(players.size(), 201u * 148u);
    EXPECT_EQ(le16(players, 112), 200) << "pilot_count";
    const auto pilot = game.read_pilot(150);
    ASSERT_TRUE(pilot.has_value());
    EXPECT_EQ(pilot->bbs_name, "Jane Pilot");
    EXPECT_EQ(pilot->alias, "Nova");
    EXPECT_EQ(pilot->ship_type, kTriGun);
    EXPECT_EQ(players.substr(149 * 148, 148), roster.substr(149 * 148, 148))
        << "slot 149 is untouched";
  }
}

TEST_F(GameSessionTest, AliasTakenUpToColourCodesAndCaseIsRefused) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  PlayerRecord veteran = jane_as_ace();
  veteran.bbs_name = "Old Timer";
  veteran.alias = "^KSky^PHawk";
  ASSERT_TRUE(game.write_pilot(1, veteran));
  const std::string veteran_bytes = game.read_file("players.dat").substr(148, 148);

  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(kBecomeAPilot));
  s.type("Y");

  struct Attempt {
    const char* typed;
    const char* answer;  // what the game says to it
  };
  const Attempt attempts[] = {
      {"skyhawk", "Sorry, but that name is already being used."},
      {"^MSKYHAWK", "Sorry, but that name is already being used."},
      {"Sky^Jhawk^A", "Sorry, but that name is already being used."},
      {"Ace@d", "Sorry, but @ is a Voidrake code. It can not be used in your name."},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.typed);
    ASSERT_TRUE(s.expect(kAliasQuestion));
    s.type_line(attempt.typed);
    if (std::string_view(attempt.typed).find('@') == std::string_view::npos) {
      ASSERT_TRUE(s.expect("is what you want? (y/n)=> "));
      s.type("Y");
    }
    ASSERT_TRUE(s.expect(attempt.answer));
  }
  // A declined alias is asked for again, too.
  ASSERT_TRUE(s.expect(kAliasQuestion));
  s.type_line("Nova");
  ASSERT_TRUE(s.expect(is_what_you_want("Nova")));
  s.type("N");
  ASSERT_TRUE(s.expect(kAliasQuestion));
  s.type_line("Nova");
  ASSERT_TRUE(s.expect(is_what_you_want("Nova")));
  s.type("Y");
  ASSERT_TRUE(s.expect("(Pick your ship Nova)=>"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("already being used")));
  s.type("Q");
  ASSERT_TRUE(s.expect(kGenderQuestion));
  s.type("M");
  ASSERT_TRUE(s.expect(zap_a_key("Nova")));
  s.type(" ");
  ASSERT_TRUE(quit_from_main_menu(s, "Nova"));
  EXPECT_EQ(s.wait_exit(), 0);

  // No free slot: the new pilot is appended as slot 2 and the header counts it.
  const std::string players = game.read_file("players.dat");
  ASSERT_EQ(players.size(), 3u * 148u);
  EXPECT_EQ(le16(players, 112), 2) << "pilot_count";
  EXPECT_EQ(players.substr(148, 148), veteran_bytes) << "the other pilot is untouched";
  const auto pilot = game.read_pilot(2);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->alias, "Nova");
  EXPECT_EQ(pilot->gender, 0);
  EXPECT_EQ(pilot->ship_type, kQuadGun);
  // A Quad-Gun's level-1 gains (10 shields, 7 strength, 6 accuracy, 3
  // evasiveness, 5 integrity, torpedoes 3 + 1) with the Laser and Shield Level 1.
  EXPECT_EQ(pilot->shields_max, 11);
  EXPECT_EQ(pilot->shields_left, 11);
  EXPECT_EQ(pilot->weapon_strength, 8);
  EXPECT_EQ(pilot->accuracy, 6);
  EXPECT_EQ(pilot->evasiveness, 3);
  EXPECT_EQ(pilot->shield_integrity, 5);
  EXPECT_EQ(pilot->torpedo_max, 4);
  EXPECT_EQ(pilot->torpedos_left, 4);
}

TEST_F(GameSessionTest, MainMenuShowsTopGunsAndInstructionsAndAsksBeforeQuitting) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  ASSERT_TRUE(game.write_pilot(1, jane_as_ace()));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(on_today("Ace")));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));

  s.type("T");  // the reset's topguns.dat: its title and rule
  ASSERT_TRUE(s.expect("Top Guns\n~~~~~~~~~~~~~~"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));

  s.type("I");  // the shipped instructions, stopped at the first screen
  ASSERT_TRUE(s.expect("VOIDRAKE - HOW TO PLAY"));
  ASSERT_TRUE(s.expect("<S>top, <N>onstop or <ENTER> for more? "));
  EXPECT_THAT(s.passed(), Not(HasSubstr("YOUR DAY")));
  s.type("S");
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  EXPECT_THAT(s.passed(), Not(HasSubstr("YOUR DAY")));
  s.type(" ");
  ASSERT_TRUE(s.expect("Voidrake - Main Menu"));
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));

  s.type("Q");
  ASSERT_TRUE(s.expect(kQuitQuestion));
  s.type("N");
  ASSERT_TRUE(s.expect("No"));
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Thanks")));
  s.type("?");
  ASSERT_TRUE(s.expect("Voidrake - Main Menu"));
  ASSERT_TRUE(quit_from_main_menu(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);
}

constexpr const char* kNewsHeader =
    "                                      ^KNEWS\r\n"
    "^J+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+";

TEST_F(GameSessionTest, EjectedPilotIsSentAwayTheSameDay) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  PlayerRecord ace = jane_as_ace();
  ace.status = kStatusEjected;
  ace.days_absent = 0;
  ace.shields_left = 0;
  ASSERT_TRUE(game.write_pilot(1, ace));
  const std::string news_before = game.read_file("today.dat");

  Session s;
  ASSERT_TRUE(start_local_game(s, game, "2026-12-22 18:30:00"));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(
      s.expect("You have been on today Ace.\n"
               "Sorry Ace.  You have already been defeated today.\n"
               "You will have to wait until tomorrow to play again."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(thanks_for_playing("Ace")));
  EXPECT_THAT(s.passed(), Not(HasSubstr("Main Menu")));
  ASSERT_TRUE(s.expect(kShippedFarewell));
  EXPECT_EQ(s.wait_exit(), 0);

  EXPECT_EQ(game.read_file("today.dat"), news_before);
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->status, kStatusEjected);
  EXPECT_EQ(pilot->shields_left, 0);
  EXPECT_FALSE(pilot->on_line);
}

struct RescueCase {
  const char* name;
  RecordDate last_maintenance;  // as vrcfg.dat holds it before the start
  int16_t days_absent;          // as players.dat holds it before the start
  bool maintenance_runs;
};

TEST_F(GameSessionTest, EjectedPilotIsRescuedOnALaterDay) {
  const std::vector<RescueCase> cases = {
      {"the day's maintenance already ran", {2026, 12, 23}, 1, false},
      {"this start runs the day's maintenance", {2026, 12, 22}, 0, true},
  };
  for (const RescueCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game;
    ASSERT_TRUE(make_game(game, {}, c.last_maintenance));
    PlayerRecord ace = jane_as_ace();
    ace.status = kStatusEjected;
    ace.days_absent = c.days_absent;
    ASSERT_TRUE(game.write_pilot(1, ace));
    const std::string news_before = game.read_file("today.dat");

    Session s;
    ASSERT_TRUE(start_local_game(s, game, "2026-12-23 09:05:07"));
    ASSERT_TRUE(log_on_locally(s, "Jane Pilot", c.maintenance_runs ? 1 : 0));
    ASSERT_TRUE(s.expect("You have not been on in 1 days Ace."));
    EXPECT_THAT(s.passed(), Not(HasSubstr("already been defeated")));
    ASSERT_TRUE(s.expect(zap_a_key("Ace")));
    s.type(" ");
    ASSERT_TRUE(quit_from_main_menu(s, "Ace"));
    EXPECT_EQ(s.wait_exit(), 0);

    // Plain numbers in the time, no leading zeros.
    const std::string entries =
        "\r\n\r\n^KAce ^Jhas been rescued from space and spent some time in a \r\n"
        "rejuvenation tank."
        "\r\n\r\n^KAce ^Jleft the barracks at ^P9:5:7.";
    if (c.maintenance_runs) {
      // Yesterday's news moved on, and one day of absence is short of the
      // three after which the maintenance itself would have rescued the pilot.
      EXPECT_EQ(game.read_file("yestrday.dat"), news_before);
      EXPECT_EQ(game.read_file("today.dat"), kNewsHeader + entries);
    } else {
      EXPECT_EQ(game.read_file("today.dat"), news_before + entries);
    }
    const auto pilot = game.read_pilot(1);
    ASSERT_TRUE(pilot.has_value());
    EXPECT_EQ(pilot->status, kStatusReady);
    EXPECT_EQ(pilot->days_absent, 0);
    EXPECT_FALSE(pilot->on_line);
    EXPECT_EQ(pilot->last_on, (RecordDate{2026, 12, 23}));
  }
}

}  // namespace

TEST_F(GameSessionTest, RebelCampShowsStatsAndNewsAndQuits) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  ASSERT_TRUE(game.write_pilot(1, jane_as_ace()));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect(kMainMenu));
  // Every key goes to the prompt that reads it: a menu prompt throws away
  // keys typed ahead of it, so a key sent on the menu line alone could be
  // lost on a busy machine.
  ASSERT_TRUE(expect_prompt(s, "Ace"));

  s.type(session::keys::kEnter);  // Enter leads to the camp, like E
  ASSERT_TRUE(s.expect("The Rebel Camp"));
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));

  s.type("V");
  ASSERT_TRUE(s.expect("Stats For Ace\n+=+"));
  ASSERT_TRUE(s.expect("            Level: 1 " + std::string(30, ' ') + "Shields: 9/9\n"));
  ASSERT_TRUE(s.expect("  Credits on Hand: 500"));
  ASSERT_TRUE(s.expect("     Fighter Type: Dual-Gun "));
  ASSERT_TRUE(s.expect("           Weapon: Laser"));
  ASSERT_TRUE(s.expect("           Shield: Shield Level 1"));
  ASSERT_TRUE(s.expect("     Space Fights: 25 " + std::string(23, ' ') + "Player Fights: 3\n"));
  ASSERT_TRUE(s.expect("         Crystals: 0"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(s.expect("The Rebel Camp"));
  ASSERT_TRUE(expect_prompt(s, "Ace"));

  s.type("D");
  ASSERT_TRUE(at_menu(s, kNewsMenu, "Ace"));
  s.type("T");
  ASSERT_TRUE(s.expect("NEWS\n+=+=+"));
  ASSERT_TRUE(s.expect("The Rebel Federation is now taking applications for new pilots"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kNewsMenu, "Ace"));
  s.type("A");
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kRebelCamp, "Ace"));

  s.type("Q");
  ASSERT_TRUE(s.expect(kQuitQuestion));
  s.type("N");
  ASSERT_TRUE(s.expect(kRebelCamp));
  EXPECT_THAT(s.passed(), Not(HasSubstr("The Rebel Camp")));
  ASSERT_TRUE(expect_prompt(s, "Ace"));
  s.type("Q");
  ASSERT_TRUE(s.expect(kQuitQuestion));
  s.type("Y");
  ASSERT_TRUE(s.expect(thanks_for_playing("Ace")));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_FALSE(game.read_pilot(1)->on_line);
}

namespace {

// A Game Reset while the caller plays: the next save finds the slot no longer
// holds the pilot and ends the visit instead of writing the old pilot back
// into the new game.
TEST_F(GameSessionTest, ResetWhilePlayingEndsTheVisitAndWritesNothing) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  const std::string reset_roster = game.read_file("players.dat");
  ASSERT_TRUE(game.write_pilot(1, jane_as_ace()));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kMainMenu, "Ace"));
  ASSERT_TRUE(game.write_file("players.dat", reset_roster));
  s.type("?");
  ASSERT_TRUE(
      s.expect("Your pilot is no longer in its place on the pilot roster: the game was reset,\n"
               "or the SYSOP moved or deleted it. Nothing was saved."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  // Each sentence part on a row of its own: the first fills no more than the
  // 80 columns, so nothing wraps on the caller's screen.
  const std::string shown = s.screen().text();
  EXPECT_THAT(shown, HasSubstr("\nYour pilot is no longer in its place on the pilot roster: the "
                               "game was reset,\nor the SYSOP moved or deleted it. Nothing was "
                               "saved.\n"));
  s.type(" ");
  ASSERT_TRUE(s.expect(kShippedFarewell));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), reset_roster);
}

// The same caller enlisting on two nodes at once: the node that claims second
// finds the caller's pilot already on the roster and enlists no second one.
TEST_F(GameSessionTest, OneCallerEnlistingOnTwoNodesGetsOnePilot) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  Session s;
  ASSERT_TRUE(start_local_game(s, game));
  ASSERT_TRUE(log_on_locally(s, "Jane Pilot"));
  ASSERT_TRUE(s.expect(kBecomeAPilot));
  s.type("Y");
  ASSERT_TRUE(s.expect(kAliasQuestion));
  // Meanwhile the other node has enlisted her as Bolt.
  PlayerRecord bolt = jane_as_ace();
  bolt.alias = "Bolt";
  ASSERT_TRUE(game.write_pilot(1, bolt));
  const std::string roster = game.read_file("players.dat");
  s.type_line("Ace");
  ASSERT_TRUE(s.expect(is_what_you_want("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("(Pick your ship Ace)=>"));
  s.type("D");
  ASSERT_TRUE(s.expect(kGenderQuestion));
  s.type("F");
  ASSERT_TRUE(
      s.expect("A pilot of yours was enlisted on another node at this very moment.\nCall again "
               "to fly it."));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  ASSERT_TRUE(s.expect(kShippedFarewell));
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game.read_file("players.dat"), roster);
}

// A header that counts fewer slots than hold pilots is damaged: enlisting
// would go over the uncounted pilot, so the game does not start.
TEST_F(GameSessionTest, PilotBeyondTheHeadersCountRefusesTheStart) {
  GameDirectory game;
  ASSERT_TRUE(make_game(game));
  PlayerRecord bob = jane_as_ace();
  bob.bbs_name = "Bob Caller";
  bob.alias = "Bob";
  ASSERT_TRUE(game.write_pilot(2, bob));  // the header still counts one slot
  refused_start(game,
                "The file players.dat is damaged (it counts fewer pilots than it holds).\nPlease "
                "tell your SYSOP.");
}

}  // namespace
