#include "door/telnet.h"

namespace {

constexpr uint8_t kInterpretAsCommand = 255;
constexpr uint8_t kSubnegotiationEnd = 240;
constexpr uint8_t kSubnegotiationBegin = 250;
constexpr uint8_t kWill = 251;  // WILL, WONT, DO and DONT (251-254) carry one option byte

}  // namespace

int TelnetInputFilter::feed(uint8_t byte) {
  switch (state_) {
    case State::data:
      if (byte == kInterpretAsCommand) {
        state_ = State::command;
        return -1;
      }
      return byte;
    case State::command:
      if (byte == kInterpretAsCommand) {
        state_ = State::data;
        return kInterpretAsCommand;
      }
      if (byte == kSubnegotiationBegin) {
        state_ = State::subnegotiation;
      } else if (byte >= kWill) {
        state_ = State::option;
      } else {
        state_ = State::data;  // a two-byte command (NOP, AYT, GA, ...)
      }
      return -1;
    case State::option:
      state_ = State::data;
      return -1;
    case State::subnegotiation:
      if (byte == kInterpretAsCommand) {
        state_ = State::subnegotiation_command;
      }
      return -1;
    case State::subnegotiation_command:
      state_ = byte == kSubnegotiationEnd ? State::data : State::subnegotiation;
      return -1;
  }
  return -1;
}

std::string telnet_escape_output(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kInterpretAsCommand) {
      out.push_back(c);
    }
  }
  return out;
}
