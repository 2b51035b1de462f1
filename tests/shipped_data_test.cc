// The installation files of data/, as the game reads them: text with CR LF
// line ends, the nine help sections the menus show, a taunt file whose count
// matches its lines, and a title picture that stays inside the local screen
// and uses only sequences the picture replay understands.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace {

// A file that cannot be opened records a failure itself and reads as empty. That is why the check
// for empty lock lists below still fails when one is missing.
std::string read_data_file(const std::string& name) {
  std::string bytes;
  const int fd = open((std::string(VOIDRAKE_SOURCE_DIR) + "/data/" + name).c_str(), O_RDONLY);
  if (fd < 0) {
    ADD_FAILURE() << "data/" << name << " cannot be opened";
    return bytes;
  }
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

// The lines of a CR LF text, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line end adds no empty line: both "a" CR LF "b" CR LF and the same text without its
  // last line end give two lines. Empty lines in between are kept.
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The characters a line shows: colour codes (^ and A to P) take no room.
size_t shown_width(const std::string& line) {
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // "^AHi" has a width of 2, while "^Z" also counts 2 because Z is no colour. Macros starting
    // with @ count as written, not as long as the text they may expand to.
    if (line[i] == '^' && i + 1 < line.size() && line[i + 1] >= 'A' && line[i + 1] <= 'P') {
      ++i;
    } else {
      ++width;
    }
  }
  return width;
}

// Every ^ starts a colour code (A to P) and every @ a macro the printer
// knows; anything else would show as stray characters or vanish.
void expect_only_known_codes(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^') {
      // The bound is tested first, so a sign at the very end of a line is a failure rather than a
      // read past it.
      EXPECT_TRUE(i + 1 < line.size() && line[i + 1] >= 'A' && line[i + 1] <= 'P') << line;
    } else if (line[i] == '@') {
      EXPECT_TRUE(i + 1 < line.size() &&
                  std::string_view("1adef").find(line[i + 1]) != std::string_view::npos)
          << line;
    }
  }
}

TEST(ShippedDataTest, TextFilesEndEveryLineWithCrLf) {
  for (const char* name : {"menu.dat", "instruct.doc", "taunt.dat", "voidrake.ans", "door.cfg"}) {
    SCOPED_TRACE(name);
    const std::string text = read_data_file(name);
    // Has to stop the test on an empty file, since size() - 2 would wrap around in the next check.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line has its line end";
    // Both directions are needed: the first test finds a line feed without its carriage return,
    // the second a carriage return without its line feed.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
      } else if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a bare CR at byte " << i;
      }
    }
  }
}

TEST(ShippedDataTest, LockListsAreEmpty) {
  EXPECT_EQ(read_data_file("lockout.dat"), "");
  EXPECT_EQ(read_data_file("lockin.dat"), "");
}

TEST(ShippedDataTest, DoorConfigurationHasItsFiveLines) {
  const std::vector<std::string> lines = lines_of(read_data_file("door.cfg"));
  // An assertion rather than an expectation, because lines[4] is read next.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "0") << "no locked port speed";
}

TEST(ShippedDataTest, MenuHasEverySectionAndEachFitsTheScreen) {
  const std::vector<std::string> lines = lines_of(read_data_file("menu.dat"));
  const std::vector<std::string> sections = {"*&MAIN",      "*&PLAY",     "*&SPACE",
                                             "*&CHALLENGE", "*&BARRACKS", "*&LARRY",
                                             "*&SCOTTY",    "*&BRIBE",    "*&BANK"};
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    size_t start = 0;
    // rfind with position 0 compares only the start of the line, so the header may be followed by
    // more text.
    while (start < lines.size() && lines[start].rfind(section, 0) != 0) {
      ++start;
    }
    ASSERT_LT(start, lines.size()) << "missing";
    size_t end = start + 1;
    while (end < lines.size() && lines[end].rfind("*&", 0) != 0) {
      ++end;
    }
    // The place's prompt lines come below the section, inside the 23 rows
    // that the local status line leaves.
    EXPECT_LE(end - start - 1, 19u) << "lines shown";
    EXPECT_GE(end - start - 1, 3u) << "lines shown";
    for (size_t i = start + 1; i < end; ++i) {
      // Read 99 characters at a time: a longer line would be cut in two.
      EXPECT_LT(lines[i].size() + 1, 99u) << lines[i];
      EXPECT_LE(shown_width(lines[i]), 79u) << lines[i];
      expect_only_known_codes(lines[i]);
    }
  }
}

TEST(ShippedDataTest, TauntCountMatchesItsLines) {
  const std::vector<std::string> lines = lines_of(read_data_file("taunt.dat"));
  ASSERT_GE(lines.size(), 2u);
  // The first line is the number of taunts. Text that is no number makes stoi throw, which
  // googletest reports as a failure.
  const int count = std::stoi(lines[0]);
  EXPECT_GE(count, 20);
  EXPECT_LE(lines[0].size(), 3u);
  // An empty line counts as a taunt here, so a stray one at the end breaks the match.
  EXPECT_EQ(static_cast<size_t>(count), lines.size() - 1);
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size() + 1, 119u) << lines[i];
    expect_only_known_codes(lines[i]);
  }
}

TEST(ShippedDataTest, InstructionsComeInScreensOf22Lines) {
  const std::vector<std::string> lines = lines_of(read_data_file("instruct.doc"));
  ASSERT_GT(lines.size(), 22u);
  for (const std::string& line : lines) {
    // The plain length is used instead of shown_width, because no colour codes are taken out of
    // this text.
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << "shown as it stands, without codes";
  }
}

TEST(ShippedDataTest, TitlePictureStaysInsideTheScreen) {
  const std::string picture = read_data_file("voidrake.ans");
  // The loop follows a cursor that starts at row 1, column 1, and notes the furthest cells in
  // which a character was drawn. Moves alone do not count, so the cursor may pass the edge as long
  // as nothing is printed there.
  int row = 1;
  int column = 1;
  int widest = 0;
  int lowest = 0;
  int blocks = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    const auto byte = static_cast<unsigned char>(picture[i]);
    if (byte == 0x1b) {
      ASSERT_LT(i + 1, picture.size());
      // Only sequences with a bracket are accepted, and the scan below allows nothing but digits
      // and semicolons before the final letter.
      ASSERT_EQ(picture[i + 1], '[') << "at byte " << i;
      size_t end = i + 2;
      while (end < picture.size() &&
             (std::isdigit(static_cast<unsigned char>(picture[end])) || picture[end] == ';')) {
        ++end;
      }
      ASSERT_LT(end, picture.size()) << "a sequence cut off at the end";
      const char final = picture[end];
      const std::string parameters = picture.substr(i + 2, end - i - 2);
      // stoi stops at the first semicolon, so "12;40" gives 12 here; the H case splits the string
      // itself.
      const int n = parameters.empty() ? 0 : std::stoi(parameters);
      switch (final) {
        case 'm':
          break;
        case 'H': {
          const size_t semicolon = parameters.find(';');
          ASSERT_NE(semicolon, std::string::npos) << "a position names row and column";
          row = std::stoi(parameters.substr(0, semicolon));
          column = std::stoi(parameters.substr(semicolon + 1));
          break;
        }
        case 'J':
          EXPECT_EQ(parameters, "2");
          break;
        case 'A':
          row -= n;
          break;
        case 'B':
          row += n;
          break;
        case 'C':
          column += n;
          break;
        case 'D':
          column -= n;
          break;
        default:
          ADD_FAILURE() << "sequence ending in '" << final << "' at byte " << i;
      }
      // Leaves i on the final letter; the loop's own step then moves past it, so the sequence is
      // not counted as drawn characters.
      i = end;
    } else if (byte == '\r') {
      column = 1;
    } else if (byte == '\n') {
      // The column is kept, as only a carriage return sets it back to 1.
      ++row;
    } else {
      ASSERT_GE(byte, 0x20) << "control character at byte " << i;
      // Measured before the column moves on: a character in column 80 gives 80, although the
      // cursor then stands at 81. Wrapping is not imitated, so a longer line shows up as a width
      // above 80.
      widest = std::max(widest, column);
      lowest = std::max(lowest, row);
      ++column;
      // In CP437 these are the full block, the lower and upper halves and the three shades.
      // Counting them shows that the picture is really drawn and not just plain text.
      if (byte == 0xdb || byte == 0xdc || byte == 0xdf || (byte >= 0xb0 && byte <= 0xb2)) {
        ++blocks;
      }
    }
  }
  EXPECT_LE(widest, 80);
  EXPECT_LE(lowest, 23);
  EXPECT_GT(blocks, 100) << "drawn with the CP437 block characters";
}

}  // namespace
