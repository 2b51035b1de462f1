// The side locations: menus of external programs that the sysop lists in
// text files. The Game Room (games.dat, reached from Larry's Bar) and
// Elsewhere (else.dat, the camp's hidden E) list at most nine entries and run
// the one whose digit is pressed; a space event (space.dat) runs one of its
// command lines at random during a patrol. A missing file counts as empty.
#pragma once

enum class SideLocation { game_room = 0, elsewhere = 1, space_event = 2 };

// The Game Room and Elsewhere return when the pilot leaves with Q; a space
// event returns after at most one program. The number of entries is counted
// on entry and kept while the pilot stays, even when the file changes.
void side_location(SideLocation kind);
