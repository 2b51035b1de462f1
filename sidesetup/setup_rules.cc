/*
 * Turns what is typed into the editor into values that oddcfg.dat can hold: a path gets its
 * slashes unified before it is completed and measured, and a jackpot is either taken or replaced
 * by the floor.
 */
#include "sidesetup/setup_rules.h"

#include <algorithm>

#include "records/held_sums.h"

std::optional<std::string> stored_path(std::string_view typed, std::string_view file_name) {
  std::string path = openable_path(typed);
  const std::string marked = "/" + std::string(file_name);
  if (path.find(marked) == std::string::npos) {
    // An empty entry gets the slash too, so "" with games.dat becomes /games.dat.
    if (path.empty() || path.back() != '/') {
      path += '/';
    }
    path += file_name;
  }
  if (path.size() > kMaxStoredPath) {
    return std::nullopt;
  }
  return path;
}

std::string openable_path(std::string_view stored) {
  std::string path(stored);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

int32_t stored_jackpot(int64_t typed) {
  // The side game's own floor: it raises a lower jackpot to this value too.
  constexpr int32_t kJackpotFloor = 5000;
  return typed >= kJackpotFloor && typed <= kMaxCredits ? static_cast<int32_t>(typed)
                                                        : kJackpotFloor;
}
