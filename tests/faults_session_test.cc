// The machine failing under the game: a disk that is full, a node killed in
// the middle of its writes, a lock that another process holds too long.
// Whatever happens, no file is left half written, nothing saved before is
// lost, the caller is told where something could not be saved, and the game
// never says it saved what it did not.
//
// A full disk is a file size limit of 0 bytes (RLIMIT_FSIZE, through
// prlimit): every write that would make a file longer fails, as on a full
// disk, while rewriting bytes a file already has still works. Killed
// programs run with libfaketime preloaded directly rather than under the
// faketime wrapper, which leaves its shared memory behind when killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/drop_file_builders.h"
#include "tests/game_fixtures.h"
#include "tests/loopback_caller.h"

namespace {

using session::at_menu;
using session::do_you_mean;
using session::enter;
using session::GameDirectory;
using session::go_to_camp;
using session::kBank;
using session::kBarracks;
using session::kChallengeAPilot;
using session::kElsewhere;
using session::kGameRoom;
using session::kLarrysBar;
using session::kMainMenu;
using session::kNamePrompt;
using session::kNewsMenu;
using session::kPilotNameQuestion;
using session::kRebelCamp;
using session::kYesNo;
using session::kZapAKey;
using session::log_on_again;
using session::on_disk;
using session::pilot;
using session::play;
using session::post_in_the_news;
using session::preloaded_clock;
using session::prompt;
using session::send_a_letter_to;
using session::Session;
using session::SessionOptions;
using session::thanks_for_playing;
using session::without_entries;
using session::zap_a_key;
namespace place = session::place;

// How a write is made impossible.
enum class NoRoom {
  full_disk,  // a small tmpfs filled to the last page: appends and new files fail
  no_writes,  // a file size limit of 0: every write fails
  read_only,  // a tmpfs remounted read-only: no file may be opened for writing
};

// A game directory on a tmpfs of its own (for full_disk), or in the usual
// temporary directory.
class FaultyGame {
 public:
  explicit FaultyGame(NoRoom mode) : mode_(mode) {}
  ~FaultyGame() {
    game_.reset();
    if (!mount_point_.empty()) {
      umount2(mount_point_.c_str(), MNT_DETACH);
      rmdir(mount_point_.c_str());
    }
  }
  // False with a reason when the machine cannot give this fault (it lets
  // no test mount a tmpfs); false without one on a failure. `files` are
  // written into the game before the disk is filled.
  bool make(std::string& why_not, const std::vector<PlayerRecord>& pilots,
            RecordDate maintained = session::kMondayDate,
            const std::map<std::string, std::string>& files = {}) {
    if (mode_ == NoRoom::full_disk || mode_ == NoRoom::read_only) {
      char pattern[] = "/tmp/voidrake-full-XXXXXX";
      if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory in /tmp";
        return false;
      }
      if (mount("voidrake", pattern, "tmpfs", 0, "size=8m") != 0) {
        const int reason = errno;
        rmdir(pattern);
        why_not = "this machine does not let the tests mount a tmpfs: ";
        why_not += reason == EPERM ? "that needs root" : std::strerror(reason);
        return false;
      }
      mount_point_ = pattern;
      const char* old = std::getenv("TMPDIR");
      const std::string saved = old != nullptr ? old : "";
      setenv("TMPDIR", pattern, 1);
      game_.emplace();
      const bool made = session::make_game(*game_, pilots, maintained) && write_files(files);
      old != nullptr ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
      if (!made) {
        return false;
      }
      if (mode_ == NoRoom::read_only) {
        if (mount("voidrake", pattern, "tmpfs", MS_REMOUNT | MS_RDONLY, "size=8m") != 0) {
          why_not = "this machine does not let the tests remount a tmpfs read-only";
          return false;
        }
        return true;
      }
      // Fill what is left, page by page.
      const std::string filler_path = mount_point_ + "/filler";
      const int fd = open(filler_path.c_str(), O_WRONLY | O_CREAT, 0600);
      const std::string page(4096, 'x');
      while (fd >= 0 && write(fd, page.data(), page.size()) > 0) {
      }
      while (fd >= 0 && write(fd, page.data(), 1) > 0) {
      }
      if (fd >= 0) {
        close(fd);
      }
      return true;
    }
    game_.emplace();
    return session::make_game(*game_, pilots, maintained) && write_files(files);
  }
  const GameDirectory& game() const { return *game_; }
  bool start(Session& s) const {
    std::vector<std::string> command = {session::voidrake_path(), "door.cfg", "LOCAL"};
    if (mode_ == NoRoom::no_writes) {
      command.insert(command.begin(), {"prlimit", "--fsize=0:unlimited"});
    }
    return s.start(game_->path(), command, preloaded_clock());
  }

 private:
  bool write_files(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, bytes] : files) {
      if (!game_->write_file(name, bytes)) {
        return false;
      }
    }
    return true;
  }

  NoRoom mode_;
  std::string mount_point_;
  std::optional<GameDirectory> game_;
};

const char* mode_name(NoRoom mode) {
  return mode == NoRoom::full_disk ? "FullDisk" : "NoWrites";
}

class NoRoomTest : public ::testing::TestWithParam<NoRoom> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(session::libfaketime_path().empty())
        << "needs libfaketime (scripts/deps installs it)";
    ASSERT_EQ(access("/usr/bin/prlimit", X_OK), 0) << "needs prlimit (util-linux)";
    std::string why_not;
    if (!game_.make(why_not, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")})) {
      if (!why_not.empty()) {
        GTEST_SKIP() << why_not;
      }
      FAIL() << "no game";
    }
  }
  FaultyGame game_{GetParam()};
};

// A new pilot who cannot be stored is told so and sent away, and the roster
// is as it was. (On a full disk the record may still fit into the last page
// the roster has; then it is stored whole, counted, and greeted.)
TEST_P(NoRoomTest, ANewPilotWhoCannotBeStoredIsToldAndTheRosterKept) {
  const GameDirectory& game = game_.game();
  const std::string roster = game.read_file("players.dat");
  Session s;
  ASSERT_TRUE(game_.start(s));
  ASSERT_TRUE(session::log_on_locally(s, "New Caller"));
  ASSERT_TRUE(session::enlist_up_to_gender(s, {"New Caller", "Newbie", 'D', 'M'}));
  s.type("M");
  constexpr std::string_view kRefused =
      "The file players.dat could not be read or written. Please tell your SYSOP.";
  constexpr std::string_view kGreeted = "You have not been on in 1 days Newbie.";
  const auto give_up =
      std::chrono::steady_clock::now() + session::scaled_timeout(session::kDefaultTimeout);
  while (s.unread().find(kRefused) == std::string::npos &&
         s.unread().find(kGreeted) == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    s.settle(session::Milliseconds(50));
  }
  const bool stored = s.unread().find(kGreeted) != std::string::npos;
  if (GetParam() == NoRoom::no_writes || !stored) {
    ASSERT_TRUE(s.expect(kRefused));
    ASSERT_TRUE(s.expect(kZapAKey));
    s.type(" ");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.output().find(kGreeted), std::string::npos) << "greeted as enlisted";
    EXPECT_EQ(game.read_file("players.dat"), roster);
    return;
  }
  ASSERT_TRUE(session::greet_new_pilot(s, "Newbie"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Newbie"));
  EXPECT_EQ(s.wait_exit(), 0);
  const std::string after = game.read_file("players.dat");
  ASSERT_EQ(after.size(), roster.size() + kPlayerRecordSize);
  EXPECT_EQ(after.substr(kPlayerRecordSize, roster.size() - kPlayerRecordSize),
            roster.substr(kPlayerRecordSize));
  EXPECT_EQ(game.read_pilot(0)->accuracy, 3) << "the header counts the new pilot";
  EXPECT_EQ(game.read_pilot(3)->alias, "Newbie");
}

// News and mail that cannot be written are reported by file name; neither
// file holds any part of them, and what they held stays.
TEST_P(NoRoomTest, NewsAndMailThatCannotBeWrittenAreReportedAndLeaveNoPiece) {
  const GameDirectory& game = game_.game();
  const std::string news = game.read_file("today.dat");
  Session s;
  ASSERT_TRUE(game_.start(s));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(enter(s, place::barracks, "Ace"));
  s.type("U");
  ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  // Longer than a page's slack, so a full disk cannot take it.
  for (int line = 0; line < 60; ++line) {
    s.type_line(std::string(70, 'n'));
    ASSERT_TRUE(s.expect("=>"));
  }
  s.type_line("");
  ASSERT_TRUE(s.expect("The file today.dat could not be read or written. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("W");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect(send_a_letter_to("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("mail that cannot be kept");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect("The file mail.2 could not be read or written. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("S");
  ASSERT_TRUE(s.expect(kYesNo));
  s.type("Y");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.output().find("You have deposited"), std::string::npos);
  EXPECT_EQ(game.read_file("today.dat"), news);
  EXPECT_EQ(game.read_file("mail.2"), "");
}

// The day's maintenance that cannot write down where it is says so and
// ages nobody: no file but its own empty lock file changes, and the day is
// left for a start that can write.
TEST_P(NoRoomTest, TheDaysMaintenanceThatCannotWriteSaysSoAndAgesNobody) {
  std::string why_not;
  FaultyGame game(GetParam());
  ASSERT_TRUE(
      game.make(why_not, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")}, {2026, 12, 21}))
      << why_not;
  const auto before = game.game().snapshot();
  Session s;
  ASSERT_TRUE(game.start(s));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  ASSERT_TRUE(s.expect("The file maint.lck could not be read or written. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(
      "The day's maintenance could not record its date, so no pilot was aged.\nPlease tell your "
      "SYSOP."));
  // It stays on the screen until the caller has read it: the title comes
  // only after this pause.
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  ASSERT_TRUE(s.expect("This game has been running for 0 days."));
  const auto after = game.game().snapshot();
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (name == "maint.lck") {
      EXPECT_EQ(bytes, "");
    } else {
      EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " changed";
    }
  }
  EXPECT_EQ(after.size(), before.size() + (before.count("maint.lck") == 0 ? 1 : 0));
  EXPECT_EQ(game.game().read_config()->last_maintenance, (RecordDate{2026, 12, 21}));
}

// A game directory that may not be written at all (a read-only disk, or
// one the BBS user has no write permission for) could keep nothing of a
// call: the start says so, to the caller and in the sysop's log, and ends
// before anything is played.
TEST(ReadOnlyGameTest, AStartOnAReadOnlyDiskSaysSoAndChangesNothing) {
  ASSERT_FALSE(session::libfaketime_path().empty())
      << "libfaketime is missing (scripts/deps installs it)";
  std::string why_not;
  FaultyGame game(NoRoom::read_only);
  if (!game.make(why_not, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")},
                 {2026, 12, 21})) {
    if (!why_not.empty()) {
      GTEST_SKIP() << why_not << " (root can write a read-only directory that is no mount)";
    }
    FAIL() << "no game";
  }
  const auto before = game.game().snapshot();
  GameDirectory log_place;  // the game directory itself takes no log
  ASSERT_TRUE(log_place.create_empty());
  const std::string log_path = log_place.path() + "/voidrake.log";
  SessionOptions options = preloaded_clock();
  options.environment.push_back("VOIDRAKE_LOG=" + log_path);
  Session s;
  ASSERT_TRUE(
      s.start(game.game().path(), {session::voidrake_path(), "door.cfg", "LOCAL"}, options));
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(
      s.expect("The game directory can not be written (no permission, or a read-only disk),\n"
               "so nothing of this call could be saved. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_EQ(game.game().snapshot(), before);
  const std::string logged = log_place.read_file("voidrake.log");
  EXPECT_NE(logged.find("voidrake node 1: The game directory can not be written (no permission, "
                        "or a read-only disk), so nothing of this call could be saved. Please "
                        "tell your SYSOP.\n"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("voidrake node 1: call end: caller \"Jane Pilot\", 0 min, refused: game "
                        "directory not writable\n"),
            std::string::npos)
      << logged;
}

// A launch whose hand-over file cannot be written says so and runs nothing:
// the program would be handed another caller, or none.
TEST_P(NoRoomTest, ALaunchThatCannotWriteTheHandOverRunsNothing) {
  std::string why_not;
  FaultyGame game(GetParam());
  ASSERT_TRUE(game.make(why_not, {pilot("Jane Pilot", "Ace")}, session::kMondayDate,
                        {{"else.dat", "Tracker\r\ntouch ran\r\n"}}))
      << why_not;
  Session s;
  ASSERT_TRUE(game.start(s));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  s.type("E");
  ASSERT_TRUE(s.expect("(1) Tracker"));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("1");
  ASSERT_TRUE(
      s.expect("The file dropfile.dat could not be read or written. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kElsewhere, "Ace"));
  s.type("Q");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("Q");
  ASSERT_TRUE(s.expect(kYesNo));
  s.type("Y");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_FALSE(game.game().has_file("ran"));
  EXPECT_FALSE(game.game().has_file("dropfile.dat"));
  for (const auto& [name, bytes] : game.game().snapshot()) {
    EXPECT_FALSE(name.starts_with("dropfile.")) << name << " was left";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, NoRoomTest,
                         ::testing::Values(NoRoom::full_disk, NoRoom::no_writes),
                         [](const auto& info) { return std::string(mode_name(info.param)); });

// Jane, at the main menu: a deposit, a transfer of 5 to Bolt, a news entry
// and a letter to Bolt, then sign-off.
session::Script killed_visit() {
  return {
      {"E", {kRebelCamp}},
      {"F", {kBank}},
      {"1", {"How many credits would you like to deposit?\n=> "}},
      {"10\r", {"You have deposited 10 credits into your account."}},
      {"T", {kPilotNameQuestion}},
      {"bo\r", {do_you_mean("Bolt")}},
      {"Y", {"Do you want to transfer credits to Bolt? (y/n)=> "}},
      {"Y", {"How many credits would you like to transfer to Bolt?\n=> "}},
      {"5\r", {"You have deposited 5 credits into Bolt's account."}},
      {"L", {kRebelCamp}},
      {"R", {kBarracks}},
      {"U", {post_in_the_news("Ace")}},
      {"Y", {"=>"}},
      {"killed news\r", {"=>"}},
      {"\r", {kBarracks}},
      {"W", {kPilotNameQuestion}},
      {"bo\r", {do_you_mean("Bolt")}},
      {"Y", {send_a_letter_to("Bolt")}},
      {"Y", {"=>"}},
      {"killed mail\r", {"=>"}},
      {"\r", {kBarracks}},
      {"S", {kYesNo}},
      {"Y", {thanks_for_playing("Ace")}},
  };
}

// What is left of `text` once every whole `entry` is taken out; empty when
// the text is nothing but whole entries.
// CR LF line ends, as the game writes text files.
class KilledNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(session::libfaketime_path().empty())
        << "needs libfaketime (scripts/deps installs it)";
    ASSERT_TRUE(
        session::make_game(game_, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")}));
  }
  GameDirectory game_;
};

// A node is killed (SIGKILL, the whole process group) at a random moment of
// its visit, again and again. After every kill each file holds only whole
// records and whole entries, nothing saved before is gone, and the credits
// of the two pilots never grow: a transfer is lost with the node at worst.
TEST_F(KilledNodeTest, KillingANodeAtRandomMomentsLeavesEveryFileWhole) {
  const std::string news_before = game_.read_file("today.dat");
  const session::Script steps = killed_visit();
  const std::vector<std::string> news_entries = {
      on_disk("\n\n^KAce ^Kleft this universal message:\n^Pkilled news"),
      on_disk("\n\n^KAce ^Jleft the barracks at ^P10:0:0.")};
  const std::vector<std::string> mail_entries = {
      on_disk("\n*BEGIN\n1\n^KAce ^Pleft you this message:\n^Ckilled mail\n*END\n"),
      on_disk("\n\n*BEGIN\n0\n^KAce ^JTransfered ^P5 ^Jcredits to your account.\n*END")};
  std::mt19937 random(20261222);
  int32_t total = 0;
  for (int slot : {1, 2}) {
    total += game_.read_pilot(slot)->credits_on_hand + game_.read_pilot(slot)->credits_in_bank;
  }
  for (int round = 0; round < 40; ++round) {
    const size_t kill_at = std::uniform_int_distribution<size_t>(0, steps.size() - 1)(random);
    const int delay_ms = std::uniform_int_distribution<int>(0, 12)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": killed at step " + std::to_string(kill_at) +
                 " after " + std::to_string(delay_ms) + " ms");
    {
      Session s;
      ASSERT_TRUE(s.start(game_.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                          preloaded_clock()));
      ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
      for (size_t i = 0; i < kill_at; ++i) {
        ASSERT_TRUE(play(s, steps[i]));
      }
      s.type(steps[kill_at].keys);
      s.settle(session::Milliseconds(delay_ms));
      ASSERT_EQ(kill(-s.pid(), SIGKILL), 0);
    }  // reaped here

    const std::string players = game_.read_file("players.dat");
    ASSERT_EQ(players.size(), 3u * kPlayerRecordSize) << "a slot torn or added";
    ASSERT_EQ(game_.read_pilot(0)->accuracy, 2) << "the roster's count";
    const PlayerRecord jane = *game_.read_pilot(1);
    const PlayerRecord bob = *game_.read_pilot(2);
    EXPECT_EQ(jane.bbs_name, "Jane Pilot");
    EXPECT_EQ(jane.alias, "Ace");
    EXPECT_EQ(bob.bbs_name, "Bob Flyer");
    const int32_t now =
        jane.credits_on_hand + jane.credits_in_bank + bob.credits_on_hand + bob.credits_in_bank;
    EXPECT_LE(now, total) << "credits made by a killed transfer";
    EXPECT_GE(now, total - 5) << "more lost than the one transfer under way";
    total = now;
    EXPECT_GE(jane.credits_on_hand, 0);
    EXPECT_GE(jane.credits_in_bank, 0);
    EXPECT_EQ(bob.credits_on_hand, 500);

    const std::string news = game_.read_file("today.dat");
    ASSERT_EQ(news.substr(0, news_before.size()), news_before);
    EXPECT_EQ(without_entries(news.substr(news_before.size()), news_entries), "")
        << "a torn news entry";
    EXPECT_EQ(without_entries(game_.read_file("mail.2"), mail_entries), "") << "a torn letter";
    if (HasFailure()) {
      return;
    }
  }
}

// Another process holds today.dat locked for longer than a node waits: the
// news entry is refused as busy, the file keeps what it held, and the game
// goes on. Once the lock is gone the same entry goes in whole.
TEST_F(KilledNodeTest, ALockHeldTooLongIsReportedAsBusyAndLosesNothing) {
  const std::string news = game_.read_file("today.dat");
  // Close-on-exec, or the game would inherit the lock's descriptor and keep it.
  const int held = open(game_.file_path("today.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

  // A clock that runs ten times as fast: a frozen one would freeze the lock
  // wait, a real one would sit through its five seconds.
  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                      preloaded_clock(session::running_clock("2026-12-22 10:00:00", 10))));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(go_to_camp(s, "Ace"));
  ASSERT_TRUE(enter(s, place::barracks, "Ace"));
  for (bool locked : {true, false}) {
    s.type("U");
    ASSERT_TRUE(s.expect(post_in_the_news("Ace")));
    s.type("Y");
    ASSERT_TRUE(s.expect("=>"));
    s.type_line("held up");
    ASSERT_TRUE(s.expect("=>"));
    s.type_line("");
    if (locked) {
      ASSERT_TRUE(
          s.expect("The file today.dat is busy on another node. Please try again in a moment.",
                   session::Milliseconds(30000)));
      EXPECT_EQ(game_.read_file("today.dat"), news);
      close(held);
    }
    ASSERT_TRUE(s.expect(kBarracks));
    ASSERT_TRUE(s.expect("Pick one Ace =>"));
  }
  s.type("S");
  ASSERT_TRUE(s.expect(kYesNo));
  s.type("Y");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(game_.read_file("today.dat").substr(0, news.size()), news);
  EXPECT_NE(game_.read_file("today.dat")
                .find(on_disk("\n\n^KAce ^Kleft this universal message:\n^Pheld up")),
            std::string::npos);
}

// Another process holds the opponent's record locked when a challenge is
// decided: the caller is told it is busy, and the fight moves nothing. No
// spoils, no notice, no news, and the caller's record as before the fight
// but for the fight he used: it began to count at the first exchange.
TEST_F(KilledNodeTest, AFightThatCannotReachTheOpponentsRecordMovesNothing) {
  // Sure shots: with accuracy and evasiveness 0 the challenger fires first
  // and hits, and Bolt's shields of 5 fall to -5 at the first attack.
  PlayerRecord ace = pilot("Jane Pilot", "Ace");
  PlayerRecord bolt = pilot("Bob Flyer", "Bolt");
  for (PlayerRecord* p : {&ace, &bolt}) {
    p->accuracy = 0;
    p->evasiveness = 0;
    p->shield_integrity = 0;
  }
  ace.weapon_strength = 5;
  ace.shields_left = 7;
  ace.shields_max = 9;
  ace.experience = 4321;
  bolt.shields_left = 5;
  bolt.experience = 1000;
  ASSERT_TRUE(game_.write_pilot(1, ace));
  ASSERT_TRUE(game_.write_pilot(2, bolt));
  const std::string news = game_.read_file("today.dat");

  Session s;
  ASSERT_TRUE(s.start(game_.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                      preloaded_clock(session::running_clock("2026-12-22 10:00:00", 10))));
  ASSERT_TRUE(log_on_again(s, "Jane Pilot", "Ace"));
  s.type("E");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  ASSERT_TRUE(enter(s, place::challenge, "Ace"));
  s.type("C");
  ASSERT_TRUE(s.expect(kPilotNameQuestion));
  s.type_line("bo");
  ASSERT_TRUE(s.expect(do_you_mean("Bolt")));
  s.type("Y");
  ASSERT_TRUE(s.expect("Do you really want to challenge Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("(H)yper Jump Away"));
  ASSERT_TRUE(s.expect(prompt("Ace")));

  // Bolt's record (slot 2) only; close-on-exec, so the game cannot inherit it.
  const int held = open(game_.file_path("players.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 2 * kPlayerRecordSize;
  lock.l_len = kPlayerRecordSize;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  s.type("A");
  ASSERT_TRUE(s.expect("You hit Bolt with 2 lasers for 10 points of damage."));
  ASSERT_TRUE(
      s.expect("The file players.dat is busy on another node. Please try again in a moment.",
               session::Milliseconds(30000)));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  close(held);
  EXPECT_EQ(s.passed().find("You beat"), std::string::npos);
  s.type(" ");
  ASSERT_TRUE(at_menu(s, kChallengeAPilot, "Ace"));
  s.type("L");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("Q");
  ASSERT_TRUE(s.expect(kYesNo));
  s.type("Y");
  EXPECT_EQ(s.wait_exit(), 0);

  PlayerRecord ace_after = ace;  // off line again, as she was made
  ace_after.player_fights_left -= 1;
  EXPECT_EQ(game_.read_pilot(1), ace_after);
  EXPECT_EQ(game_.read_pilot(2), bolt);
  EXPECT_FALSE(game_.has_file("mail.2"));
  EXPECT_EQ(game_.read_file("today.dat"), news);
}

// A caller who hangs up, at each kind of wait: the game ends by itself, the
// pilot's record is whole and as last saved, and nothing typed halfway is
// written. An external program that runs at the moment of the hang-up
// finishes, and what it wrote into the record stays.
TEST_F(KilledNodeTest, ALostCarrierAtEachKindOfWaitEndsTheGameAndLosesNothing) {
  struct Case {
    const char* wait;
    session::Script steps;  // from the camp's prompt
  };
  // A heading and the prompt after it (the call has 45 minutes).
  const auto menu = [](const std::string& heading) { return heading + "\n" + prompt("Ace", 45); };
  const std::string barracks = menu(kBarracks);
  const std::string news_question = post_in_the_news("Ace");
  const Case cases[] = {
      {"menu key", {}},
      {"yes or no", {{"R", {barracks}}, {"U", {news_question}}}},
      {"number", {{"F", {menu(kBank)}}, {"1", {"deposit?\n=> "}}, {"12", {"12"}}}},
      {"text line",
       {{"R", {barracks}}, {"U", {news_question}}, {"Y", {"=>"}}, {"half a li", {"li"}}}},
      {"pager", {{"D", {menu(kNewsMenu)}}, {"T", {"S=stop =>"}}}},
      {"external program", {{"L", {menu(kLarrysBar)}}, {"G", {menu(kGameRoom)}}, {"1", {}}}},
  };
  std::string long_news = game_.read_file("today.dat");
  for (int i = 0; i < 60; ++i) {
    long_news += "\r\n\r\n^KNews ^Jline " + std::to_string(i);
  }
  ASSERT_TRUE(game_.write_file("today.dat", long_news));
  // A game that says it has started, waits for the test (a minute at most),
  // then leaves the pilot 12345 credits on hand, as the side game rewrites
  // the record it was handed.
  ASSERT_TRUE(
      game_.write_file("slow.sh",
                       "touch started; i=0\n"
                       "while [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                       "printf '\\071\\060\\000\\000' | "
                       "dd of=players.dat bs=1 seek=204 conv=notrunc 2>/dev/null\n"));
  ASSERT_TRUE(game_.write_file("games.dat", "^KLucky ^PSeven\r\nsh slow.sh\r\n"));
  ASSERT_TRUE(game_.make_directory("node1"));
  ASSERT_TRUE(game_.write_file("door.cfg", session::door_config("DOOR32", "node1")));
  const std::string news = game_.read_file("today.dat");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    game_.remove_file("started");
    game_.remove_file("go");
    const PlayerRecord before = *game_.read_pilot(1);
    session::LoopbackCaller line;
    ASSERT_TRUE(line.open());
    line.speak_telnet(true);
    ASSERT_TRUE(
        game_.write_file("node1/DOOR32.SYS", session::door32_sys({.comm_type = 2,
                                                                  .handle = line.door_side(),
                                                                  .name = "Jane Pilot",
                                                                  .minutes = 45,
                                                                  .emulation = 1,
                                                                  .node = 1})));
    Session s;
    ASSERT_TRUE(s.start(game_.path(), {session::voidrake_path(), "door.cfg"}, preloaded_clock()));
    line.handed_over();
    ASSERT_TRUE(session::pass_title(line));
    ASSERT_TRUE(line.expect(zap_a_key("Ace")));
    line.type(" ");
    ASSERT_TRUE(at_menu(line, kMainMenu, "Ace", 45));
    ASSERT_TRUE(go_to_camp(line, "Ace", 45));
    ASSERT_TRUE(play(line, c.steps));
    const bool external = std::string_view(c.wait) == "external program";
    if (external) {
      for (int i = 0; i < 600 && !game_.has_file("started"); ++i) {
        line.settle(session::Milliseconds(50));
      }
      ASSERT_TRUE(game_.has_file("started"));
    }
    line.hang_up();
    if (external) {
      ASSERT_TRUE(game_.write_file("go", ""));
    }
    EXPECT_EQ(s.wait_exit(session::Milliseconds(30000)), 0);

    PlayerRecord after = *game_.read_pilot(1);
    EXPECT_FALSE(after.on_line) << "a hang-up takes the pilot off line, as a quit does";
    after.on_line = before.on_line;
    if (external) {
      EXPECT_EQ(after.credits_on_hand, 12345) << "the program's change was written over";
      after.credits_on_hand = before.credits_on_hand;
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(game_.read_file("today.dat"), news);
    EXPECT_EQ(game_.read_file("players.dat").size(), 3u * kPlayerRecordSize);
    if (external) {
      // Put the credits back for the next case.
      PlayerRecord restored = *game_.read_pilot(1);
      restored.credits_on_hand = before.credits_on_hand;
      ASSERT_TRUE(game_.write_pilot(1, restored));
    }
  }
}

}  // namespace
