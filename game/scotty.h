// Scotty's garage: shield repairs for credits, the way to the weapon and
// shield counters, and bribes in fuel crystals. Reached from the camp and,
// between fights, from the space patrol.
#pragma once

// The maintenance menu; returns when the pilot leaves (L).
void scotty();
// The bribe menu; returns on N.
void bribe_scotty();
