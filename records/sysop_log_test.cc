/*
 * Checks the sysop's log from outside: each test sends lines through sysop_log and then reads back
 * the files, or the captured standard error, that they should have reached. The fixture gives
 * every test an empty current directory, where the default log name lands, and a known origin and
 * environment. Those two belong to the whole process, so they are set before each test. The last
 * test forks eight writers onto one log to show that the file's lock holds between processes.
 */
#include "records/sysop_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "records/test_directory.h"

namespace {

class SysopLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    // A test run may itself inherit these from a service or a shell; left set, they could send
    // lines away from voidrake.log, where most tests look.
    unsetenv("VOIDRAKE_LOG");
    unsetenv("JOURNAL_STREAM");
    // The origin outlives a test, and the first test changes it to "oddsnap 12", so it is put back
    // here.
    set_sysop_log_origin("voidrake", 3);
  }
  void TearDown() override {
    unsetenv("VOIDRAKE_LOG");
    unsetenv("JOURNAL_STREAM");
  }

  TestDirectory directory_;
};

// A missing file gives an empty string, the same as an empty file.
std::string text_of(const std::string& name) {
  const std::vector<uint8_t> bytes = file_bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

// Runs `body` with standard error sent to `name`, restored afterwards.
template <typename Body>
void with_stderr_in(const std::string& name, Body body) {
  const int saved = dup(STDERR_FILENO);
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  // Descriptor 2 itself now refers to the file, so fstat on it inside `body` gives that file's
  // device and inode. An ASSERT failing inside a lambda returns from the lambda only, so the
  // restoring below still runs.
  dup2(file, STDERR_FILENO);
  close(file);
  body();
  dup2(saved, STDERR_FILENO);
  close(saved);
}

TEST_F(SysopLogTest, EachEventIsOneStampedLineAppendedInOrder) {
  sysop_log(LogKind::event, "call start: caller \"Jo Smith\"");
  set_sysop_log_origin("oddsnap", 12);
  sysop_log(LogKind::trouble, "The file players.dat is busy on another node.");
  const std::regex expected(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d voidrake node 3: call start: caller \"Jo "
      "Smith\"\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d oddsnap node 12: The file players.dat is busy "
      "on another node.\n");
  EXPECT_TRUE(std::regex_match(text_of(kSysopLogFile), expected)) << text_of(kSysopLogFile);
}

TEST_F(SysopLogTest, NoTextCanBreakALineOrReachTheReadersTerminal) {
  struct Case {
    std::string text;
    std::string logged;
  };
  // Each unprintable byte becomes one '?', so lengths hold: in the third case 0x82, DEL and tab
  // give three, while the space stays. The last case shows the cut at 400 characters.
  const Case cases[] = {
      {"caller \"A\nnode 1: call end\"", "caller \"A?node 1: call end\""},
      {"\x1b[2Jname\r", "?[2Jname?"},
      {"caf\x82 \x7f\t", "caf? ??"},
      {std::string(1000, 'x'), std::string(400, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(log_safe(c.text), c.logged);
  }
  sysop_log(LogKind::event, cases[0].text);
  const std::string logged = text_of(kSysopLogFile);
  // The time stamp varies, so the comparison starts at the program's name.
  EXPECT_EQ(logged.substr(logged.find("voidrake")),
            "voidrake node 3: caller \"A?node 1: call end\"\n");
}

TEST_F(SysopLogTest, AFullLogIsRenamedAsideAndANewOneBegun) {
  // Exactly at the limit counts as full: 1048576 bytes are moved aside before the new line is
  // written.
  const std::vector<uint8_t> old_lines(kSysopLogRotateBytes, 'o');
  write_bytes(kSysopLogFile, old_lines);
  sysop_log(LogKind::event, "after the rotation");
  EXPECT_EQ(file_bytes(std::string(kSysopLogFile) + ".1"), old_lines);
  const std::string fresh = text_of(kSysopLogFile);
  // 20 is the stamp, "YYYY-MM-DD HH:MM:SS" with 19 characters, and the space after it.
  EXPECT_EQ(fresh.size(), 20u + std::string("voidrake node 3: after the rotation\n").size());
  // One byte short of the limit: the line still joins the old file.
  const std::vector<uint8_t> nearly(kSysopLogRotateBytes - 1, 'n');
  write_bytes(kSysopLogFile, nearly);
  sysop_log(LogKind::event, "x");
  EXPECT_GT(file_bytes(kSysopLogFile).size(), nearly.size());
  EXPECT_EQ(file_bytes(std::string(kSysopLogFile) + ".1"), old_lines);
}

TEST_F(SysopLogTest, TheSettingNamesAnotherFileOrTheJournal) {
  setenv("VOIDRAKE_LOG", "elsewhere.log", 1);
  sysop_log(LogKind::event, "to the named file");
  EXPECT_NE(text_of("elsewhere.log").find("voidrake node 3: to the named file\n"),
            std::string::npos);

  setenv("VOIDRAKE_LOG", "journal", 1);
  with_stderr_in("stderr.txt", [] {
    sysop_log(LogKind::event, "an event");
    sysop_log(LogKind::trouble, "a trouble");
  });
  EXPECT_EQ(text_of("stderr.txt"), "<6>voidrake node 3: an event\n<4>voidrake node 3: a trouble\n");
  EXPECT_NE(access(kSysopLogFile, F_OK), 0);
}

TEST_F(SysopLogTest, JournalStreamCountsOnlyWhenItNamesStandardError) {
  with_stderr_in("stderr.txt", [] {
    struct stat error_stream;
    ASSERT_EQ(fstat(STDERR_FILENO, &error_stream), 0);
    const std::string mine =
        std::to_string(error_stream.st_dev) + ":" + std::to_string(error_stream.st_ino);
    // Same device but the next inode: a stream that is not this process's standard error, as when
    // a parent's setting is passed down.
    const std::string other =
        std::to_string(error_stream.st_dev) + ":" + std::to_string(error_stream.st_ino + 1);
    setenv("JOURNAL_STREAM", other.c_str(), 1);
    sysop_log(LogKind::event, "inherited by a child");
    setenv("JOURNAL_STREAM", mine.c_str(), 1);
    sysop_log(LogKind::event, "run as a service");
  });
  EXPECT_EQ(text_of("stderr.txt"), "<6>voidrake node 3: run as a service\n");
  const std::string logged = text_of(kSysopLogFile);
  EXPECT_NE(logged.find("inherited by a child"), std::string::npos);
  EXPECT_EQ(logged.find("run as a service"), std::string::npos);
}

TEST_F(SysopLogTest, ALogThatCannotBeWrittenIsNoFailure) {
  // A directory where the log belongs: the line goes to the system log.
  ASSERT_EQ(mkdir(kSysopLogFile, 0755), 0);
  sysop_log(LogKind::trouble, "nowhere to go");
  setenv("VOIDRAKE_LOG", "no/such/directory/voidrake.log", 1);
  sysop_log(LogKind::trouble, "nowhere to go");
  // Only the directory made above remains: neither call created a file or the missing path.
  EXPECT_EQ(directory_entries(), std::vector<std::string>{kSysopLogFile});
}

TEST_F(SysopLogTest, ManyNodesAtOnceLoseAndTearNoLine) {
  constexpr int kNodes = 8;
  constexpr int kLines = 200;
  std::vector<pid_t> children;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      set_sysop_log_origin("voidrake", node);
      for (int line = 0; line < kLines; ++line) {
        sysop_log(LogKind::event, "line " + std::to_string(line) + " " + std::string(300, 'z'));
      }
      // Leaves without returning into the test, whose fixture would otherwise remove the directory
      // the other writers still use.
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The ".1" file would hold the older lines, so it goes first; when absent it adds nothing.
  std::istringstream lines(text_of(std::string(kSysopLogFile) + ".1") + text_of(kSysopLogFile));
  const std::regex whole(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d voidrake node [1-8]: line "
      "\\d+ z{300}");
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // A torn or merged line fails this match, and a lost one shows in the count.
    EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 80);
    ++count;
  }
  // 1600 lines of about 340 bytes fill half a log: nothing rotated away.
  EXPECT_EQ(count, kNodes * kLines);
}

}  // namespace
