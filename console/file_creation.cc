/*
 * Runs one yes-or-no dialogue in a console window: a refusal returns without calling the callback,
 * while a yes calls it once and its result picks the closing message.
 */
#include "console/file_creation.h"

#include <cctype>
#include <string>

#include "console/console.h"

Creation offer_file_creation(std::string_view game, std::string_view file,
                             const std::function<bool()>& create) {
  // The messages are joined with +, which needs a std::string, not a view.
  const std::string name(file);
  open_window(1, 1, 80, 25, 0, 7);
  print_colored("^EA*******^PAWARNING^EA*******#^PAFile ^OA" + name +
                " ^PAdoes not exist!#Would you like to create it (^OAy^PA/^OAn^PA)? ");
  for (;;) {
    // Either letter case counts; another key, Enter included, prints nothing and is read past, so
    // there is no default answer.
    const int key = std::toupper(read_key());
    if (key == 'N') {
      print_colored("###^EASorry, but you can not use this editor or play ^PA" + std::string(game) +
                    "#^EAwithout the file ^OA" + name);
      print_colored("#^EAOh well, maybe next time.##(Press a Key)");
      read_key();
      return Creation::refused;
    }
    if (key == 'Y') {
      break;
    }
  }
  print_colored("###Creating file ^OA" + name + ".");
  print_colored("#^PAInitializing file ^OA" + name + ".");
  // The progress lines are already printed, so a failure adds its message below them.
  if (!create()) {
    print_colored("##^EAThe file ^OA" + name +
                  " ^EAcould not be written in this directory (is it read-only, or the disk "
                  "full?).##(Press a Key)");
    read_key();
    return Creation::failed;
  }
  print_colored("#^PAFile ^OA" + name + " ^PAnow exists.  You can now edit the file");
  print_colored("##(Press a Key)");
  read_key();
  return Creation::created;
}
