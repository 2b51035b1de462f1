// The barracks: the chalkboard (cboard.dat), postings to the Daily News,
// mail to another pilot, a new call sign, the colour help, the instructions,
// the lists and the stats, and a second way to quit.
#pragma once

// The barracks menu; returns on L.
void barracks();
