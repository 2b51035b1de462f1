#include "records/text_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "records/locked_file.h"
#include "records/test_directory.h"

namespace {

class TextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.ready());
    set_lock_wait_milliseconds(5000);
  }
  void TearDown() override { set_lock_wait_milliseconds(5000); }

  TestDirectory directory_;
};

std::vector<uint8_t> bytes_of(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The help file is kept between showings, and what is worked out from it is
// kept beside the very copy it came from: the copy must stay the same while
// the file does, and be another one as soon as the sysop changed the file.
TEST_F(TextFilesTest, AKeptTextStaysTheSameCopyUntilTheFileChanges) {
  auto write_aged = [](std::string_view text, int seconds_ago) {
    write_bytes("help.dat", bytes_of(text));
    const struct timespec times[2] = {{time(nullptr) - seconds_ago, 0},
                                      {time(nullptr) - seconds_ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "help.dat", times, 0), 0);
  };
  write_aged("first\r\n", 3600);
  std::shared_ptr<const std::string> first;
  std::shared_ptr<const std::string> again;
  ASSERT_EQ(read_kept_text_file("help.dat", first), RecordStatus::ok);
  ASSERT_EQ(read_kept_text_file("help.dat", again), RecordStatus::ok);
  EXPECT_EQ(*first, "first\n");
  EXPECT_EQ(again.get(), first.get());

  write_aged("the second\r\n", 1800);
  std::shared_ptr<const std::string> second;
  ASSERT_EQ(read_kept_text_file("help.dat", second), RecordStatus::ok);
  EXPECT_EQ(*second, "the second\n");
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(*first, "first\n");  // a copy still held stays as it was

  // Changed a moment ago: a change within the same second could keep the
  // stamp, so the file is read anew at every showing.
  write_bytes("help.dat", bytes_of("third\r\n"));
  std::shared_ptr<const std::string> third;
  std::shared_ptr<const std::string> third_again;
  ASSERT_EQ(read_kept_text_file("help.dat", third), RecordStatus::ok);
  ASSERT_EQ(read_kept_text_file("help.dat", third_again), RecordStatus::ok);
  EXPECT_EQ(*third_again, "third\n");
  EXPECT_NE(third_again.get(), third.get());
}

TEST_F(TextFilesTest, ReadingDropsCarriageReturnsAndStopsAtCtrlZ) {
  struct Case {
    std::string_view on_disk;
    std::string_view expected;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"unix\nlines\n", "unix\nlines\n"},
      {"stray\rcarriage\r\r\n", "straycarriage\n"},
      {"last line without end", "last line without end"},
      {"text\r\n\x1a"
       "after the end\r\n",
       "text\n"},
      {"\x1a", ""},
      {"", ""},
      {std::string_view("nul\0inside\r\n", 12), std::string_view("nul\0inside\n", 11)},
  };
  for (const Case& c : cases) {
    write_bytes("news.dat", bytes_of(c.on_disk));
    std::string contents = "not read";
    ASSERT_EQ(read_text_file("news.dat", contents), RecordStatus::ok);
    EXPECT_EQ(contents, c.expected);
  }
}

TEST_F(TextFilesTest, ReadingAMissingFileGivesMissing) {
  // A link to nowhere is a missing file too, not one in the wrong place.
  ASSERT_EQ(symlink("nowhere.dat", "dangling.dat"), 0);
  for (const char* name : {"nothing.dat", "dangling.dat"}) {
    std::string contents = "untouched";
    EXPECT_EQ(read_text_file(name, contents), RecordStatus::missing) << name;
    EXPECT_EQ(contents, "untouched") << name;
    EXPECT_FALSE(file_exists(name)) << name;
  }
}

TEST(TextLineReader, ReadsLikeFgetsIntoABufferOfTheGivenSize) {
  struct Case {
    const char* what;
    std::string text;
    int size;
    std::vector<std::string> reads;
  };
  const std::string a98(98, 'a');
  const std::string a99(99, 'a');
  const std::string b150(150, 'b');
  const Case cases[] = {
      {"short lines", "one\ntwo\n", 100, {"one\n", "two\n"}},
      {"98 characters and the line end fit in 99", a98 + "\nx", 100, {a98 + "\n", "x"}},
      {"99 characters leave the line end for the next read", a99 + "\n", 100, {a99, "\n"}},
      {"150 characters come in two reads",
       b150 + "\n",
       100,
       {std::string(99, 'b'), std::string(51, 'b') + "\n"}},
      {"empty lines", "\n\nz", 100, {"\n", "\n", "z"}},
      {"a small buffer", "abcdef", 3, {"ab", "cd", "ef"}},
      {"room for one character", "ab\n", 2, {"a", "b", "\n"}},
      {"no room at all", "ab\n", 1, {}},
      {"empty text", "", 100, {}},
  };
  for (const Case& c : cases) {
    TextLineReader reader(c.text);
    std::vector<std::string> reads;
    std::string line;
    while (reads.size() < 10 && reader.read_line(c.size, line)) {
      reads.push_back(line);
    }
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

TEST_F(TextFilesTest, AppendWritesCrLfAndNeverCreatesUnlessAsked) {
  EXPECT_EQ(append_text_file("today.dat", "\nlost"), RecordStatus::missing);
  EXPECT_FALSE(file_exists("today.dat"));

  ASSERT_EQ(append_text_file("today.dat", "\n\n^KAce ^Jhas joined", true), RecordStatus::ok);
  ASSERT_EQ(append_text_file("today.dat", "\n\nsecond entry"), RecordStatus::ok);
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("\r\n\r\n^KAce ^Jhas joined\r\n\r\nsecond entry"));
  std::string contents;
  ASSERT_EQ(read_text_file("today.dat", contents), RecordStatus::ok);
  EXPECT_EQ(contents, "\n\n^KAce ^Jhas joined\n\nsecond entry");
}

TEST_F(TextFilesTest, RewriteReplacesTheWholeFile) {
  write_bytes("cboard.dat", bytes_of("old text that is longer\r\n"));
  chmod("cboard.dat", 0664);
  struct stat before;
  ASSERT_EQ(stat("cboard.dat", &before), 0);
  ASSERT_EQ(rewrite_text_file("cboard.dat", "new\nboard"), RecordStatus::ok);
  EXPECT_EQ(file_bytes("cboard.dat"), bytes_of("new\r\nboard"));
  struct stat after;
  ASSERT_EQ(stat("cboard.dat", &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0664u);
  EXPECT_EQ(directory_entries(), (std::vector<std::string>{"cboard.dat"}));

  ASSERT_EQ(rewrite_text_file("yestrday.dat", "created\n"), RecordStatus::ok);
  EXPECT_EQ(file_bytes("yestrday.dat"), bytes_of("created\r\n"));
}

TEST_F(TextFilesTest, FileExistsOnlyForFiles) {
  write_bytes("menu.dat", bytes_of("x"));
  mkdir("subdirectory", 0755);
  EXPECT_TRUE(file_exists("menu.dat"));
  EXPECT_FALSE(file_exists("missing.dat"));
  EXPECT_FALSE(file_exists("subdirectory"));
}

TEST_F(TextFilesTest, AnAppendWaitsForNoOneForeverAndLosesNothingWhenRefused) {
  write_bytes("mail.3", bytes_of("\r\nfirst"));
  set_lock_wait_milliseconds(200);
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(release[1]);
    LockedFile file;
    const char result =
        file.open("mail.3", O_RDONLY, LockMode::shared) == RecordStatus::ok ? 'y' : 'n';
    if (write(ready[1], &result, 1) != 1) {
      _exit(1);
    }
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char result = 'n';
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  ASSERT_EQ(result, 'y');

  EXPECT_EQ(append_text_file("mail.3", "\nsecond"), RecordStatus::busy);
  std::string contents;
  EXPECT_EQ(read_text_file("mail.3", contents), RecordStatus::ok);  // readers share
  EXPECT_EQ(contents, "\nfirst");

  close(release[1]);
  close(ready[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(append_text_file("mail.3", "\nsecond"), RecordStatus::ok);
  EXPECT_EQ(file_bytes("mail.3"), bytes_of("\r\nfirst\r\nsecond"));
}

ino_t inode_of(const char* name) {
  struct stat status;
  return ::stat(name, &status) == 0 ? status.st_ino : 0;
}

// The old file is renamed, not read: it moves byte for byte (what follows a
// Ctrl-Z too), and one larger than any reader takes back moves as well.
TEST_F(TextFilesTest, RotationRenamesTheFileAndStartsItAnew) {
  for (const std::string& old_news :
       {std::string("head\r\n\r\nnews\x1Ajunk"), std::string(kMostTextFileBytes + 5, 'n')}) {
    write_bytes("yestrday.dat", bytes_of("the day before"));
    write_bytes("today.dat", bytes_of(old_news));
    const ino_t old_file = inode_of("today.dat");
    ASSERT_EQ(rotate_text_file("today.dat", "yestrday.dat", "fresh\nrule"), RecordStatus::ok);
    EXPECT_EQ(inode_of("yestrday.dat"), old_file);
    EXPECT_EQ(file_bytes("yestrday.dat"), bytes_of(old_news));
    EXPECT_EQ(file_bytes("today.dat"), bytes_of("fresh\r\nrule"));
    EXPECT_EQ(directory_entries(), (std::vector<std::string>{"today.dat", "yestrday.dat"}));
  }
  EXPECT_EQ(rotate_text_file("missing.dat", "yestrday.dat", "x"), RecordStatus::missing);
  EXPECT_EQ(file_bytes("yestrday.dat"), bytes_of(std::string(kMostTextFileBytes + 5, 'n')));
}

// Cut off after yestrday.dat was given the old file, both names give it: the
// rotation done again ends as one done once, with no second name left over.
TEST_F(TextFilesTest, ARotationCutOffHalfwayIsDoneAgainWhole) {
  write_bytes("today.dat", bytes_of("old news"));
  ASSERT_EQ(link("today.dat", "yestrday.dat"), 0);
  ASSERT_EQ(rotate_text_file("today.dat", "yestrday.dat", "fresh"), RecordStatus::ok);
  EXPECT_EQ(file_bytes("yestrday.dat"), bytes_of("old news"));
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("fresh"));
  EXPECT_EQ(directory_entries(), (std::vector<std::string>{"today.dat", "yestrday.dat"}));
}

// The admission is asked under the lock with the size the file has; a
// refusal leaves the file as it was, and an empty file that a refused
// append with create made is gone again.
TEST_F(TextFilesTest, AnAppendGoesInOnlyWhenAdmitted) {
  write_bytes("today.dat", bytes_of("12345"));
  std::vector<int64_t> sizes;
  const auto at_most_seven = [&sizes](int64_t size) {
    sizes.push_back(size);
    return size >= 7 ? RecordStatus::full : RecordStatus::ok;
  };
  EXPECT_EQ(append_text_file("today.dat", "\n", false, at_most_seven), RecordStatus::ok);
  EXPECT_EQ(append_text_file("today.dat", "\n", false, at_most_seven), RecordStatus::full);
  EXPECT_EQ(sizes, (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("12345\r\n"));

  const auto refuse = [](int64_t) { return RecordStatus::taken; };
  EXPECT_EQ(append_text_file("mail.4", "\nletter", true, refuse), RecordStatus::taken);
  EXPECT_FALSE(file_exists("mail.4"));
  write_bytes("mail.5", bytes_of("kept"));
  EXPECT_EQ(append_text_file("mail.5", "\nletter", true, refuse), RecordStatus::taken);
  EXPECT_EQ(file_bytes("mail.5"), bytes_of("kept"));
}

TEST_F(TextFilesTest, RemovingAFileTakesItsLock) {
  EXPECT_EQ(remove_text_file("mail.3"), RecordStatus::ok);  // none is no error
  write_bytes("mail.3", bytes_of("hi"));
  ASSERT_EQ(chmod("mail.3", 0400), 0);  // read-only, in a directory we may write
  EXPECT_EQ(remove_text_file("mail.3"), RecordStatus::ok);
  EXPECT_FALSE(file_exists("mail.3"));

  write_bytes("mail.3", bytes_of("hi"));
  set_lock_wait_milliseconds(50);
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    LockedFile held;
    if (held.open("mail.3", O_RDONLY, LockMode::shared) != RecordStatus::ok) {
      _exit(1);
    }
    pause();
    _exit(0);
  }
  LockedFile probe;
  for (int i = 0; i < 1000; ++i) {  // until the child holds its lock
    if (probe.open("mail.3", O_WRONLY, LockMode::exclusive) == RecordStatus::busy) {
      break;
    }
    probe.close();
    usleep(2000);
  }
  EXPECT_EQ(remove_text_file("mail.3"), RecordStatus::busy);
  EXPECT_TRUE(file_exists("mail.3"));
  kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);
  EXPECT_EQ(remove_text_file("mail.3"), RecordStatus::ok);
  EXPECT_FALSE(file_exists("mail.3"));
}

// Whether process `pid` has `path` open: one of its descriptors names it.
bool has_open(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return true;
    }
  }
  return false;
}

// An entry whose writer waited for the lock while the file was replaced
// lands in the new file, not in the one that was moved away.
TEST_F(TextFilesTest, AnAppendWaitingThroughAReplacementLandsInTheNewFile) {
  write_bytes("today.dat", bytes_of("old news"));
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  // The child forks before the lock is taken: an inherited descriptor would
  // share the lock and keep holding it after the parent lets go.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(locked[1]);
    char c;
    if (read(locked[0], &c, 1) != 1) {
      _exit(2);
    }
    _exit(append_text_file("today.dat", "\nlate entry") == RecordStatus::ok ? 0 : 1);
  }
  close(locked[0]);
  LockedFile rotation;
  ASSERT_EQ(rotation.open("today.dat", O_RDWR, LockMode::exclusive), RecordStatus::ok);
  ASSERT_EQ(write(locked[1], "x", 1), 1);
  close(locked[1]);
  // The child has opened the file that is about to be replaced, and waits
  // for its lock, before the replacement.
  const std::filesystem::path old_file = std::filesystem::canonical("today.dat");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!has_open(child, old_file) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!has_open(child, old_file)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the writer never opened today.dat";
  }
  ASSERT_EQ(rewrite_text_file("today.dat", "fresh"), RecordStatus::ok);
  rotation.close();
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("fresh\r\nlate entry"));
}

// Runs `body` in a child process and gives its exit code (or -1), so a test
// can change what belongs to the whole process: its user, its limits.
int in_child(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    _exit(body());
  }
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) != child || !WIFEXITED(wait_status)) {
    return -1;
  }
  return WEXITSTATUS(wait_status);
}

TEST_F(TextFilesTest, OnlyRegularFilesAreReadAndNothingElseHoldsTheReaderUp) {
  ASSERT_EQ(mkfifo("instruct.doc", 0644), 0);  // no writer: opening it would wait forever
  ASSERT_EQ(mkdir("menu.dat", 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", "door.sys"), 0);
  ASSERT_EQ(symlink("/dev/null", "voidrake.ans"), 0);
  write_bytes("real.dat", bytes_of("text"));
  ASSERT_EQ(symlink("real.dat", "linked.dat"), 0);
  for (const char* name : {"instruct.doc", "menu.dat", "door.sys", "voidrake.ans"}) {
    std::string contents = "untouched";
    EXPECT_EQ(read_text_file(name, contents), RecordStatus::not_regular) << name;
    EXPECT_EQ(contents, "untouched") << name;
    EXPECT_EQ(append_text_file(name, "x"), RecordStatus::not_regular) << name;
  }
  std::string contents;
  EXPECT_EQ(read_text_file("linked.dat", contents), RecordStatus::ok);
  EXPECT_EQ(contents, "text");
}

TEST_F(TextFilesTest, AFileLargerThanAnyRealOneIsRefused) {
  // Sparse files: the sizes cost no disk.
  for (const auto& [size, expected] :
       {std::pair{kMostTextFileBytes, RecordStatus::ok},
        std::pair{kMostTextFileBytes + 1, RecordStatus::too_large}}) {
    const int fd = open("today.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    std::string contents = "untouched";
    EXPECT_EQ(read_text_file("today.dat", contents), expected) << size;
    EXPECT_EQ(contents.size(), expected == RecordStatus::ok ? size_t{kMostTextFileBytes} : 9u);
  }
}

// Lack of permission is told apart from a missing file. Root may open
// anything, so the child gives up root first where it has it.
TEST_F(TextFilesTest, AFileThatMayNotBeOpenedIsDeniedNotMissing) {
  write_bytes("menu.dat", bytes_of("text"));
  const int code = in_child([] {
    if (geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) {
        return 10;
      }
    } else if (chmod(".", 0) != 0) {
      return 11;
    }
    // The test directory is now closed to this process.
    std::string contents;
    if (read_text_file("menu.dat", contents) != RecordStatus::denied) {
      return 1;
    }
    if (append_text_file("menu.dat", "x") != RecordStatus::denied) {
      return 2;
    }
    if (rewrite_text_file("menu.dat", "x") != RecordStatus::denied) {
      return 3;
    }
    return 0;
  });
  chmod(directory_.path().c_str(), 0700);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(file_bytes("menu.dat"), bytes_of("text"));
}

// A file size limit stands in for a full disk: the write stops part way.
TEST_F(TextFilesTest, AnAppendThatCannotBeWrittenWholeLeavesNoTornEntry) {
  write_bytes("today.dat", bytes_of("\r\nold entry"));  // 11 bytes
  const int code = in_child([] {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of ending us
    const rlimit limit{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    if (append_text_file("today.dat", "\nRescued from space: Vet05") != RecordStatus::io_error) {
      return 1;
    }
    // What fits is still written whole.
    return append_text_file("today.dat", "\nok") == RecordStatus::ok ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("\r\nold entry\r\nok"));
}

// The fresh file is not forced to the disk, but a write that does not go in
// is still a failed rotation: the day's news stays under both names and no
// temporary file is left (a file size limit stands in for a full disk).
TEST_F(TextFilesTest, ARotationWhoseFreshFileCannotBeWrittenKeepsTheNews) {
  write_bytes("today.dat", bytes_of("old news"));
  const int code = in_child([] {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of ending us
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    return rotate_text_file("today.dat", "yestrday.dat", "a fresh heading") ==
                   RecordStatus::io_error
               ? 0
               : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(file_bytes("today.dat"), bytes_of("old news"));
  EXPECT_EQ(file_bytes("yestrday.dat"), bytes_of("old news"));
  EXPECT_EQ(directory_entries(), (std::vector<std::string>{"today.dat", "yestrday.dat"}));
}

}  // namespace
