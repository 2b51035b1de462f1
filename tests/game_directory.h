// A game directory for a session test: a fresh temporary directory holding
// the shipped installation and the default world, made the way a sysop makes
// one, and read and written as raw bytes past the code under test, so a test
// sees exactly what is on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace session {

// Absolute paths of the built programs and of the source tree.
std::string voidrake_path();
std::string vredit_path();
std::string oddsnap_path();
std::string oddsetup_path();
std::string source_dir();

// A temporary game directory, removed with everything in it when the object
// goes (set VOIDRAKE_KEEP_SESSION_DIRS=1 to keep it for a look afterwards).
class GameDirectory {
 public:
  GameDirectory() = default;
  ~GameDirectory();
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  // A fresh directory holding the shipped installation and the default world,
  // made the way a sysop makes one: scripts/new-game with the built vredit.
  // False (with the reason in error()) when that fails.
  bool create();
  // Only an empty directory.
  bool create_empty();

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  std::string file_path(std::string_view name) const;

  bool has_file(std::string_view name) const;
  // The file's bytes; empty when it is missing (has_file tells the two apart).
  std::string read_file(std::string_view name) const;
  bool write_file(std::string_view name, std::string_view bytes) const;
  bool remove_file(std::string_view name) const;
  // A subdirectory, such as the drop path of a node.
  bool make_directory(std::string_view name) const;
  // Every regular file of the directory with its bytes, to prove that a run
  // wrote nothing.
  std::map<std::string, std::string> snapshot() const;

  // players.dat slot (0 is the header), decoded with the record codec;
  // nothing when the file does not hold that slot.
  std::optional<PlayerRecord> read_pilot(int slot) const;
  // Encodes the record into that slot, extending the file when needed. The
  // header's count is left as it is.
  bool write_pilot(int slot, const PlayerRecord& record) const;
  std::optional<GameConfig> read_config() const;
  bool write_config(const GameConfig& config) const;

 private:
  std::string path_;
  std::string error_;
};

// Little-endian fields of a file's bytes, for byte checks of a record.
int16_t le16(const std::string& bytes, size_t offset);
int32_t le32(const std::string& bytes, size_t offset);

// A text as the game's text files hold it: every '\n' as CR LF.
std::string on_disk(std::string_view text);
// `text` with every occurrence of each entry taken out: what is left of a
// news or mail file once the entries a test expects are gone is what was
// torn, doubled or stray.
std::string without_entries(std::string text, const std::vector<std::string>& entries);

// Runs a command to its end with its output (standard output and error)
// collected; the exit status as waitpid gives it, or -1 when it could not be
// started.
int run_to_end(const std::vector<std::string>& command, std::string& output);

}  // namespace session
