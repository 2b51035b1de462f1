/*
 * Checks the hand-over codec in both directions against text written by hand, so an error that
 * encoder and decoder share cannot cancel itself out. The sample record and the byte constant
 * below describe the same caller, and a value changed in one must be changed in the other. The
 * remaining tests cover line ends inside texts, loosely written numbers and input that ends too
 * early.
 */
#include "records/hand_over.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// No two texts and no two numbers are alike and no number is 0, so two swapped lines or a skipped
// one show up in a comparison.
HandOver remote_caller() {
  HandOver h;
  h.record_number = 200;
  h.pilot_name = "Bob Smith";
  h.alias = "^KTwentyCharactersAce";
  h.bbs_name = "The Void BBS";
  h.sysop_name = "Sam Sysop";
  h.connect_speed = 28800;
  h.locked_speed = 38400;
  h.minutes_allowed = 45;
  h.irq = 5;
  h.com_port = 2;
  return h;
}

// Written out by hand from the file's layout: ten lines, CR LF between them,
// none after the port.
constexpr std::string_view kRemoteCallerBytes =
    "200\r\nBob Smith\r\n^KTwentyCharactersAce\r\nThe Void BBS\r\nSam Sysop\r\n"
    "28800\r\n38400\r\n45\r\n5\r\n2";

TEST(HandOverCodec, EncodesTenLinesWithCrLfAndNoLineEndAfterThePort) {
  EXPECT_EQ(encode_hand_over(remote_caller()), kRemoteCallerBytes);

  HandOver local = remote_caller();
  local.record_number = 1;
  local.connect_speed = 0;
  local.locked_speed = 0;
  local.irq = 0;
  local.com_port = 0;
  local.minutes_allowed = INT32_MAX;
  EXPECT_EQ(encode_hand_over(local),
            "1\r\nBob Smith\r\n^KTwentyCharactersAce\r\nThe Void BBS\r\nSam Sysop\r\n"
            "0\r\n0\r\n2147483647\r\n0\r\n0");
}

// Were the line feeds kept, the text would fill three lines: decoding would still return ok, but
// with "Void" as sysop_name and 45 as com_port. Hence the checks on the values after it.
TEST(HandOverCodec, LineEndsInsideATextNeverShiftTheLinesAfterIt) {
  HandOver h = remote_caller();
  h.bbs_name = "The\r\nVoid\n BBS";
  const std::string bytes = encode_hand_over(h);
  HandOver read;
  ASSERT_EQ(decode_hand_over(bytes, read), RecordStatus::ok);
  EXPECT_EQ(read.bbs_name, "TheVoid BBS");
  EXPECT_EQ(read.sysop_name, "Sam Sysop");
  EXPECT_EQ(read.com_port, 2);
}

TEST(HandOverCodec, DecodesEveryValueInItsLine) {
  struct Case {
    const char* what;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"CR LF, as written", kRemoteCallerBytes},
      {"LF only",
       "200\nBob Smith\n^KTwentyCharactersAce\nThe Void BBS\nSam Sysop\n28800\n38400\n45\n5\n2"},
      {"a line end after the port",
       "200\r\nBob Smith\r\n^KTwentyCharactersAce\r\nThe Void BBS\r\nSam Sysop\r\n"
       "28800\r\n38400\r\n45\r\n5\r\n2\r\n"},
      {"numbers with blanks and trailing text",
       " 200x\nBob Smith\n^KTwentyCharactersAce\nThe Void BBS\nSam Sysop\n\t28800 BPS\n"
       "+38400\n45 min\n5\n2 COM"},
  };
  for (const Case& c : cases) {
    HandOver read;
    ASSERT_EQ(decode_hand_over(c.bytes, read), RecordStatus::ok) << c.what;
    EXPECT_EQ(read, remote_caller()) << c.what;
  }
}

TEST(HandOverCodec, NumbersAreReadAsAtolDoesAndHeldWithin32Bits) {
  HandOver read;
  // An empty line counts, since its LF is a byte of it. The last LF here ends line nine and leaves
  // nothing for a tenth; the 7 added below supplies it.
  ASSERT_EQ(decode_hand_over("abc\n\n\n\n\n-300\n99999999999\n-99999999999\n\n", read),
            RecordStatus::short_file);
  ASSERT_EQ(decode_hand_over("abc\n\n\n\n\n-300\n99999999999\n-99999999999\n\n7", read),
            RecordStatus::ok);
  EXPECT_EQ(read.record_number, 0);
  EXPECT_EQ(read.pilot_name, "");
  EXPECT_EQ(read.connect_speed, -300);
  EXPECT_EQ(read.locked_speed, INT32_MAX);
  EXPECT_EQ(read.minutes_allowed, INT32_MIN);
  EXPECT_EQ(read.irq, 0);
  EXPECT_EQ(read.com_port, 7);
}

TEST(HandOverCodec, FewerThanTenLinesAreReportedAndChangeNothing) {
  const std::string_view cases[] = {
      "",
      "200\r\nBob Smith\r\n^KAce\r\nThe Void BBS\r\nSam Sysop\r\n28800\r\n38400\r\n45\r\n5",
      // The ninth line's end is there, but no byte of a tenth line.
      "200\r\nBob Smith\r\n^KAce\r\nThe Void BBS\r\nSam Sysop\r\n28800\r\n38400\r\n45\r\n5\r\n",
  };
  for (std::string_view bytes : cases) {
    // Filled beforehand, because a default record could not show that a failed decode had reset
    // it. The alias "^KAce" in the input would likewise reveal a partial write.
    HandOver read = remote_caller();
    EXPECT_EQ(decode_hand_over(bytes, read), RecordStatus::short_file) << bytes;
    EXPECT_EQ(read, remote_caller());
  }
}

}  // namespace
