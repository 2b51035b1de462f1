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

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::Session;
using session::SessionOptions;

std::string libfaketime_path() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"}) {
    if (access(path, R_OK) == 0) {
      return path;
    }
  }
  return "";
}

// The frozen Monday of the other session tests, preloaded directly.
SessionOptions preloaded_clock(std::string_view faketime = session::kMonday) {
  SessionOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asan_options = asan != nullptr ? asan : "";
  asan_options += asan_options.empty() ? "verify_asan_link_order=0" : ":verify_asan_link_order=0";
  options.environment = {"LD_PRELOAD=" + libfaketime_path(), "FAKETIME=" + std::string(faketime),
                         "ASAN_OPTIONS=" + asan_options};
  return options;
}

PlayerRecord pilot(const std::string& bbs_name, const std::string& alias) {
  PlayerRecord p = session::jane_as_ace();
  p.bbs_name = bbs_name;
  p.alias = alias;
  p.credits_on_hand = 500;
  p.credits_in_bank = 300;
  return p;
}

std::string prompt(std::string_view alias) {
  return "[TL: 60] Pick one " + std::string(alias) + " =>";
}

bool log_on(Session& s, std::string_view name, std::string_view alias) {
  if (!session::log_on_locally(s, name) ||
      !s.expect("You have been on today " + std::string(alias) + ".") ||
      !s.expect("Zap a Key, " + std::string(alias))) {
    return false;
  }
  s.type(" ");
  return s.expect("Main Menu (E,P,T,I,Q,?)") && s.expect(prompt(alias));
}

bool to_barracks(Session& s, std::string_view alias) {
  s.type("E");
  if (!s.expect("Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)") || !s.expect(prompt(alias))) {
    return false;
  }
  s.type("R");
  return s.expect("Barracks (E,D,U,W,V,P,O,A,N,I,C,S,L,?=menu)") && s.expect(prompt(alias));
}

// How a write is made impossible.
enum class NoRoom {
  full_disk,  // a small tmpfs filled to the last page: appends and new files fail
  no_writes,  // a file size limit of 0: every write fails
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
  // False with a reason when the machine cannot give this fault.
  bool make(std::string& why_not, const std::vector<PlayerRecord>& pilots) {
    if (mode_ == NoRoom::full_disk) {
      char pattern[] = "/tmp/voidrake-full-XXXXXX";
      if (mkdtemp(pattern) == nullptr) {
        why_not = "no temporary directory";
        return false;
      }
      if (mount("voidrake", pattern, "tmpfs", 0, "size=8m") != 0) {
        rmdir(pattern);
        why_not = "this machine does not let the tests mount a tmpfs";
        return false;
      }
      mount_point_ = pattern;
      const char* old = std::getenv("TMPDIR");
      const std::string saved = old != nullptr ? old : "";
      setenv("TMPDIR", pattern, 1);
      game_.emplace();
      const bool made = session::make_game(*game_, pilots);
      old != nullptr ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
      if (!made) {
        return false;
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
    return session::make_game(*game_, pilots);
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
    if (session::voidrake_path().empty()) {
      GTEST_SKIP() << "voidrake is not part of this build";
    }
    if (libfaketime_path().empty() || access("/usr/bin/prlimit", X_OK) != 0) {
      GTEST_SKIP() << "needs libfaketime and prlimit (scripts/deps installs them)";
    }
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
    ASSERT_TRUE(s.expect("Zap a Key"));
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
  ASSERT_TRUE(log_on(s, "Jane Pilot", "Ace"));
  ASSERT_TRUE(to_barracks(s, "Ace"));
  s.type("U");
  ASSERT_TRUE(s.expect("Would you like to post a message in the Daily News Ace? (y/n)=> "));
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
  ASSERT_TRUE(s.expect("What is the name of the pilot?"));
  s.type_line("bo");
  ASSERT_TRUE(s.expect("Do you mean Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("Do you wish to send a message to Bolt? (y/n)=> "));
  s.type("Y");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("mail that cannot be kept");
  ASSERT_TRUE(s.expect("=>"));
  s.type_line("");
  ASSERT_TRUE(s.expect("The file mail.2 could not be read or written. Please tell your SYSOP."));
  ASSERT_TRUE(s.expect(prompt("Ace")));
  s.type("S");
  ASSERT_TRUE(s.expect("(y/n)=> "));
  s.type("Y");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.output().find("You have deposited"), std::string::npos);
  EXPECT_EQ(game.read_file("today.dat"), news);
  EXPECT_EQ(game.read_file("mail.2"), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, NoRoomTest,
                         ::testing::Values(NoRoom::full_disk, NoRoom::no_writes),
                         [](const auto& info) { return std::string(mode_name(info.param)); });

}  // namespace
