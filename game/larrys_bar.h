// Larry's Bar: the bar talk (bartalk.dat), one free drink a day, and the way
// to the Game Room.
#pragma once

#include "records/records.h"

// The bar menu; returns on L.
void larrys_bar();

// The drink rule: S, L, T and R are the four drinks, each raising one of the
// ship's values by 1 and using up the day's free drink; N (Nevermind) is the
// fifth choice and keeps the drink available. False for any other key, which
// changes nothing.
bool take_free_drink(PlayerRecord& pilot, int key);
