// voidrake: the door game. The BBS starts it for one caller with the door
// configuration file (and optionally LOCAL) on the command line.
#include <csignal>
#include <ctime>

#include "door/door.h"
#include "game/main_menu.h"
#include "game/startup.h"
#include "records/program_options.h"
#include "records/random_number.h"

namespace {

const char kUsage[] =
    "Usage: voidrake CONFIG [LOCAL]\n"
    "The door game. The BBS starts it for one caller, in the game directory.\n"
    "  CONFIG     the node's door configuration file: BBS type, drop file path,\n"
    "             BBS name, sysop name, locked speed (five lines)\n"
    "  LOCAL      (any case) a local logon: the caller is at this terminal\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = answer_program_options(argc, argv, "voidrake", kUsage); answered >= 0) {
    return answered;
  }
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  door_init(argc, argv);
  door_program_name = "Voidrake 1.0";
  seed_random(static_cast<uint32_t>(std::time(nullptr)));
  start_visit();
  main_menu();
}
