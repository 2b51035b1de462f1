// A caller on a telnet socket: the BBS has done the option negotiation, but
// the client may still send commands at any time, and a data byte 0xFF must
// travel doubled in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TelnetInputFilter {
 public:
  // The data byte that this input byte yields, or -1 when it belongs to a
  // telnet command.
  int feed(uint8_t byte);

 private:
  enum class State { data, command, option, subnegotiation, subnegotiation_command };
  State state_ = State::data;
};

// Doubles every 0xFF so the client does not take it for a command.
std::string telnet_escape_output(std::string_view bytes);
