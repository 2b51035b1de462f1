// vredit: the sysop's editor. Without arguments it runs the interactive
// editor; `vredit --new-game` makes the current directory a game with the
// default world, for install scripts and for anyone without a terminal of
// 80 x 25.
#include <csignal>
#include <cstdio>
#include <string_view>

#include "editor/editor_shell.h"
#include "editor/game_reset.h"
#include "records/program_options.h"
#include "records/record_files.h"
#include "records/records.h"
#include "records/text_files.h"

namespace {

const char kUsage[] =
    "Usage: vredit              the interactive editor (80 x 25 terminal)\n"
    "       vredit --new-game   in the current directory: create vrcfg.dat with its\n"
    "                           defaults when it is missing, then reset the game to\n"
    "                           the default world\n"
    "       vredit --help       show this text\n"
    "       vredit --version    show the version\n";

int new_game() {
  GameConfig config;
  if (!file_exists(kConfigFile)) {
    config = default_config();
    if (write_config(config) != RecordStatus::ok) {
      std::fputs("vredit: vrcfg.dat could not be created in the current directory.\n", stderr);
      return 1;
    }
    std::fputs("Created vrcfg.dat with the default settings.\n", stdout);
  } else if (read_config(config) != RecordStatus::ok) {
    // Never replaced on a guess: it holds the sysop's settings.
    std::fputs(
        "vredit: vrcfg.dat exists but could not be read (damaged or locked); nothing was "
        "reset.\n",
        stderr);
    return 1;
  }

  const bool complete = run_game_reset(config, [](std::string_view coded) {
    std::fputs(plain_progress_text(coded).c_str(), stdout);
  });
  std::fflush(stdout);
  if (!complete) {
    std::fputs("vredit: the game reset is not complete; see the lines above.\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) must make a write fail, which is reported,
  // and not end the program in the middle of its writes.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const int answered = answer_program_options(argc, argv, "vredit", kUsage, {"--new-game"});
      answered >= 0) {
    return answered;
  }
  if (argc == 1) {
    return run_editor();
  }
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--new-game") {
    return new_game();
  }
  if (argc == 2 && argument == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
