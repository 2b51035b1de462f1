/*
 * Checks the status rows by reading texts back from the columns where they should stand. The cases
 * cover the caller view for a local and a remote call, the key view, and a name too long for its
 * row.
 */
#include "door/status_line.h"

#include <gtest/gtest.h>

namespace {

// The text at a 1-based column.
std::string at(const std::string& row, int column, size_t length) {
  return row.substr(static_cast<size_t>(column - 1), length);
}

TEST(StatusLine, CallerViewOfALocalLogon) {
  StatusLineFields fields;
  fields.user_name = "Jane Doe";
  fields.program_name = "Voidrake 1.0";  // 12 characters: starts at column 34
  fields.time_on = 3;
  fields.time_left = 57;
  const auto rows = status_line_rows(fields, false);
  ASSERT_EQ(rows[0].size(), 80u);
  ASSERT_EQ(rows[1].size(), 80u);
  EXPECT_EQ(at(rows[0], 2, 8), "Jane Doe");
  EXPECT_EQ(at(rows[0], 34, 12), "Voidrake 1.0");
  // The minutes are padded to three places, so the text has 14 characters and ends at column 79.
  EXPECT_EQ(at(rows[0], 66, 14), "Time On  :   3");
  EXPECT_EQ(at(rows[1], 2, 16), "Security Level: ");
  EXPECT_EQ(at(rows[1], 18, 1), "0");
  EXPECT_EQ(at(rows[1], 33, 15), "[HOME] For Help");
  EXPECT_EQ(at(rows[1], 52, 7), "(LOCAL)");  // 55 - 7 / 2
  EXPECT_EQ(at(rows[1], 66, 14), "Time Left:  57");
}

TEST(StatusLine, CallerViewOfARemoteCaller) {
  StatusLineFields fields;
  fields.user_name = "Max";
  fields.security_level = 110;
  fields.connect_speed = 38400;
  fields.time_left = 120;
  const auto rows = status_line_rows(fields, false);
  EXPECT_EQ(at(rows[1], 2, 19), "Security Level: 110");
  EXPECT_EQ(at(rows[1], 52, 7), "(38400)");
  EXPECT_EQ(at(rows[1], 66, 14), "Time Left: 120");
  // The added F makes the text 8 characters long, so the centring moves its start from column 52
  // to 51.
  fields.fossil = true;
  EXPECT_EQ(at(status_line_rows(fields, false)[1], 51, 8), "(38400F)");  // 55 - 8 / 2
}

TEST(StatusLine, KeyView) {
  // Default fields will do, because the key view returns before it reads them.
  const auto rows = status_line_rows(StatusLineFields{}, true);
  EXPECT_EQ(at(rows[0], 2, 19), "[F6] Take 5 Minutes");
  EXPECT_EQ(at(rows[0], 30, 21), "[ALT]+[D] Drop To DOS");
  EXPECT_EQ(at(rows[0], 65, 14), "[F9] Quit Door");
  EXPECT_EQ(at(rows[1], 2, 19), "[F7] Give 5 Minutes");
  EXPECT_EQ(at(rows[1], 30, 15), "[F10] Chat Mode");
}

TEST(StatusLine, ALongNameIsCutAtTheEdgeAndControlsShowAsBlanks) {
  StatusLineFields fields;
  // The name has 103 characters and starts at column 2, so without the cut it would run to column
  // 104.
  fields.user_name = "A\033B" + std::string(100, 'n');
  const auto rows = status_line_rows(fields, false);
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[0].find('\033'), std::string::npos);
}

}  // namespace
