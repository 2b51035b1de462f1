// voidrake: the door game. The BBS starts it for one caller with the door
// configuration file (and optionally LOCAL) on the command line.
#include <csignal>
#include <ctime>

#include "door/door.h"
#include "game/main_menu.h"
#include "game/startup.h"
#include "records/random_number.h"

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  door_init(argc, argv);
  door_program_name = "Voidrake 1.0";
  seed_random(static_cast<uint32_t>(std::time(nullptr)));
  start_visit();
  main_menu();
}
