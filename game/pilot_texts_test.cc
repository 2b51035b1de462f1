/*
 * Compares the texts character for character, blanks and colour codes included, since a lost blank
 * would shift a column.
 */
#include "game/pilot_texts.h"

#include <gtest/gtest.h>

#include "records/records.h"

namespace {

TEST(CodeFiller, TwoBlanksPerCode) {
  EXPECT_EQ(code_filler("plain"), "");
  EXPECT_EQ(code_filler("^Kbo^Pb"), "    ");
  // Only the codes count, not the blanks between them: three codes give six.
  EXPECT_EQ(code_filler("^F ^C ^B "), "      ");
}

TEST(TextMakers, StatusShipAndCompleted) {
  EXPECT_STREQ(status_text(kStatusReady), "^CREADY  ");
  EXPECT_STREQ(status_text(kStatusEjected), "^EEJECTED");
  EXPECT_STREQ(status_text(kStatusBeaten), "^OBEATEN ");
  EXPECT_STREQ(ship_type_text(kDualGun), "^FDual-Gun ");
  EXPECT_STREQ(ship_type_text(kTriGun), "^CTri-Gun  ");
  EXPECT_STREQ(ship_type_text(kQuadGun), "^BQuad-Gun ");
  EXPECT_STREQ(ship_type_text(kPentaGun), "^DPenta-Gun");
  // With nothing completed the text is still nine characters long, like the other two.
  EXPECT_EQ(completed_text(false, false, false), "^F ^C ^B ");
  EXPECT_EQ(completed_text(true, false, true), "^FD^C ^BQ");
  EXPECT_EQ(completed_text(false, true, false), "^F ^CT^B ");
}

}  // namespace
