// The rankings and lists of the roster, without the screen: the order of the
// sorted lists and the text of every line, worked on the roster as read (slot
// 1 first). Aliases may hold colour codes; every column after one is padded
// with code_filler so the columns stay aligned.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/records.h"

enum class RankingKey { experience, wins, losses };

// Positions into `roster` (0 is slot 1) in ascending key order, keys compared
// as signed numbers. The order of equal keys is the one this game's own
// quicksort gives, and players compare it from list to list, so the sort is
// exactly that one and not the library's: all keys equal leaves the slot
// order as it is, which the lists, read from the top, show reversed.
std::vector<int> sort_pilots(const std::vector<PlayerRecord>& roster, RankingKey key);

// Each function gives the lines of one list, every line beginning with its
// line break, in the order shown. A line ends at its last character that
// shows: the blanks after it, and the colour codes that would paint only
// them, are left out, since a line always starts a new row.
// All pilots by experience, the highest first; free slots left out.
std::vector<std::string> pilot_list_lines(const std::vector<PlayerRecord>& roster);
// The pilots playing right now, in slot order.
std::vector<std::string> online_list_lines(const std::vector<PlayerRecord>& roster);
// Pilots who have finished the missions of at least one ship type, in slot
// order.
std::vector<std::string> completed_list_lines(const std::vector<PlayerRecord>& roster);
// The ten highest wins (losses): a free slot or a pilot with none among the
// ten takes a place but shows no line.
std::vector<std::string> top_aces_lines(const std::vector<PlayerRecord>& roster);
std::vector<std::string> born_losers_lines(const std::vector<PlayerRecord>& roster);

// Shows the lines with `pause` after every 20 of them; the list's own pause
// at the end is the caller's.
constexpr int kLinesPerPause = 20;
void page_lines(const std::vector<std::string>& lines,
                const std::function<void(const std::string& line)>& print,
                const std::function<void()>& pause);
