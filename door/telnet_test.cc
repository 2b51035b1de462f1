#include "door/telnet.h"

#include <gtest/gtest.h>

namespace {

std::string filtered(const std::string& bytes) {
  TelnetInputFilter filter;
  std::string out;
  for (char c : bytes) {
    const int data = filter.feed(static_cast<uint8_t>(c));
    if (data >= 0) {
      out.push_back(static_cast<char>(data));
    }
  }
  return out;
}

TEST(Telnet, CommandsLeaveTheInput) {
  struct Case {
    std::string bytes;
    std::string data;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"a\xFF\xFB\x01"
       "b",
       "ab"},                                                      // IAC WILL ECHO
      {"\xFF\xFD\x03\xFF\xFE\x22x", "x"},                          // IAC DO SGA, IAC DONT LINEMODE
      {std::string("a\xFF\xFA\x18\x00xterm\xFF\xF0z", 13), "az"},  // terminal type subnegotiation
      {std::string("\xFF\xFA\x1F\x00\x50\xFF\xFF\x00\x19\xFF\xF0q", 12),
       "q"},                   // NAWS holding a 255
      {"\xFF\xFFy", "\xFFy"},  // a data byte 255
      {"\xFF\xF1n", "n"},      // IAC NOP
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filtered(c.bytes), c.data);
  }
}

TEST(Telnet, OutputDoublesTheCommandByte) {
  EXPECT_EQ(telnet_escape_output("a\xFF"
                                 "b\xFF\xFF"),
            "a\xFF\xFF"
            "b\xFF\xFF\xFF\xFF");
  EXPECT_EQ(telnet_escape_output("\376plain"), "\376plain");
}

}  // namespace
