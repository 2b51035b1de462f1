// The binary data files of the game directory, by the bare names every
// program opens them with.
#pragma once

inline constexpr const char* kPlayersFile = "players.dat";
inline constexpr const char* kEnemiesFile = "enemies.dat";
inline constexpr const char* kWeaponsFile = "weapons.dat";
inline constexpr const char* kShieldsFile = "shields.dat";
inline constexpr const char* kConfigFile = "vrcfg.dat";
