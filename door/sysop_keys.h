// The sysop's side of a local logon: the status line on rows 24 and 25 of
// the local screen, and his keys (F6 and F7 take and give five minutes, F9
// ends the call, F10 chats, Alt+D drops to the shell, Home switches the
// status line to the key help). Internal to the kit.
#pragma once

namespace door_internal {

// Redraws the status line where there is one; sends it only when it changed.
void draw_status_line();
void handle_sysop_key(int key);

}  // namespace door_internal
