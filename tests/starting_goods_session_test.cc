// A new pilot's starting weapon and shield are the first records of
// weapons.dat and shields.dat. A sysop's file whose first record holds a
// value the editor could not have stored (a negative cost, say, written by
// another tool) stops the enlistment with a message that names the file,
// the record and the field, as Scotty's counters do, and stores no pilot.
#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "tests/game_fixtures.h"

namespace {

using session::GameDirectory;
using session::Session;

std::string le32_bytes(int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) {
    bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
  }
  return bytes;
}

TEST(StartingGoodsSession, AnOutOfRangeStartingWeaponOrShieldStopsTheEnlistmentAndStoresNobody) {
  struct Case {
    const char* file;
    const char* shown;
  };
  // Record 1 of 29 bytes; its cost is the four bytes at 25.
  const Case cases[] = {
      {"weapons.dat",
       "The Cost in Credits of weapon 1 in weapons.dat is -5, outside its range of 0 to "
       "2000000000.\nPlease tell your SYSOP."},
      {"shields.dat",
       "The Cost in Credits of shield 1 in shields.dat is -5, outside its range of 0 to "
       "2000000000.\nPlease tell your SYSOP."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameDirectory game;
    ASSERT_TRUE(session::make_game(game));
    std::string goods = game.read_file(c.file);
    ASSERT_GE(goods.size(), 2u * 29);
    goods.replace(29 + 25, 4, le32_bytes(-5));
    ASSERT_TRUE(game.write_file(c.file, goods));
    const std::string roster = game.read_file("players.dat");

    Session s;
    ASSERT_TRUE(session::start_local_game(s, game));
    ASSERT_TRUE(session::log_on_locally(s, "Jane Pilot"));
    ASSERT_TRUE(session::enlist_up_to_gender(s, {.name = "Jane Pilot"}));
    s.type("F");
    ASSERT_TRUE(s.expect(c.shown));
    ASSERT_TRUE(s.expect("Zap a Key"));
    s.type(" ");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(game.read_file("players.dat"), roster) << "a pilot was stored";
  }
}

}  // namespace
