// Turns the bytes a terminal sends for its keys into key codes. Function,
// cursor and Alt keys arrive as escape sequences; they become the codes of
// key_codes.h (above 255, low byte 0) and so never reach the game as loose
// bytes. Enter arrives as CR, LF, CR LF or CR NUL and is always one 13.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KeyParser {
 public:
  // Appends the keys that this byte completes.
  void feed(uint8_t byte, std::vector<int>& keys);
  // True while an escape sequence has begun and is not complete.
  bool pending() const { return state_ != State::text; }
  // No more bytes came in time: a lone ESC is the Esc key; a sequence cut
  // short is dropped.
  void timeout(std::vector<int>& keys);

 private:
  enum class State { text, escape, csi, csi_bracket, ss3 };
  void finish_csi(uint8_t final_byte, std::vector<int>& keys);

  State state_ = State::text;
  std::string parameters_;
  bool after_cr_ = false;
};
