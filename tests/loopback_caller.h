// A caller on a loopback TCP connection, as a BBS hands a socket door its
// caller: the test holds one end, the door inherits the other (named in
// DOOR32.SYS). What arrives goes through a terminal that takes the bytes for
// CP437, as a BBS caller's terminal program does.
#pragma once

#include <string>
#include <string_view>

#include "door/telnet.h"
#include "tests/session.h"

namespace session {

class LoopbackCaller : public Conversation {
 public:
  LoopbackCaller() : Conversation(TerminalScreen(25, 80, Charset::cp437)) {}
  ~LoopbackCaller() override;

  // Connects a pair on 127.0.0.1: door_side() is inheritable, the caller's
  // own end is not. `buffer_bytes` (when not 0) keeps the socket buffers
  // small, so that a caller who stops reading blocks the door soon.
  bool open(int buffer_bytes = 0);
  int door_side() const { return door_side_; }
  // The door has its copy: the test's copy of the door's end is closed, so
  // the caller notices when the door goes.
  void handed_over();
  void hang_up();

  // Every send begins with a telnet option answer, as a real client answers
  // the BBS's negotiation at any time, when this is on.
  void answer_negotiation_with_every_send(bool on) { negotiation_noise_ = on; }
  // A telnet client: the line's telnet commands are not shown, and a doubled
  // 0xFF is one. raw_output() keeps every byte.
  void speak_telnet(bool on) { telnet_ = on; }
  void type(std::string_view keys) override;

 protected:
  bool pump(Milliseconds timeout) override;

 private:
  int caller_ = -1;
  int door_side_ = -1;
  bool negotiation_noise_ = false;
  bool telnet_ = false;
  TelnetInputFilter telnet_filter_;
};

}  // namespace session
