// The rules of oddsetup's configuration editor apart from its screens: how
// a typed path is stored and which jackpot entries are taken. (The entry
// rules of games.dat belong to records/program_list.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The most characters a path field of oddcfg.dat holds (before its zero byte).
inline constexpr size_t kMaxStoredPath = 129;

// A typed path as it is stored: "\" read as "/", and `file_name` ("games.dat"
// or "guess.bat") appended after a "/" unless the path already holds
// "/file_name" (letter case counts). Nothing when the result would not fit
// the field; the caller then keeps the old value.
std::optional<std::string> stored_path(std::string_view typed, std::string_view file_name);

// A path read from oddcfg.dat, made ready to open: "\" read as "/", so a
// record written on another system still finds its file.
std::string openable_path(std::string_view stored);

// A typed jackpot from 5,000 to 2,000,000,000 is taken as it is; every other
// entry becomes 5000.
int32_t stored_jackpot(int64_t typed);
