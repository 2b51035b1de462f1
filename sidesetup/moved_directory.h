// A game directory that was moved or copied keeps its oddcfg.dat, whose
// paths still name the games.dat and guess.bat of the directory it was
// written for. Without a look at where they lead, oddsetup in a copy would
// install the side game into the original's Game Room, and in a moved
// directory would find no games.dat at all.
//
// A stored path is taken to mean this directory's file of the same name
// when it names a file directly inside another directory that was a game
// directory of its own: one that is gone (the directory was moved), or one
// that holds an oddcfg.dat too (this one is its copy), and this directory
// holds a file of that name. A games.dat kept on purpose elsewhere (a list
// in a directory that is no game directory) is used as stored. oddcfg.dat
// itself is never rewritten for it: its bytes stay as the sysop saved them.
#pragma once

#include <string>
#include <string_view>

struct PathInUse {
  std::string path;    // the file to open
  bool moved = false;  // the stored path named the file of another directory
};

// `stored` as oddcfg.dat holds it ("\" read as "/"); `here` is the absolute
// path of the current directory, the game directory.
PathInUse path_in_use(std::string_view stored, const std::string& here);

// The current directory's absolute path ("." when it cannot be had).
std::string current_directory();
