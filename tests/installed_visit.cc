// A visit with the installed programs: run by tests/run-package-test once it
// has unpacked the Debian package into a scratch root (named in
// VOIDRAKE_INSTALLED_ROOT). The installed voidrake-setup makes the game
// directory from the installed share files, and a local caller enlists,
// visits the camp and signs off, with nothing of the build tree involved.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "tests/session_harness.h"

namespace {

using session::GameDirectory;
using session::kMonday;
using session::kNamePrompt;
using session::kPressAKey;
using session::kRebelCamp;
using session::kZapAKey;
using session::zap_a_key;

std::string installed_root() {
  const char* root = std::getenv("VOIDRAKE_INSTALLED_ROOT");
  return root != nullptr ? root : "";
}

TEST(InstalledVisit, TheInstalledCommandMakesAGameThatIsPlayedToTheCampAndBack) {
  const std::string root = installed_root();
  ASSERT_FALSE(root.empty()) << "tests/run-package-test runs this with VOIDRAKE_INSTALLED_ROOT";
  const std::string bin = root + "/usr/bin";

  GameDirectory game;
  ASSERT_TRUE(game.create_empty()) << game.error();
  // The game's start date is the day the directory is made: the same
  // faked Monday as the visit's.
  session::FakedClock clock;
  std::string error;
  ASSERT_TRUE(clock.create(error)) << error;
  std::vector<std::string> command = {"/usr/bin/env"};
  for (const std::string& entry : clock.environment(kMonday)) {
    command.push_back(entry);
  }
  command.push_back(bin + "/voidrake-setup");
  command.push_back(game.path());  // an empty directory: the command fills it
  std::string output;
  const int status = session::run_to_end(command, output);
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::string directory = game.path();

  // Shipped files come from the installation's share directory.
  std::string shipped;
  ASSERT_EQ(session::run_to_end(
                {"cmp", root + "/usr/share/voidrake/menu.dat", directory + "/menu.dat"}, shipped),
            0)
      << shipped;

  session::Session s;
  session::SessionOptions options;
  options.faketime = kMonday;
  // Only the installation's programs on PATH, as on a machine without the
  // build (guess.bat finds oddsnap there).
  options.environment = {"PATH=" + bin + ":/usr/bin:/bin"};
  ASSERT_TRUE(s.start(directory, {bin + "/voidrake", "door.cfg", "LOCAL"}, options));
  // The first call of a new game runs the day's maintenance, which counts
  // the game's first day.
  ASSERT_TRUE(s.expect(kNamePrompt));
  s.type_line("Jane Pilot");
  ASSERT_TRUE(s.expect("ANSI Enabled!"));
  ASSERT_TRUE(s.expect(kZapAKey));
  s.type(" ");
  ASSERT_TRUE(s.expect("Performing Maintenance. Please Wait."));
  ASSERT_TRUE(s.expect("Voidrake 1.0\nThis game has been running for 1 days."));
  ASSERT_TRUE(s.expect(kPressAKey));
  s.type(" ");
  ASSERT_TRUE(session::enlist(s, {.name = "Jane Pilot"}));
  s.type(session::keys::kEnter);  // Enter leads to the camp
  ASSERT_TRUE(s.expect("The Rebel Camp"));
  ASSERT_TRUE(session::at_menu(s, kRebelCamp, "Ace"));
  s.type("V");
  ASSERT_TRUE(s.expect("Stats For Ace"));
  ASSERT_TRUE(s.expect(zap_a_key("Ace")));
  s.type(" ");
  ASSERT_TRUE(session::at_menu(s, kRebelCamp, "Ace"));
  ASSERT_TRUE(session::quit_at_prompt(s, "Ace"));
  EXPECT_EQ(s.wait_exit(), 0);

  // The pilot was saved into the game directory the command made.
  const auto pilot = game.read_pilot(1);
  ASSERT_TRUE(pilot.has_value());
  EXPECT_EQ(pilot->bbs_name, "Jane Pilot");
  EXPECT_EQ(pilot->alias, "Ace");
}

}  // namespace
