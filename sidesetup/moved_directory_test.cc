#include "sidesetup/moved_directory.h"

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "records/test_directory.h"

namespace {

namespace fs = std::filesystem;

// Beside this game directory ("here"): the game directory it was copied
// from ("old", with an oddcfg.dat of its own), a directory that is no game
// directory ("shared", a games.dat kept there on purpose) and the place it
// was moved from ("gone", no longer there).
TEST(MovedDirectory, StoredPathsLeadToThisDirectorysFilesOnlyAfterAMoveOrACopy) {
  TestDirectory top;
  ASSERT_TRUE(top.ready());
  const std::string t = fs::canonical(top.path()).string();
  for (const char* directory : {"here", "old", "shared"}) {
    fs::create_directory(t + "/" + directory);
  }
  for (const char* file : {"here/games.dat", "here/guess.bat", "old/games.dat", "old/oddcfg.dat",
                           "shared/games.dat"}) {
    write_bytes(t + "/" + file, {'x'});
  }
  fs::create_directory_symlink(t + "/here", t + "/here_link");
  const std::string here = t + "/here";

  struct Case {
    const char* what;
    std::string stored;
    std::string path;  // opened
    bool moved;
  };
  const Case cases[] = {
      {"moved here", t + "/gone/games.dat", here + "/games.dat", true},
      {"copied here", t + "/old/games.dat", here + "/games.dat", true},
      {"copied, with backslashes", t + "/old\\guess.bat", here + "/guess.bat", true},
      {"a list kept elsewhere", t + "/shared/games.dat", t + "/shared/games.dat", false},
      {"this directory", here + "/games.dat", here + "/games.dat", false},
      {"this directory by a link", t + "/here_link/games.dat", t + "/here_link/games.dat", false},
      {"no such file here", t + "/gone/list.dat", t + "/gone/list.dat", false},
      {"a relative path", "games.dat", "games.dat", false},
      {"the empty entry", "/games.dat", "/games.dat", false},
      {"a new record's blank", " ", " ", false},
      {"a directory", t + "/gone/", t + "/gone/", false},
  };
  for (const Case& c : cases) {
    const PathInUse in_use = path_in_use(c.stored, here);
    EXPECT_EQ(in_use.path, c.path) << c.what;
    EXPECT_EQ(in_use.moved, c.moved) << c.what;
  }
}

}  // namespace
