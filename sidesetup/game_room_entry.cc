#include "sidesetup/game_room_entry.h"

#include <fcntl.h>

#include <filesystem>
#include <system_error>

#include "console/console.h"
#include "records/locked_file.h"
#include "records/program_list.h"
#include "records/text_files.h"
#include "sidesetup/setup_rules.h"

namespace {

constexpr const char* kEntryName = "Oddsnap";
constexpr const char* kEntryCommand = "guess.bat";

void wait_for_key() {
  print_colored("##^BA(^PAPress a Key^BA)");
  read_key();
}

// What the sysop is told when the path names something that is not a
// readable games.dat; "in use by another node" only for a lock held too long.
void print_read_trouble(RecordStatus read) {
  print_colored("^EA");
  print_colored(read_trouble_text(read));
}

// A games.dat that is a link to a list kept elsewhere has that list
// replaced; the link stays.
std::string replaced_path(const std::string& path) {
  std::error_code unresolved;
  const std::filesystem::path target = std::filesystem::canonical(path, unresolved);
  return unresolved ? path : target.string();
}

// Whether the file holds a Ctrl-Z: a DOS editor ends a text with one, and
// nothing after it is read, so an entry appended there would never be listed.
bool has_end_of_text_mark(const std::string& path) {
  LockedFile file;
  std::string raw;
  return file.open(path, O_RDONLY, LockMode::shared) == RecordStatus::ok &&
         file.read_all(raw, kMostTextFileBytes) == RecordStatus::ok &&
         raw.find('\x1A') != std::string::npos;
}

}  // namespace

const char* read_trouble_text(RecordStatus read) {
  switch (read) {
    case RecordStatus::not_regular:
      return "GAMES.DAT at that path is not a plain file! Check the path.";
    case RecordStatus::busy:
      return "GAMES.DAT could not be read (in use by another node?).  Nothing was changed.";
    case RecordStatus::denied:
      return "GAMES.DAT may not be read (no permission).  Nothing was changed.";
    case RecordStatus::too_large:
      return "GAMES.DAT is far too large for a list of games! Check the path.";
    default:
      return "GAMES.DAT could not be read (a read error).  Nothing was changed.";
  }
}

InstallResult install_side_game(const std::string& games_dat_path, RecordStatus& read) {
  const std::string path = openable_path(games_dat_path);
  std::string text;
  read = read_text_file(path, text);
  if (read == RecordStatus::missing) {
    return InstallResult::missing;
  }
  if (read != RecordStatus::ok) {
    return InstallResult::unreadable;
  }
  switch (check_install(text, kEntryName)) {
    case InstallCheck::full:
      return InstallResult::full;
    case InstallCheck::installed:
      return InstallResult::already_installed;
    case InstallCheck::room:
      break;
  }
  const std::string entry = entry_to_append(text, {kEntryName, kEntryCommand});
  // Past an end-of-text mark the text and the entry replace the file; what
  // followed the mark was never read by anyone.
  const RecordStatus written = has_end_of_text_mark(path)
                                   ? rewrite_text_file(replaced_path(path), text + entry)
                                   : append_text_file(path, entry);
  return written == RecordStatus::ok ? InstallResult::installed : InstallResult::unwritable;
}

void install_screen(const std::string& games_dat_path) {
  open_window(1, 1, 80, 25, 0, 7);
  RecordStatus read = RecordStatus::ok;
  switch (install_side_game(games_dat_path, read)) {
    case InstallResult::missing:
      print_colored("^EACannot find file GAMES.DAT! Check the path.");
      break;
    case InstallResult::unreadable:
      print_read_trouble(read);
      break;
    case InstallResult::full:
      print_colored("^EAGAMES.DAT is full! You need to uninstall a game to install this one!");
      break;
    case InstallResult::already_installed:
      print_colored("^EAOddsnap is already installed to GAMES.DAT!");
      break;
    case InstallResult::installed:
      print_colored("^KAInstalling Oddsnap to GAMES.DAT...");
      print_colored("Done!");
      break;
    case InstallResult::unwritable:
      print_colored("^KAInstalling Oddsnap to GAMES.DAT...");
      print_colored("#^EAGAMES.DAT could not be written.  Nothing was changed.");
      break;
  }
  wait_for_key();
}

void uninstall_screen(const std::string& games_dat_path) {
  open_window(1, 1, 80, 25, 0, 7);
  const std::string path = openable_path(games_dat_path);
  std::string text;
  const RecordStatus read = read_text_file(path, text);
  if (read == RecordStatus::missing) {
    print_colored("^EACannot find file GAMES.DAT! Check the path.");
  } else if (read != RecordStatus::ok) {
    print_read_trouble(read);
  } else {
    bool found = false;
    const std::string kept = remove_entries(text, kEntryName, found);
    print_colored(found ? "^KAOddsnap has been removed from GAMES.DAT."
                        : "^EAOddsnap was not installed to GAMES.DAT!");
    // The new copy is written beside games.dat and renamed over it, so
    // games.dat is whole at every moment, wherever it lies.
    if (rewrite_text_file(replaced_path(path), kept) != RecordStatus::ok) {
      print_colored("#^EAGAMES.DAT could not be rewritten; it was left as it was.");
    }
  }
  wait_for_key();
}
