// The yardstick for the bytes of a screen: the same stream of text, controls
// and cursor sequences with every byte the caller's screen does not need
// taken out. It works on the byte stream alone (never on the kit's own
// screen model); a terminal of its own (the tests' libvterm one) fed with
// what it sends tells it what the screen already shows.
//
// - A colour change goes out only before the next byte that needs it, and
//   only when the colour differs from the one the terminal has; then in the
//   shorter of the reset form (ESC[0;...m, every part named) or the
//   incremental form (only what changes, never switching bright or blink
//   off, which terminals of the ANSI.SYS kind cannot do without a reset). A
//   blank needs only the background, so a change that paints only blanks
//   waits for the next character that shows it.
// - Trailing blanks: a run of blanks that the cursor leaves by a line end or
//   a jump (CR, LF then CR, a cursor position, a clear) is dropped when the
//   cells it covers already show blanks of its background. A blank that
//   erases something stays, and so does a run before a key wait, which puts
//   the cursor where the caller's typing appears.
// - A cursor position that names where the cursor is, and a clear of a
//   screen that is already blank, are dropped.
// - Telnet commands (IAC and what follows) are no part of the screen: they
//   pass as they are, and a doubled IAC is the character 255.
#pragma once

#include <string>
#include <string_view>

#include "tests/terminal_screen.h"

namespace bench {

// PC attributes (background * 16 + foreground, bright and blink as bit 3).
std::string reset_colour_form(int attribute);
// Empty when nothing changes or when the change needs a reset.
std::string incremental_colour_form(int from, int to);

// Two cells as the caller sees them: a blank shows only its background, so
// its foreground and bold do not count; the terminal's default colours are
// light grey on black, as on a BBS terminal.
bool cells_look_alike(const session::ScreenCell& a, const session::ScreenCell& b);

class MinimalRendering {
 public:
  MinimalRendering();

  // The minimal bytes for `bytes`, a piece of the stream; pieces may split
  // a sequence anywhere, and what a later byte decides (blanks, a colour)
  // waits for it.
  std::string feed(std::string_view bytes);
  // A key wait: whatever still waits goes out now (the blanks before the
  // cursor, the colour the caller's typing is echoed in).
  std::string at_key_wait();

 private:
  void put(std::string_view bytes);
  void colour_out();
  void colour_out_for_erase();
  void blanks_out();
  void line_feed_out();
  // The cursor leaves the pending blanks without printing after them.
  void blanks_left();
  bool blanks_unneeded() const;
  bool screen_blank() const;
  void text_byte(char c);
  void control_sequence();
  void select(std::string_view parameters);

  enum class State { text, escape, csi, telnet_command, telnet_option };
  State state_ = State::text;
  std::string sequence_;
  int shown_ = -1;  // unknown until the first change
  int wanted_ = 0x07;
  int blanks_ = 0;          // blanks in the shown colour not sent yet
  bool line_feed_ = false;  // a line feed not sent yet (a CR may follow)
  std::string out_;         // what this piece of the stream sends
  session::TerminalScreen screen_;
};

}  // namespace bench
