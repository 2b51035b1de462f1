// The space fight against the enemy in the visit's enemy buffer: an
// ordinary enemy met on patrol or a level's boss. The rules are in
// fight_rules; this is the screen.
#pragma once

enum class FightEnd { hyper_jump, victory };

// Loads the ordinary enemy of the pilot's level, or enemies.dat record k,
// into the enemy buffer. False when it cannot be read (the reason shown);
// the buffer is unchanged then.
bool choose_enemy();
bool load_enemy(int record);

// Runs the fight. Returns after a hyper jump or a victory (rewards on
// current_pilot, saved at the next prompt). A destroyed pilot ejects: the
// loss, the news and the end of the visit; it does not return.
FightEnd space_fight();
