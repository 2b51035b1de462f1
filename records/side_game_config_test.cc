/*
 * Checks the side game's configuration first as bytes in memory, then as a file on disk. The file
 * tests use names relative to the current directory, so each needs its TestDirectory ready before
 * the first read or write. Both begin with no file, expect missing, and then build on the file
 * they have written, so the order of their steps matters.
 */
#include "records/side_game_config.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/test_directory.h"

namespace {

TEST(SideGameConfigCodec, DecodesEachFieldAtItsOffsetAndEncodesTheSameBytes) {
  SideGameConfigBytes bytes{};
  // The lengths 15 and 16 leave out the NUL, which the zeroed array supplies.
  std::memcpy(bytes.data(), "C:\\VR\\games.dat", 15);
  std::memcpy(bytes.data() + 130, "C:\\ODD\\guess.bat", 16);
  bytes[260] = 0x00;  // jackpot 2,000,000,000: 77 35 94 00
  bytes[261] = 0x94;
  bytes[262] = 0x35;
  bytes[263] = 0x77;
  const SideGameConfig config = decode_side_game_config(bytes);
  EXPECT_EQ(config.games_dat_path, "C:\\VR\\games.dat");
  EXPECT_EQ(config.batch_path, "C:\\ODD\\guess.bat");
  EXPECT_EQ(config.jackpot, 2000000000);
  EXPECT_EQ(encode_side_game_config(config), bytes);

  bytes[260] = 0xFF;  // a negative jackpot is read with its sign
  bytes[261] = 0xFF;
  bytes[262] = 0xFF;
  bytes[263] = 0xFF;
  EXPECT_EQ(decode_side_game_config(bytes).jackpot, -1);
}

TEST(SideGameConfigCodec, APathNeverSpillsIntoTheNextField) {
  // 130 bytes without a zero: the path is the first 129 of them.
  SideGameConfigBytes bytes{};
  // Different letters in the two fields show at once if a path runs on into its neighbour.
  std::memset(bytes.data(), 'a', 130);
  std::memset(bytes.data() + 130, 'b', 130);
  const SideGameConfig read = decode_side_game_config(bytes);
  EXPECT_EQ(read.games_dat_path, std::string(129, 'a'));
  EXPECT_EQ(read.batch_path, std::string(129, 'b'));

  SideGameConfig config;
  config.games_dat_path = std::string(200, 'c');
  const SideGameConfigBytes written = encode_side_game_config(config);
  // Of 200 characters 129 are kept, at 0 to 128. Byte 129 is the NUL, and 130 is zero because
  // batch_path is empty.
  EXPECT_EQ(written[128], 'c');
  EXPECT_EQ(written[129], 0);
  EXPECT_EQ(written[130], 0);
}

TEST(SideGameConfigCodec, ANewFileHoldsASpaceInEachPathAndA5000Jackpot) {
  SideGameConfigBytes expected{};
  expected[0] = 0x20;
  expected[130] = 0x20;
  // 0x1388 is 5000, stored low byte first.
  expected[260] = 0x88;
  expected[261] = 0x13;
  EXPECT_EQ(encode_side_game_config(new_side_game_config()), expected);
}

TEST(SideGameConfigFile, IsWrittenWholeAndAShortOneIsRefused) {
  TestDirectory directory;
  ASSERT_TRUE(directory.ready());
  SideGameConfig read = new_side_game_config();
  EXPECT_EQ(read_side_game_config(read), RecordStatus::missing);

  SideGameConfig config{"/bbs/vr/games.dat", "/bbs/odd/guess.bat", 12345};
  ASSERT_EQ(write_side_game_config(config), RecordStatus::ok);
  ASSERT_EQ(read_side_game_config(read), RecordStatus::ok);
  EXPECT_EQ(read, config);

  // Cuts the stored file down to three bytes, far fewer than the 264 a read needs.
  FILE* file = fopen(kSideGameConfigFile, "wb");
  ASSERT_NE(file, nullptr);
  fwrite("abc", 1, 3, file);
  fclose(file);
  EXPECT_EQ(read_side_game_config(read), RecordStatus::short_file);
  // The failed read must leave the values of the earlier good one in place.
  EXPECT_EQ(read, config);
}

TEST(SideGameConfigFile, AnUpdateChangesWhatIsStoredNowAndNothingWhenItCannotRead) {
  TestDirectory directory;
  ASSERT_TRUE(directory.ready());
  int calls = 0;
  EXPECT_EQ(update_side_game_config([&](SideGameConfig&) { ++calls; }), RecordStatus::missing);
  // The callback must not run when there is nothing to read, since its change would start from an
  // empty configuration.
  EXPECT_EQ(calls, 0);

  const SideGameConfig stored{"/bbs/vr/games.dat", "/bbs/odd/guess.bat", 7000};
  ASSERT_EQ(write_side_game_config(stored), RecordStatus::ok);
  ASSERT_EQ(update_side_game_config([](SideGameConfig& config) { config.jackpot += 150; }),
            RecordStatus::ok);
  SideGameConfig read;
  ASSERT_EQ(read_side_game_config(read), RecordStatus::ok);
  // 7000 plus 150 gives 7150, and both paths must come through the update unchanged.
  EXPECT_EQ(read, (SideGameConfig{"/bbs/vr/games.dat", "/bbs/odd/guess.bat", 7150}));
}

}  // namespace
