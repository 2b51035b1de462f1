/*
 * Runs check_file on real files, links, a directory, a FIFO and a device, and compares its verdict
 * with the expected one. The first test covers kind and size, the second permissions. Both use
 * relative names, so a TestDirectory must exist before anything is made.
 */
#include "door/file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "records/test_directory.h"

namespace {

void write_bytes(const char* name, size_t count) {
  std::ofstream(name, std::ios::binary) << std::string(count, 'x');
}

TEST(FileChecks, OnlyRegularFilesOfARealSizeAreRead) {
  struct Case {
    const char* label;
    std::function<void()> make;
    FileCheck expected;
  };
  const Case cases[] = {
      {"a small file", [] { write_bytes("it", 10); }, FileCheck::ok},
      {"exactly the limit", [] { write_bytes("it", 100); }, FileCheck::ok},
      {"one byte more", [] { write_bytes("it", 101); }, FileCheck::too_large},
      {"a link to a file", [] { write_bytes("real", 10), symlink("real", "it"); }, FileCheck::ok},
      {"nothing", [] {}, FileCheck::missing},
      {"a link to nowhere", [] { symlink("nowhere", "it"); }, FileCheck::missing},
      {"a directory", [] { mkdir("it", 0755); }, FileCheck::not_regular},
      {"a FIFO", [] { mkfifo("it", 0644); }, FileCheck::not_regular},
      {"a link to /dev/zero", [] { symlink("/dev/zero", "it"); }, FileCheck::not_regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share the name "it", so each needs a directory of its own: symlink, mkdir and
    // mkfifo fail on a name already taken.
    TestDirectory fresh;
    c.make();
    EXPECT_EQ(check_file("it", 100), c.expected);
  }
  TestDirectory fresh;
  write_bytes("it", 1000);
  EXPECT_EQ(check_file("it", -1), FileCheck::ok);  // any size
}

TEST(FileChecks, AFileThatMayNotBeReadIsNoMissingFile) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root may read every file";
  }
  TestDirectory directory;
  write_bytes("locked", 10);
  chmod("locked", 0);
  EXPECT_EQ(check_file("locked", 100), FileCheck::no_permission);
  mkdir("closed", 0755);
  write_bytes("closed/inside", 10);
  chmod("closed", 0);
  // The file's own mode allows reading; the closed directory refuses the lookup, which must not
  // pass for a missing file.
  EXPECT_EQ(check_file("closed/inside", 100), FileCheck::no_permission);
  // Opened again so that the file inside can be removed.
  chmod("closed", 0755);
}

}  // namespace
