#include "editor/game_reset.h"

#include <string>
#include <vector>

#include "editor/default_world.h"
#include "records/record_codec.h"
#include "records/record_files.h"
#include "records/text_files.h"

namespace {

// Why a write was refused, as the sysop can act on it.
void report_reason(const ResetProgress& progress, RecordStatus status) {
  if (status == RecordStatus::busy) {
    progress("another program kept it locked.#");
  } else {
    progress("the system refused the write (no permission, read-only or full disk).#");
  }
}

// The closing line of a data-file step: success or the reason it failed.
bool finish_data_file(const ResetProgress& progress, const char* name, RecordStatus status) {
  if (status == RecordStatus::ok) {
    progress("^PAFile ^OA");
    progress(name);
    progress(" ^PAhas been created and initialized.#");
    return true;
  }
  progress("^EAFile ^OA");
  progress(name);
  progress(" ^EAcould not be written: ");
  report_reason(progress, status);
  return false;
}

// A board or news file: "Resetting file NAME..." and then "Finished." or why
// not.
bool reset_text_file(const ResetProgress& progress, const char* name, std::string_view text) {
  progress("#^PAResetting file ^OA");
  progress(name);
  progress("^PA...");
  const RecordStatus status = rewrite_text_file(name, text);
  if (status == RecordStatus::ok) {
    progress("Finished.#");
    return true;
  }
  progress("^EAfailed: ");
  report_reason(progress, status);
  return false;
}

template <typename Record, typename Encode>
std::vector<uint8_t> encode_all(const std::vector<Record>& records, Encode encode) {
  std::vector<uint8_t> bytes;
  for (const Record& record : records) {
    const auto encoded = encode(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

void report_incomplete(const ResetProgress& progress) {
  progress("#^EAThe reset is not complete. Fix the files named above and reset again.#");
}

}  // namespace

// The data files are written whole through a temporary file, not created
// empty and appended to record by record: a node that starts while the reset
// runs then sees the old file or the new one, never a part of it.
bool reset_enemies(const ResetProgress& progress) {
  progress("#^PAResetting file ^OAenemies.dat.#");
  return finish_data_file(
      progress, kEnemiesFile,
      replace_data_file(kEnemiesFile, encode_all(default_enemies(), encode_enemy)));
}

bool reset_weapons(const ResetProgress& progress) {
  progress("#^PAResetting file ^OAweapons.dat.#");
  return finish_data_file(
      progress, kWeaponsFile,
      replace_data_file(kWeaponsFile, encode_all(default_weapons(), encode_weapon)));
}

bool reset_shields(const ResetProgress& progress) {
  progress("#^PAResetting file ^OAshields.dat.#");
  return finish_data_file(
      progress, kShieldsFile,
      replace_data_file(kShieldsFile, encode_all(default_shields(), encode_shield)));
}

bool reset_news(const ResetProgress& progress) {
  const bool yesterday = reset_text_file(progress, "yestrday.dat", kDefaultYesterdayNews);
  const bool today = reset_text_file(progress, "today.dat", kDefaultTodayNews);
  return yesterday && today;
}

bool reset_chalkboard(const ResetProgress& progress) {
  return reset_text_file(progress, "cboard.dat", kDefaultChalkboard);
}

bool reset_bar_talk(const ResetProgress& progress) {
  return reset_text_file(progress, "bartalk.dat", kDefaultBarTalk);
}

bool reset_top_guns(const ResetProgress& progress) {
  // Any topguns.dat that is there is kept, even one this program cannot read:
  // overwriting it would lose the only record that outlives a reset.
  if (file_exists("topguns.dat")) {
    return true;
  }
  return reset_text_file(progress, "topguns.dat", kDefaultTopGuns);
}

bool reset_players(const ResetProgress& progress) {
  progress("#^PAResetting file ^OAplayers.dat.#");
  return finish_data_file(progress, kPlayersFile,
                          rewrite_players_file(encode_all(default_players(), encode_player)));
}

bool delete_mail(const ResetProgress& progress) {
  bool all_deleted = true;
  for (int slot = 1; slot <= kMaxPilots; ++slot) {
    const std::string name = mail_file_name(slot);
    // Under the file's lock, so that a letter a game on another node is
    // adding waits and then finds the file gone.
    const RecordStatus status = remove_text_file(name);
    if (status != RecordStatus::ok) {
      progress("^EAMessage file ^OA");
      progress(name);
      progress(" ^EAcould not be deleted: ");
      if (status == RecordStatus::not_regular) {
        progress("it is not a plain file.#");
      } else if (status == RecordStatus::busy) {
        progress("another program kept it locked.#");
      } else {
        progress("the system refused (no permission, or a read-only disk).#");
      }
      all_deleted = false;
    }
  }
  return all_deleted;
}

bool run_game_reset(GameConfig& config, const ResetProgress& progress) {
  bool complete = delete_mail(progress);
  complete = reset_players(progress) && complete;
  // Once more now that every slot is free: a letter that a node added
  // between the first pass and the new players.dat would greet whoever
  // enlists in that slot next.
  complete = delete_mail(progress) && complete;
  complete = reset_enemies(progress) && complete;
  complete = reset_weapons(progress) && complete;
  complete = reset_shields(progress) && complete;
  complete = reset_news(progress) && complete;
  complete = reset_chalkboard(progress) && complete;
  complete = reset_bar_talk(progress) && complete;
  complete = reset_top_guns(progress) && complete;

  config.days_running = 0;
  config.last_maintenance = RecordDate{};
  const RecordStatus saved = write_config(config);
  if (saved != RecordStatus::ok) {
    progress("#^EAFile ^OAvrcfg.dat ^EAcould not be written: ");
    report_reason(progress, saved);
    complete = false;
  }
  if (!complete) {
    report_incomplete(progress);
  }
  return complete;
}

bool run_selected_resets(const bool (&selected)[kResetSelectionCount],
                         const ResetProgress& progress) {
  using Step = bool (*)(const ResetProgress&);
  static constexpr Step kSteps[kResetSelectionCount] = {
      reset_enemies,    reset_weapons,  reset_shields,  reset_news,
      reset_chalkboard, reset_bar_talk, reset_top_guns, reset_players,
  };
  bool complete = true;
  for (int step = 0; step < kResetSelectionCount; ++step) {
    if (selected[step]) {
      complete = kSteps[step](progress) && complete;
    }
  }
  // The pilots' mail goes with every run of the menu, selected or not.
  complete = delete_mail(progress) && complete;
  if (!complete) {
    report_incomplete(progress);
  }
  return complete;
}

std::string plain_progress_text(std::string_view coded_text) {
  std::string plain;
  for (size_t i = 0; i < coded_text.size(); ++i) {
    const char c = coded_text[i];
    if (c == '^') {
      i += 2;  // the two colour letters go with the caret
    } else if (c == '#') {
      plain += '\n';
    } else {
      plain += c;
    }
  }
  return plain;
}
