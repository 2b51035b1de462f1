// The sysop's text files shown to the caller: paged displays, the help
// sections of menu.dat and single lines of a file. Each has a pure form on
// text already read, which the tests and fuzzers use.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Paged display of a text file: 20 reads of at most 100 characters, then a
// key (S stops).
void show_paged_file(const std::string& name);
// Clears the screen and shows one "*&NAME" section of menu.dat.
void show_help_section(const std::string& name);
// Line n of a text file (from 1); the last line when the file is shorter.
void print_file_line(const std::string& name, int line_number);

// The paging of show_paged_file on text already read: reads of at most 100
// characters go to `print`; after every 20 of them `go_on` says whether the
// display goes on.
void page_text(std::string contents, const std::function<void(const std::string& read)>& print,
               const std::function<bool()>& go_on);

// The reading rules of show_help_section and print_file_line, on text
// already read: the lines of a section (at most 99 characters a read), and
// line n of a text (at most 119 characters a read; the last when shorter).
std::vector<std::string> help_section_lines(std::string menu_contents, std::string_view name);
std::string file_line(std::string contents, int line_number);
