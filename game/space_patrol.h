// The space patrol: the camp's G. Searching the sector (space events, the
// fuel barge, the Dweebli, enemy fights and, after the last fight of a full
// trip, the Eternal Being), the laser recharge, fuel crystals, the way to
// Scotty's and the hidden F, the level's boss. The rules are in
// patrol_rules; this is the screen.
#pragma once

// Returns when the pilot flies back with R, and after a boss fight.
void space_patrol();
