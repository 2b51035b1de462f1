// Input that nobody meant to give the game, through the real program: text
// files full of binary garbage, lines far longer than any buffer, files cut
// short; numbers far out of range at the number prompts; floods of keys. The
// game must neither crash nor hang, must not wrap a value around, must keep
// its memory bounded, and must let the caller go on and leave as usual.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "records/record_codec.h"
#include "tests/drop_file_builders.h"
#include "tests/game_fixtures.h"
#include "tests/loopback_caller.h"

namespace {

using session::GameDirectory;
using session::kBank;
using session::kBarracks;
using session::kDealerCounter;
using session::kElsewhere;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kNamePrompt;
using session::kNewsMenu;
using session::kPressAKey;
using session::kQuitQuestion;
using session::kRebelCamp;
using session::kScottysMaintenance;
using session::kYesNo;
using session::kZapAKey;
using session::on_today;
using session::post_in_the_news;
using session::prompt;
using session::Session;
using session::thanks_for_playing;

// Waits until `target` shows, answering on the way every pause and question
// a damaged file may bring up: pagers are stopped, keys zapped, questions
// answered No. False when the target does not come (or the program ends).
// One key per pause: the game's pager asks "Press A Key Ace. S=stop =>",
// which holds the title's "Press A Key" too, and may arrive in two reads of
// the terminal; so the title's pause is not answered here (log_on passes it)
// and the pager is known by its end alone.
bool reach(Session& s, std::string_view target) {
  static const std::vector<std::pair<std::string, std::string>> answers = {
      {". S=stop =>", "S"},
      {"<S>top, <N>onstop or <ENTER> for more? ", "S"},
      {kZapAKey, " "},
      {kYesNo, "N"},
  };
  const auto give_up =
      std::chrono::steady_clock::now() + session::scaled_timeout(session::Milliseconds(30000));
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string unread = s.unread();
    const size_t at = unread.find(target);
    size_t first = std::string::npos;
    const std::pair<std::string, std::string>* answer = nullptr;
    for (const auto& each : answers) {
      const size_t found = unread.find(each.first);
      if (found < first) {
        first = found;
        answer = &each;
      }
    }
    if (at != std::string::npos && at <= first) {
      return s.expect(target);
    }
    if (answer != nullptr) {
      if (!s.expect(answer->first)) {
        return false;
      }
      s.type(answer->second);
      continue;
    }
    if (!s.running()) {
      break;
    }
    s.settle(session::Milliseconds(20));
  }
  ADD_FAILURE() << "never reached \"" << target << "\"\n" << s.describe();
  return false;
}

// After a flood the game is still taking its keys one prompt after another,
// and a prompt throws away keys typed ahead of it: `key` again until `text`
// comes.
bool type_until_shown(session::Conversation& c, std::string_view key, std::string_view text) {
  for (int i = 0; i < 120 && c.unread().find(text) == std::string::npos; ++i) {
    c.type(key);
    for (int j = 0; j < 20 && c.unread().find(text) == std::string::npos; ++j) {
      c.settle(session::Milliseconds(50));
    }
  }
  return c.expect(text);
}

// A menu key at a prompt, then the heading the place prints before its own
// prompt.
bool visit(Session& s, std::string_view key, std::string_view heading) {
  s.type(key);
  return reach(s, heading) && s.expect(prompt("Ace"));
}

enum class Damage { binary, long_line, cut_short, empty };

// The bytes a damaged file holds. Binary garbage has every byte but Ctrl-Z
// (which ends a text file) up to its last kilobyte, escape sequences, NULs,
// the game's own codes and lone CRs included.
std::string damaged(Damage damage, const std::string& original) {
  switch (damage) {
    case Damage::binary: {
      std::mt19937 random(7);
      std::string bytes;
      for (int i = 0; i < 20000; ++i) {
        char c = static_cast<char>(random() & 0xFF);
        bytes.push_back(c == '\x1a' ? '\x1b' : c);
      }
      bytes += "\x1b[2J\x1b]0;title\x07^@^^@@d@f\r\r\n\x1a";
      bytes += std::string(1000, '\x01');
      return bytes;
    }
    case Damage::long_line: {
      std::string line;
      while (line.size() < 300000) {
        line += "very long line ^A^P@d@";
      }
      return line;
    }
    case Damage::cut_short:
      return original.substr(0, std::min<size_t>(original.size(), 37));
    case Damage::empty:
      return "";
  }
  return "";
}

const char* damage_name(Damage damage) {
  switch (damage) {
    case Damage::binary:
      return "Binary";
    case Damage::long_line:
      return "LongLine";
    case Damage::cut_short:
      return "CutShort";
    case Damage::empty:
      return "Empty";
  }
  return "";
}

class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session::make_game(game_, {session::jane_as_ace()})); }
  // The local logon of Jane (Ace) up to the main menu's prompt.
  bool log_on(Session& s) {
    if (!session::start_local_game(s, game_) || !s.expect(kNamePrompt)) {
      return false;
    }
    s.type_line("Jane Pilot");
    return session::pass_title(s) && reach(s, kMainMenu) && s.expect(prompt("Ace"));
  }
  // From a menu prompt of the barracks: sign off.
  bool sign_off(Session& s) {
    s.type("S");
    if (!s.expect(kQuitQuestion)) {
      return false;
    }
    s.type("Y");
    return s.expect(thanks_for_playing("Ace")) && s.wait_exit() == 0;
  }
  GameDirectory game_;
};

class DamagedFilesTest : public HostileInputTest, public ::testing::WithParamInterface<Damage> {};

// Every text file a visit reads is damaged the same way; the visit goes
// through every place that reads one, and leaves as usual.
TEST_P(DamagedFilesTest, AVisitThroughEveryPlaceThatReadsTheDamagedFilesEndsAsUsual) {
  const std::vector<std::string> files = {
      "menu.dat",    "taunt.dat", "today.dat", "yestrday.dat", "cboard.dat",  "bartalk.dat",
      "topguns.dat", "else.dat",  "games.dat", "space.dat",    "instruct.doc"};
  for (const std::string& file : files) {
    ASSERT_TRUE(game_.write_file(file, damaged(GetParam(), game_.read_file(file)))) << file;
  }
  // Mail that begins as a block and goes on as garbage.
  ASSERT_TRUE(game_.write_file("mail.1", "\r\n*BEGIN\r\n2\r\n" + damaged(GetParam(), "")));
  const PlayerRecord before = *game_.read_pilot(1);

  Session s;
  ASSERT_TRUE(log_on(s));
  ASSERT_TRUE(visit(s, "T", kMainMenu));
  ASSERT_TRUE(visit(s, "I", kMainMenu));
  ASSERT_TRUE(visit(s, "E", kRebelCamp));
  ASSERT_TRUE(visit(s, "D", kNewsMenu));
  ASSERT_TRUE(visit(s, "T", kNewsMenu));
  ASSERT_TRUE(visit(s, "Y", kNewsMenu));
  ASSERT_TRUE(visit(s, "A", kRebelCamp));
  ASSERT_TRUE(visit(s, "L", kLarrysBar));
  ASSERT_TRUE(visit(s, "J", kLarrysBar));
  ASSERT_TRUE(visit(s, "G", kGameRoom));
  ASSERT_TRUE(visit(s, "Q", kLarrysBar));
  ASSERT_TRUE(visit(s, "L", kRebelCamp));
  ASSERT_TRUE(visit(s, "E", kElsewhere));
  ASSERT_TRUE(visit(s, "Q", kRebelCamp));
  ASSERT_TRUE(visit(s, "R", kBarracks));
  ASSERT_TRUE(visit(s, "E", kBarracks));
  ASSERT_TRUE(visit(s, "D", kNewsMenu));
  ASSERT_TRUE(visit(s, "A", kBarracks));
  ASSERT_TRUE(sign_off(s));

  // The pilot is as before, but off line again.
  PlayerRecord after = *game_.read_pilot(1);
  EXPECT_FALSE(after.on_line);
  after.on_line = before.on_line;
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFilesTest,
                         ::testing::Values(Damage::binary, Damage::long_line, Damage::cut_short,
                                           Damage::empty),
                         [](const auto& info) { return std::string(damage_name(info.param)); });

// The peak memory of a running program, in kilobytes; 0 when unknown. Under
// the faketime wrapper the program is the wrapper's child.
long peak_kilobytes(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = 0;
  if (children >> child && child > 0) {
    pid = child;
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::atol(line.c_str() + 6);
    }
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Numbers far out of range at the bank's amount prompts: each is refused,
// or read as the digits that fit and held within 32 bits, never wrapped into
// another amount; the two balances always add up to what they were.
TEST_F(HostileInputTest, NumbersOutOfRangeAtTheBankAreRefusedOrHeldNeverWrapped) {
  struct Case {
    const char* key;  // 1 deposit (9 digits), 2 withdraw (10 digits)
    const char* typed;
    const char* said;
  };
  const Case cases[] = {
      {"1", "-5", "Get a life!"},
      {"1", "9999999999", "You do not have enough credits."},
      {"1", "-9999999999", "Get a life!"},
      {"1", "4294967296", "You do not have enough credits."},
      {"1", "-2147483648", "Get a life!"},
      {"1", "abc", "You have deposited 0 credits into your account."},
      {"1", "+7", "You have deposited 7 credits into your account."},
      {"1", "  12xyz", "You have deposited 12 credits into your account."},
      {"2", "99999999999", "You do not have enough credits."},
      {"2", "4294967297", "You do not have enough credits."},
      {"2", "-2147483649", "Get a life!"},
      {"2", "", "You have withdrawn 0 credits from your account."},
  };
  PlayerRecord jane = session::jane_as_ace();
  jane.credits_on_hand = 500;
  jane.credits_in_bank = 300;
  ASSERT_TRUE(game_.write_pilot(1, jane));
  Session s;
  ASSERT_TRUE(log_on(s));
  ASSERT_TRUE(visit(s, "E", kRebelCamp));
  ASSERT_TRUE(visit(s, "F", kBank));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s.type(c.key);
    ASSERT_TRUE(s.expect("=> "));
    s.type_line(c.typed);
    ASSERT_TRUE(s.expect(c.said));
    ASSERT_TRUE(s.expect(kBank));
    ASSERT_TRUE(s.expect(prompt("Ace")));
  }
  ASSERT_TRUE(visit(s, "L", kRebelCamp));
  ASSERT_TRUE(visit(s, "R", kBarracks));
  ASSERT_TRUE(sign_off(s));
  const PlayerRecord after = *game_.read_pilot(1);
  EXPECT_EQ(after.credits_on_hand, 500 - 19);
  EXPECT_EQ(after.credits_in_bank, 300 + 19);
}

// A flood of keys that are no menu key at the camp's prompt, and a line far
// longer than the room at the news: the prompt still answers, the entry
// holds at most 75 characters, and the memory stays small.
TEST_F(HostileInputTest, FloodsAtAPromptAndAtALineLeaveTheGameAnsweringInBoundedMemory) {
  const std::string news = game_.read_file("today.dat");
  Session s;
  ASSERT_TRUE(log_on(s));
  ASSERT_TRUE(visit(s, "E", kRebelCamp));
  // Control bytes (no Enter, no escape: on the local console those are the
  // sysop's keys), punctuation and bytes above 127, but no menu key.
  std::string junk;
  for (int i = 0; i < 200000; ++i) {
    const unsigned char c = static_cast<unsigned char>((i * 37 + i / 251) & 0xFF);
    const bool key = std::isalnum(c) || c == '\r' || c == '\n' || c == '?' || c == 0x1b;
    junk.push_back(static_cast<char>(key ? '#' : c));
  }
  for (size_t at = 0; at < junk.size(); at += 4096) {
    s.type(junk.substr(at, 4096));
    s.settle(session::Milliseconds(1));
  }
  ASSERT_TRUE(type_until_shown(s, "R", kBarracks));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("U");
  ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  for (int i = 0; i < 50; ++i) {
    s.type(std::string(2000, 'w'));
    s.settle(session::Milliseconds(1));
  }
  s.type("\r");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect(kBarracks));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  if (!kSanitized) {
    const long peak = peak_kilobytes(s.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << "kilobytes at the peak";
  }
  ASSERT_TRUE(sign_off(s));
  const std::string added = game_.read_file("today.dat").substr(news.size());
  EXPECT_EQ(added, "\r\n\r\n^KAce ^Kleft this universal message:\r\n^P" + std::string(75, 'w'));
}

// The side game handed absurd values: a slot given as a ten-digit number is
// never wrapped round into some pilot's slot, and time, speeds and ports
// out of any range neither end the call at once nor run it forever.
TEST_F(HostileInputTest, TheSideGameHandedAbsurdNumbersRefusesOrPlaysSanely) {
  struct Case {
    std::vector<std::string> lines;  // the ten values
    const char* shown;
  };
  const auto lines = [](std::string slot, std::string speed, std::string minutes,
                        std::string port) {
    return std::vector<std::string>{
        slot, "Jane Pilot", "Ace", "Voidrake Local BBS", "Sysop", speed, "0", minutes, "0", port};
  };
  // No roster has such a slot: a matter for the sysop, not one to try again.
  constexpr const char* kNoRecord =
      "The pilot in DROPFILE.DAT is not the one in PLAYERS.DAT.\nPlease tell your sysop.";
  const Case cases[] = {
      {lines("-1", "0", "60", "0"), kNoRecord},
      {lines("0", "0", "60", "0"), kNoRecord},
      {lines("4294967297", "0", "60", "0"), kNoRecord},  // 2^32 + 1
      {lines("99999999999999999999", "0", "60", "0"), kNoRecord},
      {lines("1", "-99999999999", "99999999999", "0"), "(P,Q)=>"},
      {lines("1", "0", "-5", "0"), "(P,Q)=>"},
      {lines("1", "0", "60", "99999999999"), "(P,Q)=>"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.lines) {
      text += (text.empty() ? "" : "\r\n") + line;
    }
    SCOPED_TRACE(text);
    ASSERT_TRUE(game_.write_file("dropfile.dat", text));
    const std::string players = game_.read_file("players.dat");
    Session s;
    session::SessionOptions options;
    options.faketime = session::kMonday;
    ASSERT_TRUE(s.start(game_.path(), {session::oddsnap_path(), "door.cfg", "LOCAL"}, options));
    ASSERT_TRUE(s.expect(c.shown));
    if (std::string_view(c.shown) == "(P,Q)=>") {
      s.type("Q");
      EXPECT_EQ(s.wait_exit(), 0);
    } else {
      ASSERT_TRUE(s.expect(kZapAKey));
      s.type(" ");
      EXPECT_EQ(s.wait_exit(), 1);
    }
    EXPECT_EQ(game_.read_file("players.dat"), players);
  }
}

// A caller's telnet client sending garbage: stray and broken telnet
// commands, a subnegotiation that runs on for 100 kB, escape sequences and
// bytes of every value, between the keys of a visit. The door keeps
// answering, in bounded memory, and nothing of it comes back to the line as
// a control sequence of the caller's making.
TEST_F(HostileInputTest, TelnetGarbageOnTheSocketLeavesTheCallGoingInBoundedMemory) {
  session::LoopbackCaller line;
  ASSERT_TRUE(line.open());
  line.speak_telnet(true);
  ASSERT_TRUE(game_.make_directory("node1"));
  ASSERT_TRUE(game_.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  ASSERT_TRUE(game_.write_file("node1/DOOR32.SYS", session::door32_sys({.comm_type = 2,
                                                                        .handle = line.door_side(),
                                                                        .name = "Jane Pilot",
                                                                        .minutes = 45,
                                                                        .emulation = 1,
                                                                        .node = 1})));
  session::SessionOptions options;
  options.faketime = session::kMonday;
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::voidrake_path(), "door.cfg"}, options));
  line.handed_over();

  std::string garbage = "\xFF\xFF\xFF\xFB\xFF\xFD\x18\xFF\xFA\x18";  // a broken and an open command
  std::mt19937 random(11);
  while (garbage.size() < 100000) {
    const char c = static_cast<char>(random() & 0xFF);
    garbage.push_back(c == '\xFF' ? '\xFE' : c);  // the subnegotiation stays open
  }
  garbage += "\xFF\xF0";                                      // and ends
  garbage += "\xFF\xFB\x00\xFF\xFE\xFF\xFF\xFD\x01\xFF\xFC";  // more stray commands
  std::string junk;  // no key a prompt takes, then escape sequences
  for (int i = 0; i < 2000; ++i) {
    junk += "\x1b[6n\x1b]0;x\x07\x1b[99999999999999999999A\x1b[?1049h\x9b\x01\x02";
  }
  const auto flood = [&]() {
    for (const std::string& piece : {garbage, junk}) {
      for (size_t at = 0; at < piece.size(); at += 4096) {
        line.type(piece.substr(at, 4096));
        line.settle(session::Milliseconds(1));
      }
    }
  };

  ASSERT_TRUE(line.expect(kZapAKey));
  flood();
  line.type(" ");
  ASSERT_TRUE(line.expect(kPressAKey));
  line.type(" ");
  ASSERT_TRUE(line.expect(on_today("Ace")));
  ASSERT_TRUE(line.expect(kZapAKey));
  line.type(" ");
  ASSERT_TRUE(session::at_menu(line, kMainMenu, "Ace", 45));
  flood();
  if (!kSanitized) {
    const long peak = peak_kilobytes(s.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << "kilobytes at the peak";
  }
  ASSERT_TRUE(type_until_shown(line, "Q", kQuitQuestion));
  line.type("Y");
  ASSERT_TRUE(line.expect("Returning to Starport BBS..."));
  EXPECT_EQ(s.wait_exit(), 0);
  // What went back to the caller: the game's own colours and screen
  // clearing, never a report request, title or screen switch typed at it.
  for (const char* sequence : {"\x1b[6n", "\x1b]0;", "\x1b[?1049h", "\x1b[99999"}) {
    EXPECT_EQ(line.raw_output().find(sequence), std::string::npos) << sequence + 1;
  }
}

// A weapons.dat that another tool wrote with a negative cost: the dealer
// names the record and the field, neither lists nor sells it (a buyer
// would be paid for taking it), and the pilot leaves with what he had.
TEST_F(HostileInputTest, AWeaponOutsideTheEditorsRangesIsRefusedAtTheDealerAndPaysNothing) {
  PlayerRecord jane = session::jane_as_ace();
  jane.weapon = 0;
  jane.weapon_name = "none";
  ASSERT_TRUE(game_.write_pilot(1, jane));
  std::string weapons = game_.read_file("weapons.dat");
  const WeaponBytes damaged_weapon = encode_weapon({"Ion Blaster", 5, 2, -5});
  weapons.replace(3 * kWeaponRecordSize, kWeaponRecordSize,
                  std::string(damaged_weapon.begin(), damaged_weapon.end()));
  ASSERT_TRUE(game_.write_file("weapons.dat", weapons));
  const std::string refusal =
      "The Cost in Credits of weapon 3 in weapons.dat is -5, outside its range of 0 to "
      "2000000000.\nPlease tell your SYSOP.\n";

  Session s;
  ASSERT_TRUE(log_on(s));
  ASSERT_TRUE(visit(s, "E", kRebelCamp));
  ASSERT_TRUE(visit(s, "S", kScottysMaintenance));
  s.type("W");
  ASSERT_TRUE(s.expect(kDealerCounter));
  s.type("B");
  // The list stops at the damaged record.
  ASSERT_TRUE(
      s.expect("    1. Laser                          100 credits\n"
               "    2. Canons                         500 credits\n\n" +
               refusal));
  ASSERT_TRUE(s.expect("Which one do ya want?\n"));
  EXPECT_EQ(s.passed().find("Ion Blaster"), std::string::npos);
  s.type_line("3");
  ASSERT_TRUE(s.expect(refusal));
  ASSERT_TRUE(s.expect(kDealerCounter));
  EXPECT_EQ(s.passed().find("Deal?"), std::string::npos);
  s.type("Q");
  ASSERT_TRUE(s.expect(kScottysMaintenance));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(visit(s, "L", kRebelCamp));
  ASSERT_TRUE(visit(s, "R", kBarracks));
  ASSERT_TRUE(sign_off(s));

  PlayerRecord after = *game_.read_pilot(1);
  EXPECT_EQ(after.credits_on_hand, 500);
  EXPECT_EQ(after.weapon, 0);
  after.on_line = jane.on_line;
  EXPECT_EQ(after, jane);
  EXPECT_EQ(game_.read_file("weapons.dat"), weapons);
}

// The same weapon in the editor: shown as it stands, with the reason the
// game refuses it, and mended there.
TEST_F(HostileInputTest, AWeaponOutsideTheEditorsRangesIsShownAndMendedInTheEditor) {
  std::string weapons = game_.read_file("weapons.dat");
  const WeaponBytes damaged_weapon = encode_weapon({"Ion Blaster", 5, 2, -5});
  weapons.replace(3 * kWeaponRecordSize, kWeaponRecordSize,
                  std::string(damaged_weapon.begin(), damaged_weapon.end()));
  ASSERT_TRUE(game_.write_file("weapons.dat", weapons));
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::vredit_path()}));
  ASSERT_TRUE(s.expect_screen("(C,G,P,E,W,S,Q)=>"));
  s.type("W");
  ASSERT_TRUE(s.expect_screen("Weapon's Name    :"));
  s.type("M");
  ASSERT_TRUE(s.expect_screen("Enter weapon number to move to."));
  s.type_line("3");
  ASSERT_TRUE(s.expect_screen(" 2. Cost in Credits  : -5"));
  ASSERT_TRUE(s.expect_screen(
      "Cost in Credits -5 is outside 0 to 2000000000; the game refuses this weapon."));
  s.type("E");
  ASSERT_TRUE(s.expect_screen("Enter your choice to edit (1 - 4)."));
  s.type_line("2");
  ASSERT_TRUE(s.expect_screen("Enter the cost of the weapon in credits"));
  s.type_line("700");
  ASSERT_TRUE(s.expect_screen(" 2. Cost in Credits  : 700"));
  s.type("S");
  s.type("Q");
  ASSERT_TRUE(s.expect_screen("(C,G,P,E,W,S,Q)=>"));
  s.type("Q");
  EXPECT_EQ(s.wait_exit(), 0);
  const std::string mended = game_.read_file("weapons.dat");
  const WeaponBytes expected = encode_weapon({"Ion Blaster", 5, 2, 700});
  EXPECT_EQ(mended.substr(3 * kWeaponRecordSize, kWeaponRecordSize),
            std::string(expected.begin(), expected.end()));
  EXPECT_EQ(mended.substr(0, 3 * kWeaponRecordSize), weapons.substr(0, 3 * kWeaponRecordSize));
  EXPECT_EQ(mended.substr(4 * kWeaponRecordSize), weapons.substr(4 * kWeaponRecordSize));
}

// The sysop's editors on damaged files. Each case names the screen every
// key must bring and the exit the program must end with: an editor that
// cannot read its own configuration says so at start-up and ends with 1,
// never replacing it on a guess; otherwise it shows its menu, every page
// shows the record as it stands or says why it cannot, and Q ends with 0.
// No file is written that nobody told it to save.
TEST_F(HostileInputTest, TheEditorsOnDamagedFilesStartAndEndWithoutWriting) {
  // The editors draw whole screens: a step waits for what the screen shows,
  // not for text in the stream as a session::Step does.
  struct ScreenStep {
    std::string keys;
    std::string screen;  // what the screen must then show
  };
  struct Case {
    std::string program;
    std::string file;
    Damage damage;
    std::vector<ScreenStep> steps;
    int exit_code;
  };
  const std::string vredit_menu = "(C,G,P,E,W,S,Q)=>";
  const std::string oddsetup_menu = "(C,I,U,Q)=>";
  const ScreenStep start_vredit{"", vredit_menu};
  const ScreenStep start_oddsetup{"", oddsetup_menu};
  // A page, shown and left again; never G, which is the reset.
  const std::vector<ScreenStep> vredit_pages = {{"C", "Edit  Save  Quit"},    {"Q", vredit_menu},
                                                {"P", "Edit  Add  Delete"},   {"Q", vredit_menu},
                                                {"E", "Name             :"},  {"Q", vredit_menu},
                                                {"W", "Weapon's Name    :"},  {"Q", vredit_menu},
                                                {"S", "Shield's Name     :"}, {"Q", vredit_menu}};
  auto vredit_visit = [&](std::vector<ScreenStep> pages) {
    pages.insert(pages.begin(), start_vredit);
    pages.push_back({"Q", ""});
    return pages;
  };
  // The pages with one of them replaced by what it says instead.
  auto with_page = [&](char key, std::vector<ScreenStep> instead) {
    std::vector<ScreenStep> pages;
    for (size_t i = 0; i < vredit_pages.size(); i += 2) {
      if (vredit_pages[i].keys[0] == key) {
        pages.insert(pages.end(), instead.begin(), instead.end());
      } else {
        pages.push_back(vredit_pages[i]);
        pages.push_back(vredit_pages[i + 1]);
      }
    }
    return vredit_visit(pages);
  };
  const std::string unreadable_config = "The file vrcfg.dat exists but could not be read";
  const std::string unreadable_side_config = "The file oddcfg.dat exists but could not be read";
  const std::vector<Case> cases = {
      {session::vredit_path(),
       "vrcfg.dat",
       Damage::cut_short,
       {{"", unreadable_config}, {" ", ""}},
       1},
      // Its first 134 bytes are a configuration, if a strange one.
      {session::vredit_path(), "vrcfg.dat", Damage::binary, vredit_visit(vredit_pages), 0},
      {session::vredit_path(), "players.dat", Damage::binary, vredit_visit(vredit_pages), 0},
      {session::vredit_path(), "players.dat", Damage::cut_short,
       with_page('P', {{"P", "players.dat does not hold its header 0."}, {" ", vredit_menu}}), 0},
      {session::vredit_path(), "enemies.dat", Damage::cut_short,
       with_page('E', {{"E", "enemies.dat does not hold enemy 1."}, {" ", vredit_menu}}), 0},
      {session::vredit_path(), "weapons.dat", Damage::binary, vredit_visit(vredit_pages), 0},
      {session::vredit_path(), "shields.dat", Damage::long_line, vredit_visit(vredit_pages), 0},
      {session::oddsetup_path(),
       "oddcfg.dat",
       Damage::cut_short,
       {{"", unreadable_side_config}, {" ", ""}},
       1},
      {session::oddsetup_path(),
       "oddcfg.dat",
       Damage::binary,
       {start_oddsetup, {"C", "Edit  Save  Quit"}, {"Q", oddsetup_menu}, {"Q", ""}},
       0},
      {session::oddsetup_path(),
       "games.dat",
       Damage::binary,
       {start_oddsetup, {"C", "Edit  Save  Quit"}, {"Q", oddsetup_menu}, {"Q", ""}},
       0},
      {session::oddsetup_path(),
       "games.dat",
       Damage::long_line,
       {start_oddsetup, {"C", "Edit  Save  Quit"}, {"Q", oddsetup_menu}, {"Q", ""}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.substr(c.program.rfind('/') + 1) + " with " + c.file + " " +
                 damage_name(c.damage));
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game, {session::jane_as_ace()}));
    ASSERT_TRUE(game.write_file(c.file, damaged(c.damage, game.read_file(c.file))));
    const auto before = game.snapshot();
    Session s;
    ASSERT_TRUE(s.start(game.path(), {c.program}));
    for (const ScreenStep& step : c.steps) {
      SCOPED_TRACE("keys \"" + step.keys + "\"");
      s.type(step.keys);
      if (!step.screen.empty()) {
        ASSERT_TRUE(s.expect_screen(step.screen));
      }
    }
    EXPECT_EQ(s.wait_exit(), c.exit_code);
    for (const auto& [name, bytes] : game.snapshot()) {
      EXPECT_TRUE(before.count(name) == 1 && before.at(name) == bytes) << name << " changed";
    }
  }
}

}  // namespace
