// A caller on a telnet socket: the BBS may have done the option negotiation,
// but the client may still send commands at any time, and a data byte 0xFF
// must travel doubled in both directions.
//
// A plain telnet client stays in line mode (it sends nothing before Enter
// and echoes the keys itself) until the other side offers to echo and to
// suppress go-ahead. The kit makes that offer at the start of a call and
// answers every option the client raises, but each option at most once in
// each direction: a BBS that has negotiated already, or a client that
// repeats itself, never starts a loop of answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TelnetInputFilter {
 public:
  // The data byte that this input byte yields, or -1 when it belongs to a
  // telnet command.
  int feed(uint8_t byte);

  // The kit's offer, sent once at the start of a call: WILL ECHO, WILL
  // SUPPRESS-GO-AHEAD.
  std::string opening_offer();
  // The answers owed to the client for the commands fed so far; each is
  // handed out once.
  std::string take_replies();

 private:
  void answer(uint8_t verb, uint8_t option);

  enum class State { data, command, option, subnegotiation, subnegotiation_command };
  State state_ = State::data;
  uint8_t verb_ = 0;
  // Whether the kit has spoken about an option: for its own side (WILL or
  // WONT) and for the client's side (DO or DONT).
  std::array<bool, 256> said_ours_{};
  std::array<bool, 256> said_theirs_{};
  std::string replies_;
};

// Doubles every 0xFF so the client does not take it for a command.
std::string telnet_escape_output(std::string_view bytes);
