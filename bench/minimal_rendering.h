// The yardstick for the bytes of a screen: the same stream of text, controls
// and cursor sequences, with its colour sequences replaced by the fewest
// bytes that leave the terminal in the same colours. A colour change goes
// out only before the next byte that follows it (or before the key wait),
// and only when the colour differs from the one the terminal has; then in
// the shorter of the reset form (ESC[0;...m, every part named) or the
// incremental form (only what changes, never switching bright or blink off,
// which terminals of the ANSI.SYS kind cannot do without a reset).
#pragma once

#include <string>
#include <string_view>

namespace bench {

// PC attributes (background * 16 + foreground, bright and blink as bit 3).
std::string reset_colour_form(int attribute);
// Empty when nothing changes or when the change needs a reset.
std::string incremental_colour_form(int from, int to);

class MinimalRendering {
 public:
  // The minimal bytes for `bytes`, a piece of the stream; pieces may split
  // a sequence anywhere.
  std::string feed(std::string_view bytes);
  // A key wait: a colour still pending goes out now, since what the caller
  // types next is echoed in it.
  std::string at_key_wait();

 private:
  void pending_change(std::string& out);
  void select(std::string_view parameters);

  enum class State { text, escape, csi };
  State state_ = State::text;
  std::string sequence_;
  int shown_ = -1;  // unknown until the first change
  int wanted_ = 0x07;
};

}  // namespace bench
