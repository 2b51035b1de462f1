// oddsetup: the side game's setup tool. Without arguments it runs the
// interactive tool; `oddsetup --new-game` sets the side game up in the
// current directory, for install scripts.
#include <csignal>
#include <cstdio>
#include <string_view>

#include "records/program_options.h"
#include "sidesetup/setup_tool.h"

namespace {

const char kUsage[] =
    "Usage: oddsetup              the interactive setup tool (80 x 25 terminal)\n"
    "       oddsetup --new-game   in the current directory: create oddcfg.dat when it is\n"
    "                             missing and install Oddsnap into games.dat\n"
    "       oddsetup --help       show this text\n"
    "       oddsetup --version    show the version\n";

}  // namespace

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const int answered = answer_program_options(argc, argv, "oddsetup", kUsage, {"--new-game"});
      answered >= 0) {
    return answered;
  }
  if (argc == 1) {
    return run_setup_tool();
  }
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--new-game") {
    return set_up_new_game();
  }
  if (argc == 2 && argument == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
