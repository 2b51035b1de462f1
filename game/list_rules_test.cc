#include "game/list_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/alias_rules.h"

namespace {

PlayerRecord pilot(const std::string& alias, int32_t experience = 0, int wins = 0, int losses = 0) {
  PlayerRecord record;
  record.bbs_name = alias + " Caller";
  record.alias = alias;
  record.experience = experience;
  record.wins = static_cast<int16_t>(wins);
  record.losses = static_cast<int16_t>(losses);
  record.level = 1;
  return record;
}

PlayerRecord freed(int wins = 0) {
  PlayerRecord record = blank_pilot();
  record.alias = "Gone";
  record.wins = static_cast<int16_t>(wins);
  record.experience = 999999;
  return record;
}

// The alias of each line, in the order shown.
std::vector<std::string> aliases_of(const std::vector<std::string>& lines) {
  std::vector<std::string> aliases;
  for (const std::string& line : lines) {
    std::string plain = strip_codes(line);
    // Pilot List lines begin "\nM " or "\nF ", the others "\n" and the name.
    plain = plain.substr(plain[2] == ' ' ? 3 : 1);
    aliases.push_back(plain.substr(0, plain.find("  ")));
  }
  return aliases;
}

TEST(ListRules, EqualKeysComeOutInTheQuicksortsOrder) {
  // Keys 5, 3, 5, 1, 3 in slots 1 to 5. Worked through by hand: the first
  // range takes pivot 5 and swaps positions 0/4 and 2/3; the range of three
  // below takes pivot 3 and swaps 0/2; the rest are ranges of equal keys.
  // Index 3, 1, 4, 2, 0, shown from the last: slots 1, 3, 5, 2, 4. A stable
  // sort would show slot 2 before slot 5.
  const std::vector<PlayerRecord> roster = {pilot("One", 5), pilot("Two", 3), pilot("Three", 5),
                                            pilot("Four", 1), pilot("Five", 3)};
  EXPECT_EQ(sort_pilots(roster, RankingKey::experience), (std::vector<int>{3, 1, 4, 2, 0}));
  EXPECT_EQ(aliases_of(pilot_list_lines(roster)),
            (std::vector<std::string>{"One", "Three", "Five", "Two", "Four"}));
}

TEST(ListRules, AllKeysEqualListsInReverseSlotOrder) {
  const std::vector<PlayerRecord> roster = {pilot("A", 7), pilot("B", 7), pilot("C", 7),
                                            pilot("D", 7)};
  EXPECT_EQ(aliases_of(pilot_list_lines(roster)), (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST(ListRules, KeysCompareSigned) {
  // Wins are 16-bit: -1 is the lowest, not 65 535.
  const std::vector<PlayerRecord> roster = {pilot("Neg", 0, -1), pilot("Big", 0, 300),
                                            pilot("Mid", 0, 2)};
  EXPECT_EQ(sort_pilots(roster, RankingKey::wins), (std::vector<int>{0, 2, 1}));
  const std::vector<PlayerRecord> by_experience = {pilot("Neg", -70000), pilot("Pos", 70000)};
  EXPECT_EQ(sort_pilots(by_experience, RankingKey::experience), (std::vector<int>{0, 1}));
}

TEST(ListRules, PilotListLeavesOutFreeSlotsButShowsNpcs) {
  PlayerRecord npc = pilot("Old Timer", 50);
  npc.bbs_name = "NPC";
  const std::vector<PlayerRecord> roster = {pilot("Ann", 10), freed(), npc};
  EXPECT_EQ(aliases_of(pilot_list_lines(roster)), (std::vector<std::string>{"Old Timer", "Ann"}));
}

TEST(ListRules, PilotListLineColumns) {
  PlayerRecord jane = pilot("Jane", 123456);
  jane.gender = 1;
  jane.ship_type = kTriGun;
  jane.level = 7;
  jane.status = kStatusBeaten;
  jane.on_line = true;
  EXPECT_EQ(pilot_list_lines({jane}),
            (std::vector<std::string>{
                "\n^MF ^KJane                  ^CTri-Gun     ^G 7      ^B    123456    ^OBEATEN  "
                "^PON"}));
}

TEST(ListRules, LinesEndAtTheirLastShownCharacter) {
  // Off line, the line's last field is two blanks after "^P": they go, and
  // so do the status text's own padding and the "^P" that would paint them.
  PlayerRecord joe = pilot("Joe", 42);
  PlayerRecord kim = pilot("Kim", 7);
  kim.status = kStatusEjected;
  PlayerRecord lee = pilot("Lee^P");  // a code at the alias's end is no text
  lee.status = kStatusBeaten;
  const std::string columns = "^FDual-Gun    ^G 1      ^B";
  EXPECT_EQ(pilot_list_lines({joe})[0],
            "\n^MM ^KJoe" + std::string(19, ' ') + columns + "        42    ^CREADY");
  EXPECT_EQ(pilot_list_lines({kim})[0],
            "\n^MM ^KKim" + std::string(19, ' ') + columns + "         7    ^EEJECTED");
  EXPECT_EQ(pilot_list_lines({lee})[0],
            "\n^MM ^KLee^P" + std::string(17, ' ') + "  " + columns + "         0    ^OBEATEN");
}

TEST(ListRules, ColourCodesInAnAliasKeepTheColumnsAligned) {
  // Three codes: six blanks after the 22-character field make up for the
  // six code characters that show nothing.
  PlayerRecord coded = pilot("^Ka^Lb^Mc", 5);
  PlayerRecord plain = pilot("abc", 5);
  const std::string coded_line = strip_codes(pilot_list_lines({coded})[0]);
  EXPECT_EQ(coded_line, strip_codes(pilot_list_lines({plain})[0]));
  EXPECT_EQ(coded_line.find("Dual-Gun"), 1 + 2 + 22u);

  EXPECT_EQ(strip_codes(online_list_lines({[] {
              PlayerRecord p = pilot("^Ka^Lb^Mc");
              p.on_line = true;
              return p;
            }()})[0])
                .find("Dual-Gun"),
            1 + 22u);
  EXPECT_EQ(strip_codes(top_aces_lines({pilot("^Ka^Lb^Mc", 0, 4)})[0]),
            "\nabc" + std::string(27, ' ') + "  4");
}

TEST(ListRules, TopAcesLooksAtTenPlacesCountingFreedSlotsAndZeros) {
  // Slot 1 is a freed slot that kept 50 wins; ten pilots with 1 to 10 wins
  // and one with none. The ten places are the freed slot and wins 10 to 2.
  std::vector<PlayerRecord> roster = {freed(50)};
  for (int wins = 1; wins <= 10; ++wins) {
    roster.push_back(pilot("P" + std::to_string(wins), 0, wins));
  }
  roster.push_back(pilot("Nobody"));
  EXPECT_EQ(aliases_of(top_aces_lines(roster)),
            (std::vector<std::string>{"P10", "P9", "P8", "P7", "P6", "P5", "P4", "P3", "P2"}));

  // Few pilots, most without wins: a zero takes a place but shows nothing.
  const std::vector<PlayerRecord> few = {pilot("Zero"), pilot("Win", 0, 3), pilot("Zip")};
  EXPECT_EQ(top_aces_lines(few),
            (std::vector<std::string>{"\n^KWin                           ^F  3"}));
}

TEST(ListRules, BornLosersRankLosses) {
  const std::vector<PlayerRecord> roster = {pilot("Meek", 0, 9, 2), pilot("Sad", 0, 0, 12),
                                            pilot("Fine", 0, 4, 0)};
  EXPECT_EQ(born_losers_lines(roster),
            (std::vector<std::string>{"\n^OSad                           ^E 12",
                                      "\n^OMeek                          ^E  2"}));
}

TEST(ListRules, OnlineAndCompletedListsGoInSlotOrder) {
  PlayerRecord ann = pilot("Ann");
  ann.on_line = true;
  ann.tri_gun_complete = true;
  PlayerRecord bob = pilot("Bob");
  PlayerRecord cy = pilot("Cy");
  cy.on_line = true;
  cy.ship_type = kQuadGun;
  cy.level = 10;
  cy.dual_gun_complete = true;
  cy.quad_gun_complete = true;
  PlayerRecord gone = freed();
  gone.on_line = true;
  gone.dual_gun_complete = true;
  const std::vector<PlayerRecord> roster = {ann, bob, gone, cy};

  EXPECT_EQ(online_list_lines(roster),
            (std::vector<std::string>{"\n^KAnn                   ^FDual-Gun    ^G 1",
                                      "\n^KCy                    ^BQuad-Gun    ^G10"}));
  EXPECT_EQ(completed_list_lines(roster),
            (std::vector<std::string>{"\n^KAnn                   ^FDual-Gun      ^F ^CT",
                                      "\n^KCy                    ^BQuad-Gun      ^FD^C ^BQ"}));
}

TEST(ListRules, FortyFiveLinesPauseAfterTwentyAndForty) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 45; ++i) {
    lines.push_back(std::to_string(i));
  }
  std::vector<std::string> shown;
  page_lines(
      lines, [&](const std::string& line) { shown.push_back(line); },
      [&] { shown.push_back("pause"); });
  ASSERT_EQ(shown.size(), 47u);
  EXPECT_EQ(shown[20], "pause");
  EXPECT_EQ(shown[41], "pause");
  EXPECT_EQ(shown.back(), "45");
}

}  // namespace
