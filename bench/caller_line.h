// A node of the game with a caller on the other end of its line, for the
// benchmarks: the game is started as a BBS starts a socket door (DOOR32.SYS
// naming an inherited socket), and the bench holds the caller's end.
//
// The socket is a local packet socket, so every send() of the door arrives
// as one packet of its own: counting packets counts the door's writes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class CallerLine {
 public:
  CallerLine() = default;
  ~CallerLine();
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  // Starts `command` in `directory` with the door's end of a new socket as
  // descriptor 3 and /dev/null for its standard input and output. The
  // socket is a packet socket unless `stream` (a BBS hands a door a stream
  // socket; only the packets let the bench count writes).
  bool start(const std::string& directory, const std::vector<std::string>& command,
             bool stream = false);
  // A new node of the game in `game`: its own drop directory and door
  // configuration file (nodeN/, nodeN.cfg), a DOOR32.SYS for `caller_name`
  // on descriptor 3, ANSI.
  bool start_node(const std::string& voidrake, const std::string& game, int node,
                  const std::string& caller_name, bool stream = false);

  void type(std::string_view keys);
  // Reads until `text` appears in the text after the last match (colour and
  // cursor sequences taken out), then consumes through it. False on a
  // timeout or when the door has gone.
  bool wait_for(std::string_view text,
                std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads whatever comes within `timeout`.
  void settle(std::chrono::milliseconds timeout);
  // Reads what is there now, or waits up to `timeout` for one packet.
  bool read_some(int timeout_milliseconds);

  // Packets and bytes received, and the raw bytes, since the last take.
  struct Received {
    int packets = 0;
    size_t bytes = 0;
    std::string raw;
  };
  Received take_received();

  // Closes the caller's end (a hang-up) and waits for the program; its
  // resource use (peak resident memory) comes back.
  bool hang_up_and_wait(struct rusage& usage);
  // Closes the caller's end only: many lines hung up at once end together
  // (each node's exit step takes a second).
  void hang_up();
  int fd() const { return fd_; }
  pid_t pid() const { return pid_; }

 private:
  void strip(std::string_view bytes);

  int fd_ = -1;
  pid_t pid_ = -1;
  Received received_;
  std::string text_;
  enum class State { text, escape, csi, telnet } state_ = State::text;
  int telnet_left_ = 0;
};

}  // namespace bench
