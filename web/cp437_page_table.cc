// Prints the kit's CP437 table as a script for the web page, so the page
// shows the game's bytes with the very glyphs a local terminal gets and no
// second copy of the table is kept by hand.
//   cp437_page_table > cp437.js
#include <cstdio>

#include "door/cp437.h"

int main() {
  std::printf(
      "// Made by the build from the door kit's CP437 table (door/cp437.cc).\n"
      "// The Unicode code point of every byte the game sends.\n"
      "const voidrakeCp437 = [\n");
  for (int byte = 0; byte < 256; ++byte) {
    std::printf("%s0x%04x,%s", byte % 8 == 0 ? "  " : " ",
                static_cast<unsigned>(kCp437ToUnicode[byte]), byte % 8 == 7 ? "\n" : "");
  }
  std::printf("];\n");
  return 0;
}
