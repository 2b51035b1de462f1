// The reset steps: each recreates one file (or one group of files) of the
// game directory from the default world, and reports what it does through a
// progress callback in the editor's colour markup ("^" and two colour
// letters, "#" a new line). The editor's screens hand the text to the
// console printer; the command line hands it to plain_progress_text.
//
// A step that cannot write its file says so in its progress lines, in place
// of the line that would report success, and returns false. Steps never stop
// one another: a Game Reset runs every step and reports each failure, so the
// sysop learns everything that needs fixing at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "records/records.h"

using ResetProgress = std::function<void(std::string_view coded_text)>;

[[nodiscard]] bool reset_enemies(const ResetProgress& progress);
[[nodiscard]] bool reset_weapons(const ResetProgress& progress);
[[nodiscard]] bool reset_shields(const ResetProgress& progress);
[[nodiscard]] bool reset_news(const ResetProgress& progress);  // yestrday.dat, today.dat
[[nodiscard]] bool reset_chalkboard(const ResetProgress& progress);
[[nodiscard]] bool reset_bar_talk(const ResetProgress& progress);
// Creates topguns.dat only when there is none: the list of pilots who
// destroyed the Death Station survives every reset.
[[nodiscard]] bool reset_top_guns(const ResetProgress& progress);
[[nodiscard]] bool reset_players(const ResetProgress& progress);
// Deletes mail.1 to mail.200; a missing file is no error. Silent unless a
// file that exists cannot be deleted.
[[nodiscard]] bool delete_mail(const ResetProgress& progress);

// The whole Game Reset: every step above in its order, then vrcfg.dat saved
// from `config` with days_running and last_maintenance set to zero (the rest
// of the sysop's settings stay as they are). Returns true only when every
// step and the save succeeded.
[[nodiscard]] bool run_game_reset(GameConfig& config, const ResetProgress& progress);

// The Reset Menu's selections, in the order they run.
enum ResetSelection {
  kResetEnemyFile,
  kResetWeaponFile,
  kResetShieldFile,
  kResetNewsFiles,
  kResetChalkboardFile,
  kResetBartalkFile,
  kResetTopGunFile,
  kResetPlayersFile,
  kResetSelectionCount,
};

// Runs the selected steps in the order above, then deletes the mail whatever
// was selected. True only when every step that ran succeeded.
[[nodiscard]] bool run_selected_resets(const bool (&selected)[kResetSelectionCount],
                                       const ResetProgress& progress);

// The progress text without its markup: colour codes dropped, "#" a line end.
std::string plain_progress_text(std::string_view coded_text);
