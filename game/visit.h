// The state of one caller's visit, held for the whole run in one place so a
// reader can find it and a test can set it up. The program is single-threaded
// and serves one caller per process. Only what lasts the whole visit is here:
// a place hands what it found to the next step as a value (a search returns
// the pilot it found, a fight keeps its enemy in its own state, the printer
// is given the names its texts print).
#pragma once

#include "records/records.h"

struct Visit {
  PlayerRecord current_pilot;  // the caller's pilot; written back at every menu prompt
  int current_slot = 0;        // the caller's slot in players.dat; 0 while the caller has none
  int pilot_count = 0;         // slots after the header, re-read at every prompt
  GameConfig config;           // vrcfg.dat, read at start-up
};

extern Visit visit;
