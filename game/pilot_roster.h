// The roster ties a caller to a pilot slot of players.dat: it finds the
// caller's pilot by the name the BBS gave (or has one enlisted), holds it
// against a second visit and greets the returning pilot.
#pragma once

// Finds or enlists the caller's pilot: returns with current_pilot loaded,
// current_slot set and the pilot on line (stored at the first menu prompt),
// or ends the visit.
void enter_roster();
