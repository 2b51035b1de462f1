/*
 * Runs the reset steps against real files in a throwaway directory and checks the bytes they
 * leave, the progress text and the returned flag. The fixture moves the process into a fresh
 * directory, so the steps' bare file names land there, and its recorder gathers the progress in
 * one string that tests search or compare whole. Expected records are put together here from
 * fixed-width texts and little-endian numbers, so a change of layout shows as a difference in
 * bytes. Failures are provoked by directories standing under the file names or by taking away
 * write permission.
 */
#include "editor/game_reset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/record_files.h"
#include "records/records.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, the same as a file of no bytes.
std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& name, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the step under test runs.
  std::ofstream(name, std::ios::binary) << bytes;
}

// A text field of `width` bytes: the text, then NULs.
std::string field(const std::string& text, size_t width) {
  std::string bytes = text;
  // Pads or cuts to the exact width: field("Cadet Rorl", 21) is 10 characters and 11 NULs. A text
  // as long as the width would have no closing NUL.
  bytes.resize(width, '\0');
  return bytes;
}

// Low byte first: 500 is 0x01F4 and becomes F4 01.
std::string le16(int value) {
  return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

// Low half first, each half through le16: 500000000 is 0x1DCD6500 and becomes 00 65 CD 1D.
std::string le32(long value) {
  return le16(static_cast<int>(value & 0xffff)) + le16(static_cast<int>((value >> 16) & 0xffff));
}

// Each test runs in a fresh game directory of its own.
class GameResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = fs::current_path();
    // mkdtemp writes the name it chose over the X's, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/vredit_reset_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
  }
  void TearDown() override {
    // ReadOnlyDirectoryReportsFailure takes away write permission, and without it the files inside
    // could not be removed. The process then steps out of the directory before deleting it, and
    // the error code keeps a failed cleanup from throwing.
    chmod(directory_.c_str(), 0700);
    fs::current_path(original_);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  ResetProgress recorder() {
    // Appends, so the lines of several steps called in one test add up. The callback holds `this`
    // and must not outlive the fixture.
    return [this](std::string_view text) { progress_ += text; };
  }

  fs::path original_;
  std::string directory_;
  std::string progress_;
};

// A game under way: a day count and a maintenance date for the reset to clear, beside settings
// that it must leave alone.
GameConfig config_in_play() {
  GameConfig config = default_config();
  config.sysop_name = "Sysop";
  config.player_fights = 9;
  config.interest_rate = 20;
  config.tournament_mode = 1;
  config.last_maintenance = {2026, 12, 21};
  config.days_running = 41;
  return config;
}

TEST_F(GameResetTest, GameResetWritesTheDefaultWorld) {
  GameConfig config = config_in_play();
  ASSERT_TRUE(run_game_reset(config, recorder()));

  // The sizes are whole records: 2 of 148 bytes for players (header and one slot), 112 of 85 for
  // enemies, 15 of 29 for weapons and the same for shields.
  EXPECT_EQ(fs::file_size("players.dat"), 296u);
  EXPECT_EQ(fs::file_size("enemies.dat"), 9520u);
  EXPECT_EQ(fs::file_size("weapons.dat"), 435u);
  EXPECT_EQ(fs::file_size("shields.dat"), 435u);
  // file_size throws when the file is missing, so this also shows that the empty file was created.
  EXPECT_EQ(fs::file_size("yestrday.dat"), 0u);

  // The configuration keeps the sysop's settings; only the day count and the
  // maintenance date go back to zero.
  GameConfig saved;
  ASSERT_EQ(read_config(saved), RecordStatus::ok);
  // Built afresh instead of copied from `config`, which run_game_reset takes by non-const
  // reference and may have changed.
  GameConfig expected = config_in_play();
  expected.last_maintenance = {};
  expected.days_running = 0;
  EXPECT_EQ(saved, expected);
  // Looks at the stored bytes without going through read_config, so a matching mistake in reading
  // and writing could not hide a value that was not cleared.
  EXPECT_EQ(file_bytes("vrcfg.dat").substr(75, 6), std::string(6, '\0'));
  EXPECT_EQ(fs::file_size("vrcfg.dat"), 134u);
}

// The whole text is compared, so an extra line fails as surely as a missing one. Players come
// first here, though last in ResetSelection. Deleting the mail and saving vrcfg.dat add no line
// when they succeed.
TEST_F(GameResetTest, GameResetProgressLinesInOrder) {
  GameConfig config = default_config();
  ASSERT_TRUE(run_game_reset(config, recorder()));
  EXPECT_EQ(progress_,
            "#^PAResetting file ^OAplayers.dat.#"
            "^PAFile ^OAplayers.dat ^PAhas been created and initialized.#"
            "#^PAResetting file ^OAenemies.dat.#"
            "^PAFile ^OAenemies.dat ^PAhas been created and initialized.#"
            "#^PAResetting file ^OAweapons.dat.#"
            "^PAFile ^OAweapons.dat ^PAhas been created and initialized.#"
            "#^PAResetting file ^OAshields.dat.#"
            "^PAFile ^OAshields.dat ^PAhas been created and initialized.#"
            "#^PAResetting file ^OAyestrday.dat^PA...Finished.#"
            "#^PAResetting file ^OAtoday.dat^PA...Finished.#"
            "#^PAResetting file ^OAcboard.dat^PA...Finished.#"
            "#^PAResetting file ^OAbartalk.dat^PA...Finished.#"
            "#^PAResetting file ^OAtopguns.dat^PA...Finished.#");
}

TEST_F(GameResetTest, PlayersFileBytes) {
  ASSERT_TRUE(reset_players(recorder()));
  std::string header = field("*****", 148);
  // The header is as long as a pilot slot and carries a 1 at offset 112, matching the single slot
  // after it. Two bytes replace two, so the length stays 148.
  header.replace(112, 2, le16(1));
  EXPECT_EQ(file_bytes("players.dat"), header + field("*****", 148));
}

TEST_F(GameResetTest, SelectedRecordsByteForByte) {
  ASSERT_TRUE(reset_enemies(recorder()));
  ASSERT_TRUE(reset_weapons(recorder()));
  ASSERT_TRUE(reset_shields(recorder()));
  const std::string enemies = file_bytes("enemies.dat");
  const std::string weapons = file_bytes("weapons.dat");
  const std::string shields = file_bytes("shields.dat");
  ASSERT_EQ(enemies.size(), 9520u);
  ASSERT_EQ(weapons.size(), 435u);
  ASSERT_EQ(shields.size(), 435u);

  // Record 0 is all zeros, and record n starts at n * 85, which makes 111 the last of the 112
  // records.
  EXPECT_EQ(enemies.substr(0, 85), std::string(85, '\0'));
  // The pieces must add up to one record: 21 + 21 + 11 + 1 bytes, seven 16-bit numbers (14), one
  // 32-bit number (4) and 13 NULs make 85.
  EXPECT_EQ(enemies.substr(1 * 85, 85), field("Cadet Rorl", 21) + field("Raptoran Scout Ship", 21) +
                                            field("Raptoran", 11) + std::string(1, '\0') + le16(2) +
                                            le16(8) + le16(10) + le16(5) + le16(2) + le16(2) +
                                            le16(13) + le32(22) + std::string(13, '\0'));
  EXPECT_EQ(enemies.substr(111 * 85, 85),
            field("Emperor Rockgrurl", 21) + field("The Death Station", 21) +
                field("Raptoran", 11) + std::string(1, '\0') + le16(25) + le16(10000) + le16(200) +
                le16(0) + le16(40) + le16(500) + le16(0) + le32(0) + std::string(13, '\0'));

  // Unlike enemy 0, weapon 0 is not all zeros: its name is a single space.
  EXPECT_EQ(weapons.substr(0, 29), field(" ", 29));
  EXPECT_EQ(weapons.substr(14 * 29, 29),
            field("Signature Warheads", 21) + le16(350) + le16(100) + le32(500000000));
  // Shield 3: integrity 2 before shield points 5, the opposite of a weapon.
  EXPECT_EQ(shields.substr(3 * 29 + 21, 4), le16(2) + le16(5));
}

TEST_F(GameResetTest, BoardsWithCrLf) {
  ASSERT_TRUE(reset_news(recorder()));
  ASSERT_TRUE(reset_chalkboard(recorder()));
  ASSERT_TRUE(reset_bar_talk(recorder()));
  ASSERT_TRUE(reset_top_guns(recorder()));

  // The colour code takes no room on the screen, so 39 pairs and the closing "+" make a line of 79
  // columns.
  std::string border = "^J";
  for (int pair = 0; pair < 39; ++pair) {
    border += "+=";
  }
  border += "+";
  EXPECT_EQ(file_bytes("yestrday.dat"), "");
  EXPECT_EQ(file_bytes("today.dat"),
            std::string(38, ' ') + "^KNEWS\r\n" + border +
                "\r\n\r\nThe Rebel Federation is now taking applications for new pilots to "
                "fight against\r\nthe Raptoran Empire.");
  EXPECT_EQ(file_bytes("cboard.dat"),
            "   ^KChalkboard\r\n^J" + std::string(16, '~') +
                "\r\n^KLarry left this message:"
                "\r\n^PCome to Larry's! The first drinks free!"
                "\r\n^KScotty left this message:"
                "\r\n^PLeave me alone! I don't accept bribes ya blackmailing rat fink!");
  EXPECT_EQ(file_bytes("bartalk.dat"),
            "   ^KBar Talk\r\n^J" + std::string(14, '~') +
                "\r\n^KIce:\r\n^P\"That Space Pirate Qubah is one mean pilot!\""
                "\r\n^KGhost:\r\n^P\"Nah! You just need to sneak up on him.\""
                "\r\n^KHell ON Wings:\r\n^P\"I've kicked his BUTT several times!\""
                "\r\n^KIce:\r\n^P\"What do you think ^K@d^P?\"");
  EXPECT_EQ(file_bytes("topguns.dat"), "   ^KTop Guns\r\n^J" + std::string(14, '~'));
}

TEST_F(GameResetTest, ExistingTopGunsKeptAndNotMentioned) {
  // The pilot's line at the end is absent from a freshly created file, so overwriting would show.
  const std::string hall = "   ^KTop Guns\r\n^J~~~~~~~~~~~~~~\r\n^PAce\r\n";
  put_file("topguns.dat", hall);
  GameConfig config = default_config();
  ASSERT_TRUE(run_game_reset(config, recorder()));
  EXPECT_EQ(file_bytes("topguns.dat"), hall);
  EXPECT_EQ(progress_.find("topguns.dat"), std::string::npos);
}

// The names sit on both edges of the range, and "mail.1x" catches a match on the leading digits
// alone. Only three of the 200 names exist, so the empty progress text also shows that the other
// 197 pass in silence.
TEST_F(GameResetTest, MailOneToTwoHundredDeleted) {
  for (const char* name : {"mail.0", "mail.1", "mail.17", "mail.200", "mail.201", "mail.1x"}) {
    put_file(name, "\r\nhello");
  }
  ASSERT_TRUE(delete_mail(recorder()));
  EXPECT_EQ(progress_, "");
  for (const char* gone : {"mail.1", "mail.17", "mail.200"}) {
    EXPECT_FALSE(fs::exists(gone)) << gone;
  }
  for (const char* kept : {"mail.0", "mail.201", "mail.1x"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
}

TEST_F(GameResetTest, ResetMenuSelections) {
  struct Case {
    const char* name;
    std::vector<ResetSelection> selected;
    std::vector<const char*> written;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"chalkboard", {kResetChalkboardFile}, {"cboard.dat"}},
      {"news", {kResetNewsFiles}, {"yestrday.dat", "today.dat"}},
      {"enemies and players", {kResetPlayersFile, kResetEnemyFile}, {"enemies.dat", "players.dat"}},
  };
  const char* all_files[] = {"enemies.dat",  "weapons.dat", "shields.dat",
                             "yestrday.dat", "today.dat",   "cboard.dat",
                             "bartalk.dat",  "topguns.dat", "players.dat"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Known old contents in each file let the check below tell a rewritten file from an untouched
    // one.
    for (const char* name : all_files) {
      put_file(name, "old");
    }
    fs::remove("topguns.dat");  // so an unwanted top-guns step would show
    put_file("mail.3", "\r\nhi");

    bool selected[kResetSelectionCount] = {};
    for (ResetSelection s : c.selected) {
      // The flags keep no trace of the order of choice: the last case lists players before
      // enemies, yet sets the same array as the reverse would.
      selected[s] = true;
    }
    // Cleared before the run and not after it, so the last case's text is still there for the
    // order check below the loop.
    progress_.clear();
    ASSERT_TRUE(run_selected_resets(selected, recorder()));

    EXPECT_FALSE(fs::exists("mail.3"));
    EXPECT_FALSE(fs::exists("topguns.dat"));
    for (const char* name : all_files) {
      if (std::string(name) == "topguns.dat") {
        continue;
      }
      const bool written = std::find_if(c.written.begin(), c.written.end(), [&](const char* w) {
                             return std::string(w) == name;
                           }) != c.written.end();
      // An emptied yestrday.dat reads as "", which differs from "old" and so counts as written.
      EXPECT_EQ(file_bytes(name) != "old", written) << name;
    }
  }
  // Steps run in the order of their numbers, whatever order they were chosen.
  EXPECT_LT(progress_.find("enemies.dat"), progress_.find("players.dat"));
}

// A file that cannot be replaced: a directory stands in its place.
TEST_F(GameResetTest, StepThatCannotWriteReportsFailure) {
  for (const char* name : {"enemies.dat", "cboard.dat", "players.dat", "vrcfg.dat"}) {
    fs::create_directory(name);
  }
  GameConfig config = default_config();
  EXPECT_FALSE(run_game_reset(config, recorder()));

  EXPECT_NE(progress_.find("^EAFile ^OAenemies.dat ^EAcould not be written: "), std::string::npos);
  EXPECT_EQ(progress_.find("^OAenemies.dat ^PAhas been created"), std::string::npos);
  // Board files report the outcome on the line that names the file, so the failure follows the
  // name; record files get a separate failure line.
  EXPECT_NE(progress_.find("^OAcboard.dat^PA...^EAfailed: "), std::string::npos);
  EXPECT_EQ(progress_.find("^OAcboard.dat^PA...Finished."), std::string::npos);
  EXPECT_NE(progress_.find("^EAFile ^OAplayers.dat ^EAcould not be written: "), std::string::npos);
  EXPECT_NE(progress_.find("^EAFile ^OAvrcfg.dat ^EAcould not be written: "), std::string::npos);
  EXPECT_NE(progress_.find("The reset is not complete."), std::string::npos);
  // The steps that could write still did.
  EXPECT_EQ(fs::file_size("weapons.dat"), 435u);
  // bartalk.dat comes after the failed cboard.dat, so its presence shows that the run went on.
  EXPECT_TRUE(fs::exists("bartalk.dat"));
}

TEST_F(GameResetTest, ReadOnlyDirectoryReportsFailure) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root writes into a read-only directory";
  }
  put_file("mail.5", "\r\nhi");
  // Read and search permission stay, but creating or deleting a name needs write permission on the
  // directory. The mail file therefore has to be put there first.
  ASSERT_EQ(chmod(directory_.c_str(), 0500), 0);
  EXPECT_FALSE(reset_chalkboard(recorder()));
  EXPECT_FALSE(reset_weapons(recorder()));
  EXPECT_FALSE(delete_mail(recorder()));
  EXPECT_EQ(progress_.find("Finished."), std::string::npos);
  EXPECT_EQ(progress_.find("has been created"), std::string::npos);
  EXPECT_NE(progress_.find("^EAMessage file ^OAmail.5 ^EAcould not be deleted: "),
            std::string::npos);
}

// The same refusals where even root cannot write: each name is taken by a
// directory that is not empty.
TEST_F(GameResetTest, NamesTakenByDirectoriesReportFailure) {
  for (const char* name : {"cboard.dat", "weapons.dat", "mail.5"}) {
    ASSERT_EQ(mkdir(name, 0755), 0) << name;
    // The file inside matters for mail.5: the standard remove functions delete an empty directory,
    // and the refusal would not happen.
    put_file(std::string(name) + "/keep", "x");
  }
  EXPECT_FALSE(reset_chalkboard(recorder()));
  EXPECT_FALSE(reset_weapons(recorder()));
  EXPECT_FALSE(delete_mail(recorder()));
  EXPECT_EQ(progress_.find("Finished."), std::string::npos);
  EXPECT_EQ(progress_.find("has been created"), std::string::npos);
  EXPECT_NE(progress_.find("^EAMessage file ^OAmail.5 ^EAcould not be deleted: "),
            std::string::npos);
}

TEST(PlainProgressText, DropsCodesAndBreaksLines) {
  EXPECT_EQ(plain_progress_text("#^PAResetting file ^OAtoday.dat^PA...Finished.#"),
            "\nResetting file today.dat...Finished.\n");
  // Exactly two letters go with each "^": in "^EHE" the second E is text and stays.
  EXPECT_EQ(plain_progress_text("^EHE^AHdit"), "Edit");
}

}  // namespace
