// Text for the caller's screen, over the line's buffered output: the
// characters with LF sent as LF CR, the cursor's moves and the clear. The
// operations of door.h and the sysop's chat both print through here.
// Internal to the kit.
#pragma once

#include <string_view>

namespace door_internal {

void put_char(char c);                 // '\n' goes out as LF CR
void put_text(std::string_view text);  // every byte as put_char sends it
// The cursor to a column and row of the screen, held inside it; nothing
// without ANSI.
void go_to(int column, int row);
// Clears the caller's screen (a form feed without ANSI). False when nothing
// had to go out: nothing was drawn since the last clear, which still waits in
// the output, and the background stays.
bool clear_screen();

}  // namespace door_internal
