// The five lists of the roster shown to callers. Each reads players.dat in
// one pass under one shared lock, so a pilot being enlisted on another node at
// that moment is either wholly in the list or not in it at all.
#pragma once

// All pilots by experience, the highest first; pauses every 20 lines and at
// the end.
void pilot_list();
// The pilots playing right now, the caller included.
void online_list();
// The pilots who have finished a ship type's missions.
void completed_list();
// The ten highest wins and losses. No pause at the end: the calling menu
// pauses.
void top_aces();
void born_losers();
