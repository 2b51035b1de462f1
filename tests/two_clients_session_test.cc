// One game directory on a network file system reached through two clients,
// as nodes on two machines reach it: what one client writes the other reads
// at once, a lock held through one is honoured through the other, and a lock
// goes with the process or the client that held it, so no node waits on a
// dead one for longer than the volume's ping timeout.
//
// tests/distributed/two_clients.sh sets up such a volume and runs this with
// VOIDRAKE_SHARED_DIR (a directory through the first client) and
// VOIDRAKE_SHARED_DIR_AGAIN (the same one through the second); without them
// every test here skips. The last two end clients, by shell commands it
// gives: VOIDRAKE_SHARED_DIR_AGAIN_KILL kills the second client's FUSE
// process; VOIDRAKE_SHARED_DIR_THIRD_VANISH makes a third client, on the
// second client's machine (VOIDRAKE_SHARED_DIR_THIRD), vanish: that
// machine's network cut, then the client killed. Its locks must go within
// VOIDRAKE_PING_TIMEOUT seconds.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "records/locked_file.h"
#include "records/text_files.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::kMainMenu;
using session::kYesNo;
using session::on_disk;
using session::pilot;
using session::post_in_the_news;
using session::preloaded_clock;
using session::prompt;
using session::Session;
using session::without_entries;
using session::zap_a_key;

constexpr std::string_view kBusyNews =
    "The file today.dat is busy on another node. Please try again in a moment.";

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A process of the other machine that holds `path` locked (exclusive, the
// whole file) until it is killed, having appended `entry` under the lock
// first. Its pid, or -1 when it could not lock.
pid_t hold_lock(const std::string& path, std::string_view entry) {
  int ready[2];
  if (pipe(ready) != 0) {
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0 ||
        write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()) ||
        write(ready[1], "L", 1) != 1) {
      _exit(1);
    }
    for (;;) {
      pause();
    }
  }
  close(ready[1]);
  char locked = 0;
  const bool held = pid > 0 && read(ready[0], &locked, 1) == 1;
  close(ready[0]);
  if (pid > 0 && !held) {
    waitpid(pid, nullptr, 0);
  }
  return held ? pid : -1;
}

void end_holder(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class TwoClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string shared = from_environment("VOIDRAKE_SHARED_DIR");
    const std::string again = from_environment("VOIDRAKE_SHARED_DIR_AGAIN");
    if (shared.empty() || again.empty()) {
      GTEST_SKIP() << "needs a volume on two clients: tests/distributed/two_clients.sh runs this";
    }
    ASSERT_FALSE(session::libfaketime_path().empty())
        << "needs libfaketime (scripts/deps installs it)";
    setenv("TMPDIR", shared.c_str(), 1);  // where GameDirectory makes its directory
    ASSERT_TRUE(
        session::make_game(game_, {pilot("Jane Pilot", "Ace"), pilot("Bob Flyer", "Bolt")}));
    shared_ = shared;
    elsewhere_ = again + game_.path().substr(shared.size());
  }

  // A file of the game as the other client names it.
  std::string elsewhere(std::string_view name) const {
    return elsewhere_ + "/" + std::string(name);
  }

  // Jane on line in the barracks, on the first client, with a clock that
  // runs (a frozen one would freeze the lock wait too).
  bool jane_in_barracks(Session& s) {
    if (!s.start(game_.path(), {session::voidrake_path(), "door.cfg", "LOCAL"},
                 preloaded_clock("@2026-12-22 10:00:00")) ||
        !session::log_on_locally(s, "Jane Pilot") || !s.expect(zap_a_key("Ace"))) {
      return false;
    }
    s.type(" ");
    return session::at_menu(s, kMainMenu, "Ace") && session::go_to_camp(s, "Ace") &&
           session::enter(s, session::place::barracks, "Ace");
  }

  // A news entry typed up to its last Enter, which is left to the caller.
  static bool compose_news(Session& s, std::string_view text) {
    s.type("U");
    if (!s.expect(post_in_the_news("Ace"))) {
      return false;
    }
    s.type("Y");
    if (!s.expect("=>")) {
      return false;
    }
    s.type_line(text);
    return s.expect("=>");
  }

  static bool leave(Session& s) {
    s.type("S");
    if (!s.expect(kYesNo)) {
      return false;
    }
    s.type("Y");
    return s.wait_exit() == 0;
  }

  GameDirectory game_;
  std::string shared_;
  std::string elsewhere_;
};

// The game's own file code through both clients in turn: a file replaced by
// rename on one is the new file at the other's next open, an append on one
// lands after everything the other appended, and a record written on one is
// what the other reads, every time.
TEST_F(TwoClientsTest, EachClientReadsWhatTheOtherJustWrote) {
  constexpr int kRounds = 100;
  const std::string here = game_.file_path("probe.dat");
  const std::string there = elsewhere("probe.dat");
  std::string appended;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool from_here = round % 2 == 0;
    const std::string& writer = from_here ? here : there;
    const std::string& reader = from_here ? there : here;

    // Whole files of a size that changes every round, so a size or a page
    // kept from before shows.
    const std::string contents(static_cast<size_t>(round * 37 % 500 + 1), 'a' + round % 26);
    ASSERT_EQ(
        replace_file(writer, reinterpret_cast<const uint8_t*>(contents.data()), contents.size()),
        RecordStatus::ok);
    LockedFile file;
    ASSERT_EQ(file.open(reader, O_RDONLY, LockMode::shared), RecordStatus::ok);
    std::string read;
    ASSERT_EQ(file.read_all(read, 1 << 20), RecordStatus::ok);
    EXPECT_EQ(read, contents);
    file.close();

    const std::string entry = "\nentry " + std::to_string(round) + (from_here ? " here" : " there");
    ASSERT_EQ(append_text_file(writer + ".txt", entry, true), RecordStatus::ok);
    appended += entry;
    std::string text;
    ASSERT_EQ(read_text_file(reader + ".txt", text), RecordStatus::ok);
    EXPECT_EQ(text, appended);

    // One record of a file of records, in the middle of it.
    const uint8_t record[4] = {static_cast<uint8_t>(round), 0x5A, 0xA5,
                               static_cast<uint8_t>(~round)};
    ASSERT_EQ(file.open(writer + ".rec", O_RDWR | O_CREAT, LockMode::exclusive, 4 * round, 4),
              RecordStatus::ok);
    ASSERT_EQ(file.write_at(4 * round, record, sizeof record), RecordStatus::ok);
    file.close();
    uint8_t back[4] = {};
    ASSERT_EQ(file.open(reader + ".rec", O_RDONLY, LockMode::shared, 4 * round, 4),
              RecordStatus::ok);
    int64_t size = 0;
    ASSERT_EQ(file.size(size), RecordStatus::ok);
    EXPECT_EQ(size, 4 * (round + 1));
    ASSERT_EQ(file.read_at(4 * round, back, sizeof back), RecordStatus::ok);
    EXPECT_EQ(std::string(back, back + 4), std::string(record, record + 4));
    if (HasFailure()) {
      return;
    }
  }
}

// A node of the other machine holds today.dat locked: a node here is told
// the file is busy and loses nothing. Once that node is killed its lock is
// gone at once, and the same entry goes in whole beside the other node's.
TEST_F(TwoClientsTest, ANodeKilledOnTheOtherClientLeavesNoLockBehind) {
  const std::string news = game_.read_file("today.dat");
  const std::string theirs = on_disk("\n\n^KBolt ^Kleft this universal message:\n^Pfrom there");
  const pid_t holder = hold_lock(elsewhere("today.dat"), theirs);
  ASSERT_GT(holder, 0) << "cannot lock today.dat through the other client";

  Session s;
  ASSERT_TRUE(jane_in_barracks(s));
  ASSERT_TRUE(compose_news(s, "from here"));
  s.type_line("");
  const bool busy = s.expect(kBusyNews, session::Milliseconds(30000));
  const std::string held_news = game_.read_file("today.dat");
  end_holder(holder);
  ASSERT_TRUE(busy) << "a lock through the other client was not seen";
  EXPECT_EQ(held_news, news + theirs);
  ASSERT_TRUE(s.expect(prompt("Ace")));

  ASSERT_TRUE(compose_news(s, "from here"));
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace")));
  EXPECT_EQ(s.passed().find("busy"), std::string::npos) << "the killed node's lock stayed";
  ASSERT_TRUE(leave(s));
  const std::string ours = on_disk("\n\n^KAce ^Kleft this universal message:\n^Pfrom here");
  EXPECT_EQ(game_.read_file("today.dat"), news + theirs + ours);
}

// The second client's FUSE process is killed while a node of it holds
// today.dat locked: its connections close, so the servers drop its locks at
// once, and a node here posts its entry without being told the file is busy.
TEST_F(TwoClientsTest, AClientWhoseFuseProcessIsKilledLeavesNoLockBehind) {
  const std::string kill_client = from_environment("VOIDRAKE_SHARED_DIR_AGAIN_KILL");
  if (kill_client.empty()) {
    GTEST_SKIP() << "needs VOIDRAKE_SHARED_DIR_AGAIN_KILL";
  }
  const std::string news = game_.read_file("today.dat");
  const std::string theirs = on_disk("\n\n^KBolt ^Kleft this universal message:\n^Pkilled");
  const pid_t holder = hold_lock(elsewhere("today.dat"), theirs);
  ASSERT_GT(holder, 0) << "cannot lock today.dat through the other client";

  Session s;
  ASSERT_TRUE(jane_in_barracks(s));
  ASSERT_TRUE(compose_news(s, "not held up"));
  ASSERT_EQ(std::system(kill_client.c_str()), 0) << kill_client;
  s.type_line("");
  ASSERT_TRUE(s.expect(prompt("Ace"), session::Milliseconds(30000)));
  EXPECT_EQ(s.passed().find("busy"), std::string::npos) << "the killed client's lock stayed";
  end_holder(holder);
  ASSERT_TRUE(leave(s));
  EXPECT_EQ(game_.read_file("today.dat"),
            news + theirs + on_disk("\n\n^KAce ^Kleft this universal message:\n^Pnot held up"));
}

// The other machine vanishes while a node of it holds today.dat locked
// through the third client: its network is cut, then the client is killed,
// so no word of it reaches the servers. Until they give it up (the ping timeout) a node here is
// told the file is busy, and reads nothing torn; then its entry goes in whole, after the one the
// vanished node wrote before it went.
TEST_F(TwoClientsTest, AVanishedClientsLocksGoWithinThePingTimeout) {
  const std::string third = from_environment("VOIDRAKE_SHARED_DIR_THIRD");
  const std::string vanish = from_environment("VOIDRAKE_SHARED_DIR_THIRD_VANISH");
  const int ping_timeout = std::atoi(from_environment("VOIDRAKE_PING_TIMEOUT").c_str());
  if (third.empty() || vanish.empty() || ping_timeout <= 0) {
    GTEST_SKIP() << "needs VOIDRAKE_SHARED_DIR_THIRD, VOIDRAKE_SHARED_DIR_THIRD_VANISH and "
                    "VOIDRAKE_PING_TIMEOUT";
  }
  const std::string news = game_.read_file("today.dat");
  const std::string theirs = on_disk("\n\n^KBolt ^Kleft this universal message:\n^Pgone now");
  const pid_t holder =
      hold_lock(third + game_.path().substr(shared_.size()) + "/today.dat", theirs);
  ASSERT_GT(holder, 0) << "cannot lock today.dat through the other client";

  Session s;
  ASSERT_TRUE(jane_in_barracks(s));
  ASSERT_TRUE(compose_news(s, "still here"));
  const auto vanished = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(vanish.c_str()), 0) << vanish;
  s.type_line("");
  // Each try waits the game's 5 seconds for the lock and gives "busy"; the
  // next one is typed at once.
  int busy = 0;
  std::chrono::steady_clock::duration released{};
  for (;;) {
    ASSERT_TRUE(s.expect(prompt("Ace"), session::Milliseconds(30000)));
    if (s.passed().find(kBusyNews) == std::string::npos) {
      released = std::chrono::steady_clock::now() - vanished;
      break;
    }
    ++busy;
    ASSERT_LT(std::chrono::steady_clock::now() - vanished, std::chrono::seconds(ping_timeout + 30))
        << "the vanished client's lock stays";
    const std::string meanwhile = game_.read_file("today.dat");
    EXPECT_EQ(meanwhile, news + theirs) << "today.dat while the lock was held";
    ASSERT_TRUE(compose_news(s, "still here"));
    s.type_line("");
  }
  end_holder(holder);
  const double seconds = std::chrono::duration<double>(released).count();
  std::printf("the vanished client's lock went after %.1f s (ping timeout %d s), %d busy\n",
              seconds, ping_timeout, busy);
  RecordProperty("released_after_seconds", std::to_string(seconds));
  EXPECT_GE(busy, 1) << "the lock went before the ping timeout";
  // The servers give a silent client up a ping timeout after its last word;
  // a node then gets the lock within its wait.
  EXPECT_LT(seconds, ping_timeout + 6.0);
  ASSERT_TRUE(leave(s));
  const std::string ours = on_disk("\n\n^KAce ^Kleft this universal message:\n^Pstill here");
  EXPECT_EQ(game_.read_file("today.dat"), news + theirs + ours);
}

}  // namespace
