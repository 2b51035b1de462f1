// Scotty's two counters, one for weapons and one for shields: buy one of the
// 14 items of weapons.dat or shields.dat, sell the one owned back for half its
// price, or look at the stock. A trade is saved to players.dat at once.
#pragma once

// Each returns to Scotty's menu on Q.
void weapon_dealer();
void shield_dealer();
