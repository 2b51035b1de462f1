// The game speaks CP437, the character set of the PC text screen. A local
// terminal in a UTF-8 locale gets the same glyphs as Unicode, and what such a
// terminal types is turned back into CP437 so a name typed locally is stored
// the way a caller's would be.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph every byte shows on the PC screen (0x00 as a blank).
extern const char32_t kCp437ToUnicode[256];

// Control bytes (below 32) pass unchanged, since they steer the terminal;
// every other byte becomes the UTF-8 of its glyph.
std::string cp437_to_utf8(std::string_view bytes);

void append_utf8(char32_t code_point, std::string& out);

// For a terminal in an 8-bit locale, which gets the bytes themselves: bytes
// 128-159 are letters in CP437 but 8-bit control codes (0x9B is ESC [) to a
// terminal that honours them, so each becomes the ASCII letter it looks
// most like, one byte for one to keep the columns. Every other byte passes.
std::string cp437_for_8bit_terminal(std::string_view bytes);

// -1 when the character has no CP437 byte.
int unicode_to_cp437(char32_t code_point);

// Turns typed UTF-8 back into CP437 bytes one input byte at a time. ASCII
// passes as it is; a character without a CP437 byte, or a broken sequence,
// gives nothing.
class Utf8ToCp437 {
 public:
  // The CP437 byte completed by this input byte, or -1 when none is.
  int feed(uint8_t byte);

 private:
  char32_t code_point_ = 0;
  int remaining_ = 0;
};
