// The sysop's lists of external programs: games.dat (the Game Room) and
// else.dat (Elsewhere) hold entries of two lines, a name shown in the menu
// (colour codes allowed) and the command line it runs; space.dat holds one
// command line per line, of which a patrol's space event runs one.
//
// The functions work on a file's text as read_text_file gives it (line ends
// '\n'; CRs before a line end are dropped here too). Lines are taken whole:
// a line longer than the limits the sysop keeps to (59 characters for a
// name, 79 for a command) is still one line, so its tail never becomes the
// next entry nor runs as a command of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kGameRoomFile = "games.dat";
inline constexpr const char* kElsewhereFile = "else.dat";
inline constexpr const char* kSpaceEventFile = "space.dat";

// The menus list and offer no more than this many entries; a games.dat that
// holds this many is full for an install.
constexpr int kMostListedPrograms = 9;

struct ProgramEntry {
  std::string name;     // without its line end
  std::string command;  // without its line end; empty when the file ends after the name
  bool operator==(const ProgramEntry&) const = default;
};

// The entries a menu lists and launches, at most nine, in file order. A
// name line without a line end (the file's last line) is not an entry.
std::vector<ProgramEntry> read_program_entries(std::string_view text);

// The command lines of space.dat, every line of the file counted; a command
// may be empty (an empty line), and then nothing is to be run for it.
std::vector<std::string> read_space_commands(std::string_view text);

// Installing an entry into games.dat. The entries are counted as the Game
// Room will read them after the append: a name line that ends the file
// without its line end is one of them, since the append ends that line, so
// "room" means the appended entry is listed.
enum class InstallCheck {
  room,       // it may be appended
  full,       // nine entries or more (checked first)
  installed,  // an entry whose name begins with the name is there already
};
InstallCheck check_install(std::string_view text, std::string_view name);

// The text to append to a file of `text` for the entry, with a line end put
// first when the file's last line lacks one, and an empty command line when
// the last entry has none, so the entry never joins the lines before it.
std::string entry_to_append(std::string_view text, const ProgramEntry& entry);

// The text without every entry whose name begins with `name`; every other
// line stays as it was, in its order. `found` tells whether one was removed.
std::string remove_entries(std::string_view text, std::string_view name, bool& found);
