/*
 * Feeds byte strings to a KeyParser and compares the keys that come out. The helper parse starts
 * each string on a new parser, so no state carries over between cases, and can end with a timeout
 * call. The tests cover escape sequences, the forms of Enter, an ESC that stands alone or is cut
 * short, and the low byte of key codes.
 */
#include "door/key_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/key_codes.h"

namespace {

using ::testing::ElementsAreArray;

std::vector<int> parse(const std::string& bytes, bool then_timeout = false) {
  KeyParser parser;
  std::vector<int> keys;
  for (char c : bytes) {
    parser.feed(static_cast<uint8_t>(c), keys);
  }
  if (then_timeout) {
    parser.timeout(keys);
  }
  return keys;
}

TEST(KeyParser, SequencesBecomeKeyCodes) {
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"\033[17~", {door_key_f6}},
      {"\033[18~", {door_key_f7}},
      {"\033[20~", {door_key_f9}},
      {"\033[21~", {door_key_f10}},
      {"\033[H", {door_key_home}},
      {"\033[1~", {door_key_home}},
      {"\033OH", {door_key_home}},
      {"\033d", {door_key_alt_d}},
      {"\033[A\033[B\033[C\033[D", {door_key_up, door_key_down, door_key_right, door_key_left}},
      {"\033OA", {door_key_up}},
      {"\033[1;5A", {door_key_up}},  // with a modifier
      {"\033[[A", {door_key_f1}},    // Linux console
      {"\033OP", {door_key_f1}},
      {"a\033[5~b", {'a', door_key_page_up, 'b'}},
      {"\033[99~x", {'x'}},  // unknown: dropped whole
      // 2^32 + 17 and 2^32 + 21, which read modulo 2^32 would be F6 and F10.
      {"\033[4294967313~x", {'x'}},
      {"\033[4294967317;5~y", {'y'}},
      {"\033[17;5~", {door_key_f6}},  // with a modifier
      {"\033[?1;2cq", {'q'}},         // a terminal's answer: no key, no bytes
  };
  for (const Case& c : cases) {
    // The label leaves out the first byte, usually the ESC that a terminal would act on. substr(1)
    // throws on an empty string, so a case needs at least one byte.
    EXPECT_THAT(parse(c.bytes), ElementsAreArray(c.keys)) << c.bytes.substr(1);
  }
}

TEST(KeyParser, EnterIsOneKeyHoweverItComes) {
  EXPECT_THAT(parse("a\r"), ElementsAreArray({'a', '\r'}));
  EXPECT_THAT(parse("a\n"), ElementsAreArray({'a', '\r'}));
  EXPECT_THAT(parse("a\r\nb"), ElementsAreArray({'a', '\r', 'b'}));
  // The length of 4 is given because a string made from the literal alone would stop at the NUL.
  EXPECT_THAT(parse(std::string("a\r\0b", 4)), ElementsAreArray({'a', '\r', 'b'}));
  EXPECT_THAT(parse("\r\r"), ElementsAreArray({'\r', '\r'}));
  EXPECT_THAT(parse("\n\n"), ElementsAreArray({'\r', '\r'}));
}

TEST(KeyParser, ALoneEscapeIsTheEscKey) {
  EXPECT_THAT(parse("\033", true), ElementsAreArray(std::vector<int>{27}));
  // 27 and 'x' differ in type, so a bare braced list would give no single element type; hence the
  // vector of int.
  EXPECT_THAT(parse("\033x"), ElementsAreArray(std::vector<int>{27, 'x'}));
  EXPECT_THAT(parse("\033\033[A"), ElementsAreArray(std::vector<int>{27, door_key_up}));
  // A sequence cut short by the wait leaves nothing behind.
  EXPECT_TRUE(parse("\033[1", true).empty());
  KeyParser parser;
  std::vector<int> keys;
  parser.feed(27, keys);
  EXPECT_TRUE(parser.pending());
  parser.timeout(keys);
  EXPECT_FALSE(parser.pending());
}

TEST(KeyParser, KeyCodesCutToACharAreHarmless) {
  for (int key : {door_key_f6, door_key_up, door_key_home, door_key_alt_d, door_key_f12}) {
    EXPECT_GT(key, 255);
    // F12, for one, is 0x8600, of which a char keeps only the low byte 0x00.
    EXPECT_EQ(static_cast<char>(key), '\0');
  }
}

}  // namespace
