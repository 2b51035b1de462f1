/*
 * Shows text files to the caller as a paged display, as one section of menu.dat or as a single
 * line. The show and print functions fetch the text and report a file that cannot be read, then
 * leave the cutting into lines to page_text, help_section_lines and file_line, which touch neither
 * file nor screen themselves. Help sections already looked up are kept between calls.
 */
#include "game/file_display.h"

#include <memory>
#include <utility>

#include "door/door.h"
#include "game/file_trouble.h"
#include "game/printer.h"
#include "records/text_files.h"

void page_text(std::string contents, const std::function<void(const std::string& read)>& print,
               const std::function<bool()>& go_on) {
  TextLineReader reader(std::move(contents));
  std::string line;
  int printed = 0;
  while (reader.read_line(101, line)) {
    print(line);
    // The question follows the 20th read at once, before it is known whether more text comes: a
    // text of exactly 20 reads still asks, one of 19 does not.
    if (++printed == 20) {
      if (!go_on()) {
        return;
      }
      printed = 0;
    }
  }
}

void show_paged_file(const std::string& name) {
  door_clear_screen();
  std::string contents;
  RecordStatus status = read_text_file(name, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);
    return;
  }
  page_text(
      std::move(contents), [](const std::string& line) { print_coded(line); },
      []() {
        print_coded("\n^JPress A Key ^K@d^J. S=stop =>");
        int key = upper_key(door_getch());
        door_printf("\n");
        return key != 'S';
      });
}

std::vector<std::string> help_section_lines(std::string menu_contents, std::string_view name) {
  TextLineReader reader(std::move(menu_contents));
  std::vector<std::string> lines;
  std::string line;
  bool found = false;
  while (reader.read_line(101, line)) {
    // Only the start of the line is compared and the first match wins, so "*&BANK" also stops at a
    // "*&BANKING" heading above it.
    if (std::string_view(line).starts_with(name)) {
      found = true;
      break;
    }
  }
  if (!found) {
    return lines;
  }
  // The same reader carries on, so collecting starts behind the heading just found.
  while (reader.read_line(100, line)) {
    if (std::string_view(line).starts_with("*&")) {
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {

// The sections of one copy of menu.dat, each looked up once: a help section
// is shown at nearly every key, and the copy stays the same while the file
// does (read_kept_text_file).
struct HelpSections {
  std::shared_ptr<const std::string> contents;
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
};

// The reference points into looked_up and holds only until the next call, which may clear the
// sections or move them as the vector grows.
const std::vector<std::string>& help_section(const std::shared_ptr<const std::string>& contents,
                                             const std::string& name) {
  static HelpSections looked_up;
  // Comparing pointers is enough: looked_up shares ownership of its copy, so a newer copy cannot
  // turn up at the same address.
  if (looked_up.contents != contents) {
    looked_up.contents = contents;
    looked_up.sections.clear();
  }
  for (const auto& [section_name, lines] : looked_up.sections) {
    if (section_name == name) {
      return lines;
    }
  }
  // A name that is not in the file is kept too, with no lines, and is not searched for again.
  looked_up.sections.emplace_back(name, help_section_lines(*contents, name));
  return looked_up.sections.back().second;
}

}  // namespace

void show_help_section(const std::string& name) {
  door_clear_screen();
  std::shared_ptr<const std::string> contents;
  // Kept between showings while menu.dat stays as it is.
  RecordStatus status = read_kept_text_file("menu.dat", contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, "menu.dat");
    return;
  }
  for (const std::string& line : help_section(contents, name)) {
    print_coded(line);
  }
}

std::string file_line(std::string contents, int line_number) {
  TextLineReader reader(std::move(contents));
  std::string line;
  std::string last;
  for (int i = 0; i < line_number; ++i) {
    if (!reader.read_line(120, line)) {
      break;
    }
    // Set only after a successful read, so a text that ends early gives its last line, and a
    // line_number of 0 or less gives an empty string.
    last = line;
  }
  return last;
}

void print_file_line(const std::string& name, int line_number) {
  std::string contents;
  RecordStatus status = read_text_file(name, contents);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);
    return;
  }
  print_coded(file_line(std::move(contents), line_number));
}
