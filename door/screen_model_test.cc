#include "door/screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string row_text(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    text.push_back(static_cast<char>(screen.cell(column, row).character));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(AnsiColor, PcColoursBecomeAnsiWithBrightAsBold) {
  EXPECT_EQ(ansi_color_sequence(7, 0), "\033[0;37;40m");
  EXPECT_EQ(ansi_color_sequence(14, 0), "\033[0;1;33;40m");    // yellow: bright brown
  EXPECT_EQ(ansi_color_sequence(1, 4), "\033[0;34;41m");       // blue on red
  EXPECT_EQ(ansi_color_sequence(12, 9), "\033[0;1;5;31;44m");  // light red, blinking on blue
  EXPECT_EQ(ansi_color_sequence(3, 6), "\033[0;36;43m");       // cyan on brown
}

TEST(AnsiColor, ChangesSendOnlyWhatDiffers) {
  struct Case {
    int from;
    int to;
    const char* bytes;
  } cases[] = {
      {0x07, 0x07, ""},                 // unchanged: nothing
      {-1, 0x07, "\033[0;37;40m"},      // not known: the full form
      {0x07, 0x0E, "\033[1;33m"},       // bright on, brown foreground
      {0x0E, 0x0A, "\033[32m"},         // only the foreground
      {0x07, 0x17, "\033[44m"},         // only the background
      {0x07, 0x9C, "\033[1;5;31;44m"},  // all four parts, still shorter
      {0x0E, 0x06, "\033[0;33;40m"},    // bright off needs the reset
      {0x9C, 0x1C, "\033[0;1;31;44m"},  // and so does blink off
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ansi_color_change(c.from, c.to), c.bytes) << c.from << " to " << c.to;
  }
}

// The kit tells the model of its own colour changes instead of feeding it
// their bytes: from whatever state the screen is in (a wrap waiting, a
// sequence a sysop's file began, a rendition beyond the colours), taking the
// change must end as reading it would, also for what the next byte does.
TEST(AnsiColor, TakingAChangeEndsAsReadingItsBytes) {
  const std::string_view states[] = {"", "\033[1;80HX", "\033[3", "\033", "\033[4m"};
  for (std::string_view state : states) {
    for (int from = -1; from <= 0xFF; ++from) {
      ScreenModel start;
      start.feed(ansi_color_sequence(from < 0 ? 0x0B : from & 0x0F, from < 0 ? 0x03 : from >> 4));
      start.feed(state);
      // The kit names the screen's colour as known only without another
      // rendition; a change from an unknown colour is the full form.
      const int known = start.other_rendition() ? -1 : from;
      for (int to = 0; to <= 0xFF; ++to) {
        const ColourChange change = colour_change(known, to);
        ScreenModel read = start;
        ScreenModel taken = start;
        read.feed(change.text());
        taken.take_colour(change);
        read.feed("Y");
        taken.feed("Y");
        ASSERT_EQ(taken.attribute(), read.attribute()) << state << " " << from << " to " << to;
        ASSERT_EQ(taken.other_rendition(), read.other_rendition()) << from << " to " << to;
        ASSERT_EQ(taken.column(), read.column()) << state << " " << from << " to " << to;
        ASSERT_EQ(taken.row(), read.row()) << state << " " << from << " to " << to;
        // Where the Y went (nowhere, when it ended a sequence begun).
        const int column = std::max(1, read.column() - 1);
        ASSERT_EQ(taken.cell(column, read.row()), read.cell(column, read.row()));
      }
    }
  }
}

TEST(ScreenModel, FollowsTextControlsAndSequences) {
  struct Case {
    std::string bytes;
    int column;
    int row;
  };
  const Case cases[] = {
      {"abc", 4, 1},
      {"abc\n\r", 1, 2},
      {"abc\n", 4, 2},  // LF alone keeps the column
      {"abc\b\b", 2, 1},
      {"\b", 1, 1},
      {"\033[10;20H", 20, 10},
      {"\033[H", 1, 1},
      {"\033[5H", 1, 5},
      {"\033[99;99H", 80, 25},
      {"\033[10;20H\033[3A\033[2D", 18, 7},
      {"\033[10;20H\033[B\033[C", 21, 11},
      {"\033[10;20H\033[s\033[H\033[u", 20, 10},
      {"\033[10;20H\033[2J", 1, 1},
      {"x\f", 1, 1},
      {"a\tb", 10, 1},
      {std::string(80, 'x'), 80, 1},  // the wrap waits for the next character
      {std::string(81, 'x'), 2, 2},
      {std::string(80, 'x') + "\r\n", 1, 2},
      // Numbers past any screen, and past int, stay on the screen.
      {"\033[2147483647B\033[2147483647C", 80, 25},
      {"\033[10;20H\033[99999999999A\033[99999999999D", 1, 1},
      {"\033[99999999999;99999999999H", 80, 25},
      // Controls inside a sequence act as on a terminal; the sequence goes
      // on after them (here to "c", a final byte), or ends at CAN or SUB.
      {"ab\033[\r\nc", 1, 2},
      {"ab\033[12\030c", 4, 1},
      {"ab\033\032c", 4, 1},
      // An unfinished sequence gives way to the next.
      {"\033[\033[10;20H", 20, 10},
      {"\033\033[10;20H", 20, 10},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.feed(c.bytes);
    EXPECT_EQ(screen.column(), c.column) << c.bytes;
    EXPECT_EQ(screen.row(), c.row) << c.bytes;
  }
}

TEST(ScreenModel, KeepsCharactersAndColours) {
  ScreenModel screen;
  screen.feed("\033[0;1;33;40mHi\033[0;34;47m\333");
  EXPECT_EQ(screen.cell(1, 1).character, 'H');
  EXPECT_EQ(screen.cell(1, 1).attribute, 0x0E);  // yellow on black
  EXPECT_EQ(screen.cell(3, 1).character, 0xDB);
  EXPECT_EQ(screen.cell(3, 1).attribute, 0x71);  // blue on light grey
  screen.feed("\033[0m");
  EXPECT_EQ(screen.attribute(), 0x07);
  screen.feed("\033[1;31m\033[0m");  // reset after bold red: light grey again
  EXPECT_EQ(screen.attribute(), 0x07);
  screen.feed("\033[1;31m\033[22m");
  EXPECT_EQ(screen.attribute(), 0x04);
  // A sequence left unfinished does not swallow the colour after it.
  screen.feed("\033[\033[0;1;33;44m");
  EXPECT_EQ(screen.attribute(), 0x1E);
  EXPECT_EQ(screen.column(), 4);
  // Renditions beyond the colours are noted until a reset.
  EXPECT_FALSE(screen.other_rendition());
  screen.feed("\033[7m");
  EXPECT_TRUE(screen.other_rendition());
  EXPECT_EQ(screen.attribute(), 0x1E);
  screen.feed("\033[1;4m\033[32m");
  EXPECT_TRUE(screen.other_rendition());
  screen.feed("\033[0m");
  EXPECT_FALSE(screen.other_rendition());
}

// Runs of text are looked at eight bytes at a time: a control anywhere in
// a run, among characters of 128 and up, still acts where it stands.
TEST(ScreenModel, FindsAControlAtAnyPlaceOfARun) {
  for (size_t at = 0; at <= 16; ++at) {
    std::string run(17, '\333');
    run[at] = '\n';
    ScreenModel screen;
    screen.feed(run);
    EXPECT_EQ(screen.row(), 2) << at;
    EXPECT_EQ(screen.column(), 17) << at;  // LF alone keeps the column
    EXPECT_EQ(screen.cell(static_cast<int>(at) + 1, 1).character, ' ') << at;
    if (at > 0) {
      EXPECT_EQ(screen.cell(static_cast<int>(at), 1).character, 0xDB) << at;
    }
  }
}

TEST(ScreenModel, ScrollsWithinItsRows) {
  ScreenModel screen(23);
  for (int line = 1; line <= 24; ++line) {
    screen.feed("line " + std::to_string(line) + "\n\r");
  }
  EXPECT_EQ(screen.row(), 23);
  EXPECT_EQ(row_text(screen, 1), "line 3");
  EXPECT_EQ(row_text(screen, 22), "line 24");
  EXPECT_EQ(row_text(screen, 23), "");
  screen.feed("\033[25;1H");  // the status line rows are not the caller's
  EXPECT_EQ(screen.row(), 23);
}

TEST(ScreenModel, ErasesLinesAndScreens) {
  ScreenModel screen;
  screen.feed("abcdef\033[1;3H\033[K");
  EXPECT_EQ(row_text(screen, 1), "ab");
  screen.feed("\033[2;1Hsecond\033[1;1H\033[2J");
  EXPECT_EQ(row_text(screen, 2), "");
}

TEST(ScreenModel, RedrawPutsTheScreenBack) {
  ScreenModel screen(23);
  screen.feed("\033[0;1;32;40mGreen\n\r\033[0;37;40mgrey");
  ScreenModel copy(23);
  copy.feed("rubbish everywhere\033[12;40Hmore");
  copy.feed(screen.redraw(true));
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(copy.cell(column, row), screen.cell(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(copy.column(), 5);
  EXPECT_EQ(copy.row(), 2);
  EXPECT_EQ(copy.attribute(), 0x07);
}

}  // namespace
