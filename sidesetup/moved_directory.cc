#include "sidesetup/moved_directory.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "records/side_game_config.h"
#include "sidesetup/setup_rules.h"

namespace fs = std::filesystem;

namespace {

bool is_plain_file(const fs::path& path) {
  std::error_code unknown;
  return fs::is_regular_file(path, unknown);
}

// The directory was a game directory of its own: it is gone now, or it
// holds its own oddcfg.dat.
bool was_a_game_directory(const fs::path& directory) {
  std::error_code unknown;
  const fs::file_status status = fs::status(directory, unknown);
  if (status.type() == fs::file_type::not_found) {
    return true;
  }
  return fs::is_directory(status) && is_plain_file(directory / kSideGameConfigFile);
}

}  // namespace

PathInUse path_in_use(std::string_view stored, const std::string& here) {
  PathInUse in_use;
  in_use.path = openable_path(stored);
  const fs::path path(in_use.path);
  // A relative path is already taken from here.
  if (!path.is_absolute() || !path.has_filename()) {
    return in_use;
  }
  const fs::path directory = path.parent_path();
  const fs::path name = path.filename();
  if (name == "." || name == "..") {
    return in_use;
  }
  std::error_code unknown;
  // The same directory by another name (a link, "..", doubled slashes).
  if (fs::equivalent(directory, here, unknown)) {
    return in_use;
  }
  const fs::path own = fs::path(here) / name;
  if (!is_plain_file(own) || !was_a_game_directory(directory)) {
    return in_use;
  }
  in_use.path = own.string();
  in_use.moved = true;
  return in_use;
}

std::string current_directory() {
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? here : ".";
}
