// The title picture and any other ANSI screen the sysop installs, whatever
// bytes it holds: the replay asks the kit only for positions on the screen,
// colours it has, moves in range and a restore after a save, and it passes on
// as text nothing of an escape sequence.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/ansi_picture.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "ansi_screen_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<AnsiAction> actions = parse_ansi_screen(bytes);
  bool saved = false;
  size_t text_length = 0;
  for (const AnsiAction& action : actions) {
    switch (action.kind) {
      case AnsiAction::text:
        require(!action.characters.empty(), "an empty text action");
        require(action.characters.find('\x1b') == std::string::npos, "an ESC passed on as text");
        text_length += action.characters.size();
        break;
      case AnsiAction::go_to:
        require(action.column >= 1 && action.column <= 80 && action.row >= 1 && action.row <= 25,
                "a position off the screen");
        break;
      case AnsiAction::move:
        require(action.column == 0 || action.row == 0, "a move in two directions at once");
        require(std::abs(action.column) <= 9999 && std::abs(action.row) <= 9999,
                "a move beyond any number a picture means");
        break;
      case AnsiAction::colour:
        require(action.foreground >= 0 && action.foreground <= 15 && action.background >= 0 &&
                    action.background <= 15,
                "a colour the kit does not have");
        break;
      case AnsiAction::save:
        saved = true;
        break;
      case AnsiAction::restore:
        require(saved, "a restore before any save");
        break;
      case AnsiAction::clear:
        break;
    }
  }
  require(text_length <= bytes.size(), "more text out than bytes in");
  if (bytes.find('\x1b') == std::string_view::npos) {
    require(bytes.empty() ? actions.empty() : actions.size() == 1 && actions[0].characters == bytes,
            "a picture without sequences not shown as it is");
  }
  return 0;
}
