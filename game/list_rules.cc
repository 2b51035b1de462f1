#include "game/list_rules.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/pilot_texts.h"
#include "game/printer.h"

namespace {

constexpr int kRankingPlaces = 10;

int32_t key_of(const PlayerRecord& pilot, RankingKey key) {
  switch (key) {
    case RankingKey::wins:
      return pilot.wins;
    case RankingKey::losses:
      return pilot.losses;
    case RankingKey::experience:
      break;
  }
  return pilot.experience;
}

// Sorts index[first, last) by the keys. The pivot is the larger of the first
// key and the first key after it that differs; a range without two different
// keys is done as it stands.
void quicksort(std::vector<int>& index, const std::vector<int32_t>& keys, int first, int last) {
  if (last - first < 2) {
    return;
  }
  const int32_t first_key = keys[index[first]];
  int differing = first + 1;
  while (differing < last && keys[index[differing]] == first_key) {
    ++differing;
  }
  if (differing == last) {
    return;
  }
  const int32_t pivot = std::max(first_key, keys[index[differing]]);
  int left = first;
  int right = last - 1;
  while (left <= right) {
    while (keys[index[left]] < pivot) {
      ++left;
    }
    while (keys[index[right]] >= pivot) {
      --right;
    }
    if (left < right) {
      std::swap(index[left], index[right]);
      ++left;
      --right;
    }
  }
  quicksort(index, keys, first, left);
  quicksort(index, keys, left, last);
}

// A list line ends at its last character that shows: every line is printed
// on a new row (it begins with its line break), where the blanks after that
// character, and the colour codes before them, would paint nothing. The line
// is walked as print_coded walks it, so a code is always a '^' and the
// character after it; a macro counts as shown.
std::string without_trailing_blanks(std::string line) {
  size_t shown_end = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^') {
      ++i;
    } else if (line[i] == '@') {
      shown_end = std::min(i + 2, line.size());
      ++i;
    } else if (line[i] != ' ') {
      shown_end = i + 1;
    }
  }
  line.resize(shown_end);
  return line;
}

bool nothing_completed(const PlayerRecord& pilot) {
  return !pilot.dual_gun_complete && !pilot.tri_gun_complete && !pilot.quad_gun_complete;
}

std::vector<std::string> ranking_lines(const std::vector<PlayerRecord>& roster, RankingKey key,
                                       const char* line_format) {
  const std::vector<int> index = sort_pilots(roster, key);
  std::vector<std::string> lines;
  const int looked_at = std::min<int>(kRankingPlaces, static_cast<int>(index.size()));
  for (int place = 0; place < looked_at; ++place) {
    const PlayerRecord& pilot = roster[index[index.size() - 1 - place]];
    const int32_t value = key_of(pilot, key);
    if (is_free_slot(pilot) || value == 0) {
      continue;
    }
    lines.push_back(format_text(line_format, pilot.alias.c_str(), code_filler(pilot.alias).c_str(),
                                static_cast<int>(value)));
  }
  return lines;
}

}  // namespace

std::vector<int> sort_pilots(const std::vector<PlayerRecord>& roster, RankingKey key) {
  std::vector<int32_t> keys;
  std::vector<int> index;
  keys.reserve(roster.size());
  index.reserve(roster.size());
  for (const PlayerRecord& pilot : roster) {
    index.push_back(static_cast<int>(keys.size()));
    keys.push_back(key_of(pilot, key));
  }
  quicksort(index, keys, 0, static_cast<int>(index.size()));
  return index;
}

std::vector<std::string> pilot_list_lines(const std::vector<PlayerRecord>& roster) {
  const std::vector<int> index = sort_pilots(roster, RankingKey::experience);
  std::vector<std::string> lines;
  for (auto position = index.rbegin(); position != index.rend(); ++position) {
    const PlayerRecord& pilot = roster[*position];
    if (is_free_slot(pilot)) {
      continue;
    }
    lines.push_back(without_trailing_blanks(format_text(
        "\n^M%c ^K%-22s%s%s   ^G%2i      ^B%10ld    %s ^P%s", pilot.gender == 1 ? 'F' : 'M',
        pilot.alias.c_str(), code_filler(pilot.alias).c_str(), ship_type_text(pilot.ship_type),
        pilot.level, static_cast<long>(pilot.experience), status_text(pilot.status),
        pilot.on_line ? "ON" : "  ")));
  }
  return lines;
}

std::vector<std::string> online_list_lines(const std::vector<PlayerRecord>& roster) {
  std::vector<std::string> lines;
  for (const PlayerRecord& pilot : roster) {
    // A freed slot may still carry the flag of the pilot who had it.
    if (!pilot.on_line || is_free_slot(pilot)) {
      continue;
    }
    lines.push_back(format_text("\n^K%-22s%s%s   ^G%2i", pilot.alias.c_str(),
                                code_filler(pilot.alias).c_str(), ship_type_text(pilot.ship_type),
                                pilot.level));
  }
  return lines;
}

std::vector<std::string> completed_list_lines(const std::vector<PlayerRecord>& roster) {
  std::vector<std::string> lines;
  for (const PlayerRecord& pilot : roster) {
    if (is_free_slot(pilot) || nothing_completed(pilot)) {
      continue;
    }
    lines.push_back(without_trailing_blanks(format_text(
        "\n^K%-22s%s%s     %s ", pilot.alias.c_str(), code_filler(pilot.alias).c_str(),
        ship_type_text(pilot.ship_type),
        completed_text(pilot.dual_gun_complete, pilot.tri_gun_complete, pilot.quad_gun_complete)
            .c_str())));
  }
  return lines;
}

std::vector<std::string> top_aces_lines(const std::vector<PlayerRecord>& roster) {
  return ranking_lines(roster, RankingKey::wins, "\n^K%-30s%s^F%3i");
}

std::vector<std::string> born_losers_lines(const std::vector<PlayerRecord>& roster) {
  return ranking_lines(roster, RankingKey::losses, "\n^O%-30s%s^E%3i");
}

void page_lines(const std::vector<std::string>& lines,
                const std::function<void(const std::string& line)>& print,
                const std::function<void()>& pause) {
  int since_pause = 0;
  for (const std::string& line : lines) {
    print(line);
    if (++since_pause == kLinesPerPause) {
      pause();
      since_pause = 0;
    }
  }
}
