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

// What the kit answers to each command a client sends, after its opening
// offer (WILL ECHO, WILL SUPPRESS-GO-AHEAD): every option at most once in
// each direction, so that no two sides ever answer each other for ever.
TEST(Telnet, NegotiationAnswersEachOptionOnce) {
  struct Case {
    const char* label;
    std::string sent;     // by the client, after the offer
    std::string answers;  // by the kit
  };
  const Case cases[] = {
      {"agreement to the offer", "\xFF\xFD\x01\xFF\xFD\x03", ""},
      {"refusal of the offer", "\xFF\xFE\x01", ""},
      {"the client suppresses go-ahead too", "\xFF\xFB\x03", "\xFF\xFD\x03"},
      {"an option the kit does not do, asked twice", "\xFF\xFD\x18\xFF\xFD\x18", "\xFF\xFC\x18"},
      {"an option the client offers, twice", "\xFF\xFB\x1F\xFF\xFB\x1F", "\xFF\xFE\x1F"},
      {"the client will not", "\xFF\xFC\x22\xFF\xFC\x22", "\xFF\xFE\x22"},
      {"data around the commands is kept", "a\xFF\xFB\x18z", "\xFF\xFE\x18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TelnetInputFilter filter;
    EXPECT_EQ(filter.opening_offer(), "\xFF\xFB\x01\xFF\xFB\x03");
    EXPECT_EQ(filter.opening_offer(), "") << "offered once";
    for (char byte : c.sent) {
      filter.feed(static_cast<uint8_t>(byte));
    }
    EXPECT_EQ(filter.take_replies(), c.answers);
    EXPECT_EQ(filter.take_replies(), "") << "each answer is handed out once";
  }
}

TEST(Telnet, WithoutTheOfferAnEchoRequestIsGranted) {
  // A BBS that has negotiated already may hand over a client that asks.
  TelnetInputFilter filter;
  for (char byte : std::string("\xFF\xFD\x01\xFF\xFD\x01")) {
    filter.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_EQ(filter.take_replies(), "\xFF\xFB\x01");
  EXPECT_EQ(filter.opening_offer(), "\xFF\xFB\x03") << "echo is not offered again";
}

}  // namespace
