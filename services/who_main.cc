// voidrake-who: who is at play in a game directory right now, for the sysop
// at the console. Reads players.dat and asks online.lck's locks; changes
// nothing.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/program_options.h"
#include "services/who_list.h"

namespace {

constexpr const char* kUsage =
    "Usage: voidrake-who [GAME-DIRECTORY]\n"
    "       voidrake-who --help | --version\n"
    "Lists the pilots at play in the game directory (default: the current\n"
    "directory) right now, from the nodes' locks on online.lck.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = answer_program_options(argc, argv, "voidrake-who", kUsage);
      answered >= 0) {
    return answered;
  }
  std::string directory = ".";
  if (argc > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argc == 2) {
    if (std::strcmp(argv[1], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A directory whose name starts with '-' is given as ./-name.
    if (argv[1][0] == '-') {
      std::fputs(kUsage, stderr);
      return 2;
    }
    directory = argv[1];
  }
  if (chdir(directory.c_str()) != 0) {
    std::fprintf(stderr, "voidrake-who: %s: %s\n", directory.c_str(), std::strerror(errno));
    return 1;
  }
  const WhoIsOn who = who_is_on();
  const std::string report = who_report(who);
  const bool failed = who.roster != RecordStatus::ok || who.cannot_tell;
  std::fputs(report.c_str(), failed ? stderr : stdout);
  return failed ? 1 : 0;
}
