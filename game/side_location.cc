#include "game/side_location.h"

#include <string>
#include <vector>

#include "door/door.h"
#include "game/external_program.h"
#include "game/menu_frame.h"
#include "game/printer.h"
#include "records/program_list.h"
#include "records/random_number.h"
#include "records/text_files.h"

namespace {

const char* file_of(SideLocation kind) {
  switch (kind) {
    case SideLocation::game_room:
      return kGameRoomFile;
    case SideLocation::elsewhere:
      return kElsewhereFile;
    case SideLocation::space_event:
      break;
  }
  return kSpaceEventFile;
}

// The file's text now; a file that cannot be read counts as empty.
std::string read_list(SideLocation kind) {
  std::string text;
  if (read_text_file(file_of(kind), text) != RecordStatus::ok) {
    text.clear();
  }
  return text;
}

// Clears the screen; for the two menus prints the header and the entries.
// Returns the number of entries.
int list_location(SideLocation kind) {
  door_clear_screen();
  if (kind == SideLocation::space_event) {
    return static_cast<int>(read_space_commands(read_list(kind)).size());
  }
  if (kind == SideLocation::game_room) {
    print_coded("   ^KGame Room");
    print_coded("\n^F~~~~~~~~~~~~~~~");
    print_coded("\n^JYou walk into the game room and look for something to play.\n");
  } else {
    print_coded("   ^KElsewhere...");
    print_coded("\n^F~~~~~~~~~~~~~~~~~~");
    print_coded("\n^JYou leave the Rebel Camp, looking for new and exciting things to do.\n");
  }
  const std::vector<ProgramEntry> entries = read_program_entries(read_list(kind));
  int number = 0;
  for (const ProgramEntry& entry : entries) {
    ++number;
    // The name as the sysop wrote it, colour codes and all, with its line end.
    print_coded_format("\n  ^J(^F%i^J) %s\n", number, entry.name.c_str());
  }
  print_coded("\n  ^J(^FQ^J)uit\n");
  return number;
}

// Entry d of the file as it is now; nothing runs when the file has lost it
// meanwhile, or when its command line is empty.
void launch_entry(SideLocation kind, int entry) {
  const std::string text = read_list(kind);
  std::string command;
  if (kind == SideLocation::space_event) {
    const std::vector<std::string> commands = read_space_commands(text);
    if (entry <= static_cast<int>(commands.size())) {
      command = commands[entry - 1];
    }
  } else {
    const std::vector<ProgramEntry> entries = read_program_entries(text);
    if (entry <= static_cast<int>(entries.size())) {
      command = entries[entry - 1].command;
    }
  }
  if (!command.empty() && !launch_external(command)) {
    zap_key();  // the reason stays readable until the screen is cleared
  }
}

}  // namespace

void side_location(SideLocation kind) {
  const int count = list_location(kind);
  if (kind == SideLocation::space_event) {
    const int entry = random_number(count) + 1;
    if (entry >= 1 && entry <= count) {
      launch_entry(kind, entry);
      list_location(kind);
    }
    return;
  }
  for (;;) {
    if (kind == SideLocation::game_room) {
      print_coded("\n\n^FGame Room ^J(Q,?)");
    } else {
      print_coded("\n\n^FElsewhere ^J(Q,?)");
    }
    const int key = menu_prompt();
    if (key >= '1' && key <= '9' && key - '0' <= count) {
      launch_entry(kind, key - '0');
      list_location(kind);
    } else if (key == '?') {
      list_location(kind);
    } else if (key == 'Q') {
      return;
    }
  }
}
