// The door configuration file, whatever the sysop or an installer wrote:
// exactly five lines are needed and read, none longer than 255 characters,
// and the BBS type and drop path that come of them are ones door_init can use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/drop_files.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "door_config_fuzzer: %s\n", what);
    std::abort();
  }
}

// What read_text_file hands the parser: CR bytes gone, nothing after Ctrl-Z.
std::string as_read(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] != '\r') {
      text.push_back(static_cast<char>(data[i]));
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string contents = as_read(data, size);
  DoorConfig config;
  config.bbs_name = "untouched";
  const bool parsed = parse_door_config(contents, config);
  require(parsed == (split_lines(contents).size() >= 5), "five lines not what decides");
  if (!parsed) {
    require(config.bbs_name == "untouched", "a refused file changed the configuration");
    return 0;
  }
  for (const std::string* line :
       {&config.bbs_type, &config.drop_path, &config.bbs_name, &config.sysop_name}) {
    require(line->size() <= 255, "a line longer than 255 characters kept");
    require(line->find('\n') == std::string::npos, "a line end kept in a line");
  }

  // Known in any letter case, and nothing else is.
  std::string upper = config.bbs_type;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  bool known = false;
  const DropFileTypeName* entry = nullptr;
  for (const DropFileTypeName& candidate : kDropFileTypes) {
    if (upper == candidate.keyword) {
      known = true;
      entry = &candidate;
    }
  }
  DropFileType type;
  require(drop_file_type_from_keyword(config.bbs_type, type) == known, "BBS type misread");
  if (known) {
    require(type == entry->type, "a keyword read as another type");
    require(std::string_view(drop_file_name(type)) == entry->file,
            "a type with another drop file's name");
  }

  const std::string path = normalize_drop_path(config.drop_path);
  require(!path.empty() && path.back() == '/', "a drop path without its final separator");
  require(path.find('\\') == std::string::npos, "a backslash left in a drop path");
  require(normalize_drop_path(path) == path, "normalising a drop path twice changes it");
  return 0;
}
