// The space fight against one enemy: an ordinary enemy met on patrol or a
// level's boss. The rules are in fight_rules; this is the screen.
#pragma once

#include <optional>

#include "records/records.h"

enum class FightEnd { hyper_jump, victory };

// Reads the ordinary enemy of the pilot's level, or enemies.dat record k.
// Nothing when it cannot be read (the reason shown).
std::optional<EnemyRecord> choose_enemy();
std::optional<EnemyRecord> load_enemy(int record);

// Runs the fight against a copy of `enemy`, which the fight wears down.
// Returns after a hyper jump or a victory (rewards on current_pilot, saved
// at the next prompt). A destroyed pilot ejects: the loss, the news and the
// end of the visit; it does not return.
FightEnd space_fight(const EnemyRecord& enemy);
