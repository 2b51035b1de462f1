/*
 * Separates telnet commands from the caller's data, answers option requests and doubles 255 bytes
 * on the way out. Input goes through a state machine one byte at a time, and its state lasts
 * between calls, so a command may be split over several reads. Answers collect in a buffer until
 * they are taken. The opening offer and the answers share one record of the options already spoken
 * about.
 */
#include "door/telnet.h"

namespace {

constexpr uint8_t kInterpretAsCommand = 255;
constexpr uint8_t kSubnegotiationEnd = 240;
constexpr uint8_t kSubnegotiationBegin = 250;
constexpr uint8_t kWill = 251;  // WILL, WONT, DO and DONT (251-254) carry one option byte
constexpr uint8_t kWont = 252;
constexpr uint8_t kDo = 253;
constexpr uint8_t kDont = 254;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;

std::string command(uint8_t verb, uint8_t option) {
  return std::string{static_cast<char>(kInterpretAsCommand), static_cast<char>(verb),
                     static_cast<char>(option)};
}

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
      // A doubled 255 is one data byte: 255 255 yields a single 255.
      if (byte == kInterpretAsCommand) {
        state_ = State::data;
        return kInterpretAsCommand;
      }
      if (byte == kSubnegotiationBegin) {
        state_ = State::subnegotiation;
      } else if (byte >= kWill) {
        state_ = State::option;
        verb_ = byte;
      } else {
        state_ = State::data;  // a two-byte command (NOP, AYT, GA, ...)
      }
      return -1;
    case State::option:
      state_ = State::data;
      answer(verb_, byte);
      return -1;
    case State::subnegotiation:
      if (byte == kInterpretAsCommand) {
        state_ = State::subnegotiation_command;
      }
      return -1;
    case State::subnegotiation_command:
      // Only 255 240 ends the block. A doubled 255 inside it returns to skipping, so a 240 that
      // follows as data does not end it early.
      state_ = byte == kSubnegotiationEnd ? State::data : State::subnegotiation;
      return -1;
  }
  return -1;
}

// The kit echoes and suppresses go-ahead, and asks nothing of the client but
// to suppress go-ahead too.
void TelnetInputFilter::answer(uint8_t verb, uint8_t option) {
  // DO and DONT concern the kit's side, WILL and WONT the client's, and each side has its own
  // record. After the opening offer, a DO for echo therefore gets no answer.
  const bool ours = verb == kDo || verb == kDont;
  bool& said = ours ? said_ours_[option] : said_theirs_[option];
  if (said) {
    return;
  }
  said = true;
  const bool supported = option == kEcho || option == kSuppressGoAhead;
  if (verb == kDo) {
    replies_ += command(supported ? kWill : kWont, option);
  } else if (verb == kDont) {
    replies_ += command(kWont, option);
  } else if (verb == kWill) {
    replies_ += command(option == kSuppressGoAhead ? kDo : kDont, option);
  } else {
    replies_ += command(kDont, option);
  }
}

std::string TelnetInputFilter::opening_offer() {
  std::string offer;
  for (uint8_t option : {kEcho, kSuppressGoAhead}) {
    // An option already answered is left out: if the client's DO for echo came first, only
    // go-ahead is offered.
    if (!said_ours_[option]) {
      said_ours_[option] = true;
      offer += command(kWill, option);
    }
  }
  return offer;
}

std::string TelnetInputFilter::take_replies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

std::string telnet_escape_output(std::string_view bytes) {
  constexpr char kDoubled = static_cast<char>(kInterpretAsCommand);
  size_t next = bytes.find(kDoubled);
  if (next == std::string_view::npos) {
    return std::string(bytes);
  }
  std::string out;
  out.reserve(bytes.size() + 16);
  size_t start = 0;
  while (next != std::string_view::npos) {
    // The piece copied includes the 255 just found, and the next line adds its twin.
    out.append(bytes, start, next + 1 - start);
    out.push_back(kDoubled);
    start = next + 1;
    next = bytes.find(kDoubled, start);
  }
  out.append(bytes, start);
  return out;
}
