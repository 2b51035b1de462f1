#include "records/program_list.h"

namespace {

struct Line {
  std::string_view text;  // without its line end
  bool ended = false;     // a line end followed it
};

// The lines as a line-by-line read finds them: a line is there when at least
// one byte of it is, so a text ending in a line end has no empty line after
// it.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    Line line;
    line.ended = end != std::string_view::npos;
    if (!line.ended) {
      end = text.size();
    }
    line.text = text.substr(position, end - position);
    while (!line.text.empty() && line.text.back() == '\r') {
      line.text.remove_suffix(1);
    }
    lines.push_back(line);
    position = end + 1;
  }
  return lines;
}

bool begins_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Every entry of the file, not only the listed ones.
std::vector<ProgramEntry> all_entries(std::string_view text) {
  const std::vector<Line> lines = split_lines(text);
  std::vector<ProgramEntry> entries;
  for (size_t i = 0; i < lines.size() && lines[i].ended; i += 2) {
    ProgramEntry entry;
    entry.name = lines[i].text;
    if (i + 1 < lines.size()) {
      entry.command = lines[i + 1].text;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The text as the Game Room reads it once anything is appended: a name line
// left without its line end at the very end is not listed today, but the
// line end an append puts first makes it an entry of its own.
std::string with_last_line_ended(std::string_view text) {
  std::string ended(text);
  if (!ended.empty() && ended.back() != '\n') {
    ended += '\n';
  }
  return ended;
}

}  // namespace

std::vector<ProgramEntry> read_program_entries(std::string_view text) {
  std::vector<ProgramEntry> entries = all_entries(text);
  if (entries.size() > static_cast<size_t>(kMostListedPrograms)) {
    entries.resize(kMostListedPrograms);
  }
  return entries;
}

std::vector<std::string> read_space_commands(std::string_view text) {
  std::vector<std::string> commands;
  for (const Line& line : split_lines(text)) {
    commands.emplace_back(line.text);
  }
  return commands;
}

InstallCheck check_install(std::string_view text, std::string_view name) {
  // Counted as the file will read after the append, so an install said to be
  // done is always listed; the entry looked for is one the menu lists now.
  if (all_entries(with_last_line_ended(text)).size() >= static_cast<size_t>(kMostListedPrograms)) {
    return InstallCheck::full;
  }
  for (const ProgramEntry& entry : all_entries(text)) {
    if (begins_with(entry.name, name)) {
      return InstallCheck::installed;
    }
  }
  return InstallCheck::room;
}

std::string entry_to_append(std::string_view text, const ProgramEntry& entry) {
  std::string added;
  if (!text.empty() && text.back() != '\n') {
    added += '\n';
  }
  if (split_lines(text).size() % 2 != 0) {
    added += '\n';  // the last entry's missing command line, or its name would take ours
  }
  added += entry.name;
  added += '\n';
  added += entry.command;
  added += '\n';
  return added;
}

std::string remove_entries(std::string_view text, std::string_view name, bool& found) {
  found = false;
  const std::vector<Line> lines = split_lines(text);
  std::string kept;
  for (size_t i = 0; i < lines.size(); i += 2) {
    if (begins_with(lines[i].text, name)) {
      found = true;
      continue;
    }
    for (size_t j = i; j < i + 2 && j < lines.size(); ++j) {
      kept += lines[j].text;
      if (lines[j].ended) {
        kept += '\n';
      }
    }
  }
  return kept;
}
