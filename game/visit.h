// The state of one caller's visit, held for the whole run in one place so a
// reader can find it and a test can set it up. The program is single-threaded
// and serves one caller per process.
#pragma once

#include "records/records.h"

struct Visit {
  PlayerRecord current_pilot;  // the caller's pilot; written back at every menu prompt
  PlayerRecord other_pilot;    // any other record read: header, opponents, searches, lists
  int current_slot = 0;        // the caller's slot in players.dat; 0 while the caller has none
  int selected_slot = 0;       // the pilot the last find_pilot_prompt chose
  int pilot_count = 0;         // slots after the header, re-read at every prompt
  GameConfig config;           // vrcfg.dat, read at start-up
  EnemyRecord enemy;           // the enemy being fought; the @e macro prints its name
  WeaponRecord weapon;
  ShieldRecord shield;
};

extern Visit visit;
