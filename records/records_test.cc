/*
 * Checks the record codec against byte arrays laid out by hand. A typical test decodes such an
 * array, compares the fields with literals, then encodes the record and expects the same bytes
 * again. Because the expected bytes do not come from the encoder, a mistake made alike in both
 * directions still shows up. Further tests take up single rules: cut texts, reserved places, the
 * packed flags word, the default configuration and the blank pilot. Everything happens in memory.
 */
#include "records/records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/record_codec.h"

namespace {

// Copies the characters but no closing NUL, so a text ends properly only where the array already
// holds a zero after it. The caller must keep offset plus length within N.
template <size_t N>
void put_text(std::array<uint8_t, N>& bytes, size_t offset, const char* text) {
  std::memcpy(bytes.data() + offset, text, std::strlen(text));
}

// Stores the values in the order given, so a number has to be passed low byte first: {0x02, 0x01}
// becomes 0x0102, which is 258.
template <size_t N>
void put_bytes(std::array<uint8_t, N>& bytes, size_t offset,
               std::initializer_list<uint8_t> values) {
  for (uint8_t value : values) {
    bytes[offset++] = value;
  }
}

// A pilot slot laid out by hand from the file layout; the values are chosen
// so that a field read from the wrong offset, in the wrong byte order or with
// the wrong sign shows up.
PlayerBytes hand_built_pilot() {
  // The zeroed array supplies the NUL after each text and leaves 131 to 143 and 146 to 147 at
  // zero. The encoder writes zeros there, so the round trip can compare all 148 bytes.
  PlayerBytes bytes{};
  put_text(bytes, 0, "Bob Smith");
  put_text(bytes, 21, "^KAce");
  // Four different bytes make a swap visible: read low byte first they give 0x01020304, which is
  // 16909060.
  put_bytes(bytes, 42, {0x04, 0x03, 0x02, 0x01});  // experience 16909060
  put_bytes(bytes, 46, {0x03, 0x00});              // player_fights_left 3
  put_bytes(bytes, 48, {0x02, 0x01});              // space_fights_left 258
  // Read without a sign this would be 65535.
  put_bytes(bytes, 50, {0xFF, 0xFF});              // shields_max -1
  put_bytes(bytes, 52, {0x64, 0x00});              // shields_left 100
  put_bytes(bytes, 54, {0x88, 0x13});              // weapon_strength 5000
  // 0x77359400 uses all four bytes and lies just below the int32_t limit of 2147483647, so a
  // 16-bit read cannot pass.
  put_bytes(bytes, 56, {0x00, 0x94, 0x35, 0x77});  // credits_on_hand 2000000000
  put_bytes(bytes, 60, {0xFE, 0xFF, 0xFF, 0xFF});  // credits_in_bank -2
  put_bytes(bytes, 64, {0x0E});                    // shield 14
  put_text(bytes, 65, "Deflector");
  // The one-byte fields are signed too: an unsigned read would give 255.
  put_bytes(bytes, 86, {0xFF});  // weapon -1
  put_text(bytes, 87, "Laser");
  put_bytes(bytes, 108, {0x0F, 0x27});  // wins 9999
  put_bytes(bytes, 110, {0x07, 0x00});  // losses 7
  put_bytes(bytes, 112, {0x00, 0x01});  // accuracy 256
  put_bytes(bytes, 114, {0x05, 0x00});  // evasiveness 5
  put_bytes(bytes, 116, {0x06, 0x00});  // shield_integrity 6
  put_bytes(bytes, 118, {0x04, 0x00});  // torpedo_max 4
  put_bytes(bytes, 120, {0x02, 0x00});  // torpedos_left 2
  put_bytes(bytes, 122, {0x01, 0x00});  // ejections 1
  // 0x07CB is 1995. The date takes four bytes: a 16-bit year, then one byte each for month and
  // day.
  put_bytes(bytes, 124, {0xCB, 0x07});  // last_on year 1995
  put_bytes(bytes, 126, {0x0C, 0x1F});  // month 12, day 31
  put_bytes(bytes, 128, {0x01, 0x00});  // days_absent 1
  put_bytes(bytes, 130, {0x63});        // fuel_crystals 99
  // The word is 0x01DA. Bits 0-3 are 1010, level 10; bit 4 is set, female; bits 5-6 hold 2,
  // beaten; bits 7-8 hold 3, Penta-Gun. The ship type straddles the two bytes, so a wrong byte
  // order breaks it.
  put_bytes(bytes, 144, {0xDA, 0x01});  // level 10, female, BEATEN, Penta-Gun
  return bytes;
}

// Covers the whole pilot layout in both directions. The fields are checked one by one so that a
// failure names the field whose offset, width or sign is wrong.
TEST(PlayerRecordCodec, DecodesEveryFieldAtItsOffsetAndEncodesTheSameBytes) {
  const PlayerBytes bytes = hand_built_pilot();
  const PlayerRecord pilot = decode_player(bytes);
  EXPECT_EQ(pilot.bbs_name, "Bob Smith");
  EXPECT_EQ(pilot.alias, "^KAce");
  EXPECT_EQ(pilot.experience, 16909060);
  EXPECT_EQ(pilot.player_fights_left, 3);
  EXPECT_EQ(pilot.space_fights_left, 258);
  EXPECT_EQ(pilot.shields_max, -1);
  EXPECT_EQ(pilot.shields_left, 100);
  EXPECT_EQ(pilot.weapon_strength, 5000);
  EXPECT_EQ(pilot.credits_on_hand, 2000000000);
  EXPECT_EQ(pilot.credits_in_bank, -2);
  EXPECT_EQ(pilot.shield, 14);
  EXPECT_EQ(pilot.shield_name, "Deflector");
  EXPECT_EQ(pilot.weapon, -1);
  EXPECT_EQ(pilot.weapon_name, "Laser");
  EXPECT_EQ(pilot.wins, 9999);
  EXPECT_EQ(pilot.losses, 7);
  EXPECT_EQ(pilot.accuracy, 256);
  EXPECT_EQ(pilot.evasiveness, 5);
  EXPECT_EQ(pilot.shield_integrity, 6);
  EXPECT_EQ(pilot.torpedo_max, 4);
  EXPECT_EQ(pilot.torpedos_left, 2);
  EXPECT_EQ(pilot.ejections, 1);
  EXPECT_EQ(pilot.last_on, (RecordDate{1995, 12, 31}));
  EXPECT_EQ(pilot.days_absent, 1);
  EXPECT_EQ(pilot.fuel_crystals, 99);
  EXPECT_EQ(pilot.level, 10);
  EXPECT_EQ(pilot.gender, 1);
  EXPECT_EQ(pilot.status, kStatusBeaten);
  EXPECT_EQ(pilot.ship_type, kPentaGun);
  EXPECT_FALSE(pilot.dual_gun_complete || pilot.tri_gun_complete || pilot.quad_gun_complete ||
               pilot.seen_dweebli || pilot.had_free_drink || pilot.on_line ||
               pilot.met_eternal_being);

  // Encodes the decoded record, not a second hand-made one, so a field lost while decoding also
  // fails here. Comparing byte by byte lets the message give the offset.
  const PlayerBytes encoded = encode_player(pilot);
  for (int offset = 0; offset < kPlayerRecordSize; ++offset) {
    EXPECT_EQ(encoded[offset], bytes[offset]) << "offset " << offset;
  }
}

// Puts junk where the layout has no fields and expects it to vanish: decoding must not see it and
// encoding must not carry it over.
TEST(PlayerRecordCodec, ReservedPlacesAreIgnoredOnReadingAndZeroOnWriting) {
  PlayerBytes bytes = hand_built_pilot();
  // The text has exactly 13 characters, so it fills 131 to 143 and stops just before the flags
  // word at 144.
  put_text(bytes, 131, "reserved text");  // 131-143
  put_bytes(bytes, 146, {0xAB, 0xCD});
  const PlayerBytes encoded = encode_player(decode_player(bytes));
  for (int offset = 131; offset < 144; ++offset) {
    EXPECT_EQ(encoded[offset], 0) << "offset " << offset;
  }
  EXPECT_EQ(encoded[146], 0);
  EXPECT_EQ(encoded[147], 0);
  // Compares all fields through the defaulted operator==, so junk that reached a field would make
  // the two records differ.
  EXPECT_EQ(decode_player(bytes), decode_player(hand_built_pilot()));
}

// A 21-byte field has room for 20 characters and the NUL. The 25-letter name must lose its last
// five, and the alias must end at its embedded NUL.
TEST(PlayerRecordCodec, TextFieldsAreCutToTwentyCharactersAndKeepTheirNul) {
  PlayerRecord pilot;
  pilot.bbs_name = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  // The explicit length of 10 keeps the NUL and "Hidden" in the string; built from the literal
  // alone it would stop at "Ace".
  pilot.alias = std::string("Ace\0Hidden", 10);
  const PlayerBytes bytes = encode_player(pilot);
  // Bytes 0 to 19 hold the letters A to T and byte 20 the NUL, so the alias still begins at 21.
  EXPECT_EQ(std::memcmp(bytes.data(), "ABCDEFGHIJKLMNOPQRST", 20), 0);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[21], 'A');
  EXPECT_EQ(bytes[24], 0);
  EXPECT_EQ(bytes[25], 0);  // nothing after an embedded NUL is written
  EXPECT_EQ(decode_player(bytes).bbs_name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(decode_player(bytes).alias, "Ace");
}

TEST(PlayerRecordCodec, ATextFieldWithoutNulNeverReadsIntoTheNextField) {
  PlayerBytes bytes{};
  std::memset(bytes.data(), 'x', 21);  // bbs_name filled to the last byte
  put_text(bytes, 21, "Ace");
  const PlayerRecord pilot = decode_player(bytes);
  // All 21 bytes are filled, yet 20 characters come back: the last byte belongs to the NUL and is
  // not read as text.
  EXPECT_EQ(pilot.bbs_name, std::string(20, 'x'));
  EXPECT_EQ(pilot.alias, "Ace");
  // Bytes after the NUL carry no meaning.
  put_text(bytes, 0, "Al\0garbage");
  // The text helper copies no NUL, so it is set by hand. The x's of the earlier fill still stand
  // after it and must not appear in the name.
  bytes[2] = 0;
  EXPECT_EQ(decode_player(bytes).bbs_name, "Al");
}

// The save at every prompt checks the stored pilot's name and on-line flag
// from the bytes, without decoding the record: they must read as decoding.
TEST(PlayerRecordCodec, OneStoredFieldReadsAsDecodingReadsIt) {
  // The pointer to member picks the field, so the same two functions serve different texts and
  // flags.
  PlayerBytes bytes = hand_built_pilot();
  EXPECT_EQ(stored_pilot_text(bytes, &PlayerRecord::bbs_name), "Bob Smith");
  EXPECT_EQ(stored_pilot_text(bytes, &PlayerRecord::alias), "^KAce");
  EXPECT_FALSE(stored_pilot_flag(bytes, &PlayerRecord::on_line));  // 0x01DA: bit 14 clear
  // The word becomes 0xBFFF. Testing a wrong bit, or more bits than bit 14, would report the pilot
  // as on line.
  bytes[145] = 0xBF;  // every other bit of the flags word set
  bytes[144] = 0xFF;
  EXPECT_FALSE(stored_pilot_flag(bytes, &PlayerRecord::on_line));
  bytes[145] = 0x40;  // bit 14 alone
  bytes[144] = 0x00;
  EXPECT_TRUE(stored_pilot_flag(bytes, &PlayerRecord::on_line));
  // Bit 15 is the neighbour in the same byte and must not be taken for bit 14.
  EXPECT_FALSE(stored_pilot_flag(bytes, &PlayerRecord::met_eternal_being));

  std::memset(bytes.data(), 'x', 21);  // no NUL: the name still ends at 20
  EXPECT_EQ(stored_pilot_text(bytes, &PlayerRecord::bbs_name), std::string(20, 'x'));
  // A NUL in the first byte gives an empty name although 20 x's follow it.
  bytes[0] = 0;
  EXPECT_EQ(stored_pilot_text(bytes, &PlayerRecord::bbs_name), "");
}

// Sets fields on an otherwise zero pilot and checks the packed word twice: as pilot_flags_word
// returns it, and as encode_player stores it. Since most cases set a single field, a failure
// points to the field with the wrong bits.
TEST(PilotFlagsWord, PacksEachFieldIntoItsBits) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*set)(PlayerRecord&);
    uint16_t word;
  };
  // The last two cases hold values too wide for their bits. Level 17 is 10001 in binary and keeps
  // 0001; its fifth bit would otherwise set the gender. Status 5 is 101 and keeps 01, giving
  // 0x0020; its third bit would otherwise land in the ship type.
  const Case cases[] = {
      {"nothing set", [](PlayerRecord&) {}, 0x0000},
      {"level 10, female, BEATEN, Penta-Gun",
       [](PlayerRecord& p) {
         // The parts add up as 0x000A for the level, 0x0010 for the gender, 0x0040 for the status
         // and 0x0180 for the ship type.
         p.level = 10;
         p.gender = 1;
         p.status = kStatusBeaten;
         p.ship_type = kPentaGun;
       },
       0x01DA},
      {"level 1", [](PlayerRecord& p) { p.level = 1; }, 0x0001},
      {"EJECTED", [](PlayerRecord& p) { p.status = kStatusEjected; }, 0x0020},
      {"Tri-Gun", [](PlayerRecord& p) { p.ship_type = kTriGun; }, 0x0080},
      {"Quad-Gun", [](PlayerRecord& p) { p.ship_type = kQuadGun; }, 0x0100},
      {"dual_gun_complete", [](PlayerRecord& p) { p.dual_gun_complete = true; }, 0x0200},
      {"tri_gun_complete", [](PlayerRecord& p) { p.tri_gun_complete = true; }, 0x0400},
      {"quad_gun_complete", [](PlayerRecord& p) { p.quad_gun_complete = true; }, 0x0800},
      {"seen_dweebli", [](PlayerRecord& p) { p.seen_dweebli = true; }, 0x1000},
      {"had_free_drink", [](PlayerRecord& p) { p.had_free_drink = true; }, 0x2000},
      {"on_line", [](PlayerRecord& p) { p.on_line = true; }, 0x4000},
      {"met_eternal_being", [](PlayerRecord& p) { p.met_eternal_being = true; }, 0x8000},
      {"level 17 keeps to its four bits", [](PlayerRecord& p) { p.level = 17; }, 0x0001},
      {"status 5 keeps to its two bits", [](PlayerRecord& p) { p.status = 5; }, 0x0020},
  };
  for (const Case& c : cases) {
    PlayerRecord pilot;
    c.set(pilot);
    EXPECT_EQ(pilot_flags_word(pilot), c.word) << c.what;
    const PlayerBytes bytes = encode_player(pilot);
    // Offset 144 takes the low byte and 145 the high one: 0x01DA is stored as DA 01.
    EXPECT_EQ(bytes[144], c.word & 0xFF) << c.what;
    EXPECT_EQ(bytes[145], c.word >> 8) << c.what;
  }
}

// 0x5555 and 0xAAAA set alternate bits, so between them each bit is seen once set and once clear,
// with its neighbours the other way round. 0xFFFF fills all the fields at once.
TEST(PilotFlagsWord, EveryBitSurvivesUnpackingAndPackingAgain) {
  for (uint16_t word : {0xFFFF, 0x5555, 0xAAAA, 0x01DA}) {
    PlayerRecord pilot;
    set_pilot_flags_word(pilot, word);
    EXPECT_EQ(pilot_flags_word(pilot), word) << std::hex << word;
  }
}

// Covers the enemy layout in both directions. The texts are 21, 21 and 11 bytes wide, which puts
// the gender at 53 and the first 16-bit number at 54.
TEST(EnemyRecordCodec, DecodesEveryFieldAtItsOffsetAndEncodesTheSameBytes) {
  EnemyBytes bytes{};
  put_text(bytes, 0, "Kral the Vile");
  put_text(bytes, 21, "Doomwing");
  put_text(bytes, 42, "Raptoran");
  put_bytes(bytes, 53, {0x02});                    // gender unknown
  put_bytes(bytes, 54, {0x19, 0x00});              // weapon_count 25
  put_bytes(bytes, 56, {0x30, 0x75});              // shields 30000
  put_bytes(bytes, 58, {0xE7, 0x03});              // accuracy 999
  put_bytes(bytes, 60, {0x01, 0x02});              // evasiveness 513
  put_bytes(bytes, 62, {0x03, 0x00});              // weapon_strength 3
  // 0x8000 is the lowest int16_t value, -32768; an unsigned read would give 32768.
  put_bytes(bytes, 64, {0x00, 0x80});              // shield_integrity -32768
  put_bytes(bytes, 66, {0x10, 0x27});              // experience 10000
  // 0x075BCD15 has four different bytes, so a changed order or a dropped byte alters the number.
  put_bytes(bytes, 68, {0x15, 0xCD, 0x5B, 0x07});  // credits 123456789
  const EnemyRecord enemy = decode_enemy(bytes);
  EXPECT_EQ(enemy.name, "Kral the Vile");
  EXPECT_EQ(enemy.ship_name, "Doomwing");
  EXPECT_EQ(enemy.species, "Raptoran");
  EXPECT_EQ(enemy.gender, 2);
  EXPECT_EQ(enemy.weapon_count, 25);
  EXPECT_EQ(enemy.shields, 30000);
  EXPECT_EQ(enemy.accuracy, 999);
  EXPECT_EQ(enemy.evasiveness, 513);
  EXPECT_EQ(enemy.weapon_strength, 3);
  EXPECT_EQ(enemy.shield_integrity, -32768);
  EXPECT_EQ(enemy.experience, 10000);
  EXPECT_EQ(enemy.credits, 123456789);
  EXPECT_EQ(encode_enemy(enemy), bytes);
}

// The species field is narrower than the other two texts: 11 bytes, from 42 to 52. If it were
// written 21 bytes wide, the letter L would land at 53 and overwrite the gender.
TEST(EnemyRecordCodec, SpeciesHoldsTenCharacters) {
  EnemyRecord enemy;
  enemy.species = "ABCDEFGHIJKLMN";
  const EnemyBytes bytes = encode_enemy(enemy);
  EXPECT_EQ(std::memcmp(bytes.data() + 42, "ABCDEFGHIJ", 10), 0);
  EXPECT_EQ(bytes[52], 0);
  EXPECT_EQ(bytes[53], 0);  // gender untouched
  EXPECT_EQ(decode_enemy(bytes).species, "ABCDEFGHIJ");
}

// Gives both layouts the same eight number bytes: 0x001E is 30, 0x000A is 10 and 0x000F4240 is
// 1000000. The first number must come out as a weapon's strength but as a shield's integrity, so
// mixing up the two field orders fails.
TEST(GoodsRecordCodec, WeaponAndShieldStoreTheirTwoNumbersInTheirOwnOrder) {
  WeaponBytes weapon_bytes{};
  put_text(weapon_bytes, 0, "Ion Cannon");
  // The numbers follow the 21-byte name without padding, at the odd offsets 21, 23 and 25, which
  // makes 29 bytes in all.
  put_bytes(weapon_bytes, 21, {0x1E, 0x00, 0x0A, 0x00, 0x40, 0x42, 0x0F, 0x00});
  const WeaponRecord weapon = decode_weapon(weapon_bytes);
  EXPECT_EQ(weapon.name, "Ion Cannon");
  EXPECT_EQ(weapon.strength, 30);
  EXPECT_EQ(weapon.accuracy, 10);
  EXPECT_EQ(weapon.cost, 1000000);
  EXPECT_EQ(encode_weapon(weapon), weapon_bytes);

  ShieldBytes shield_bytes{};
  put_text(shield_bytes, 0, "Force Field");
  put_bytes(shield_bytes, 21, {0x1E, 0x00, 0x0A, 0x00, 0x40, 0x42, 0x0F, 0x00});
  const ShieldRecord shield = decode_shield(shield_bytes);
  EXPECT_EQ(shield.name, "Force Field");
  EXPECT_EQ(shield.integrity, 30);
  EXPECT_EQ(shield.shields, 10);
  EXPECT_EQ(shield.cost, 1000000);
  EXPECT_EQ(encode_shield(shield), shield_bytes);
}

// A full configuration shared by two tests. The three texts take 63 bytes, so the 16-bit numbers
// start at odd offsets with no padding between them. The fields end at 82, and the filler from 83
// to 133 stays zero.
GameConfigBytes hand_built_config() {
  GameConfigBytes bytes{};
  put_text(bytes, 0, "Jane Sysop");
  put_text(bytes, 21, "Nebula BBS");
  put_text(bytes, 42, " ");
  put_bytes(bytes, 63, {0x63, 0x00});  // player_fights 99
  put_bytes(bytes, 65, {0xE7, 0x03});  // space_fights 999
  put_bytes(bytes, 67, {0x6D, 0x01});  // deletion_days 365
  put_bytes(bytes, 69, {0x30, 0x75});  // start_credits 30000
  put_bytes(bytes, 71, {0x02, 0x00});  // resurrection_days 2
  put_bytes(bytes, 73, {0x64, 0x00});  // interest_rate 100
  put_bytes(bytes, 75, {0xEA, 0x07});  // last_maintenance 2026
  put_bytes(bytes, 77, {0x0C, 0x16});  // December 22
  put_bytes(bytes, 79, {0x2C, 0x01});  // days_running 300
  put_bytes(bytes, 81, {0x01, 0x01});  // delete_expired, tournament_mode
  return bytes;
}

// The numbers all differ, apart from the two flags at the end, so two swapped fields would be
// noticed.
TEST(GameConfigCodec, DecodesEveryFieldAtItsOffsetAndEncodesTheSameBytes) {
  const GameConfigBytes bytes = hand_built_config();
  const GameConfig config = decode_config(bytes);
  EXPECT_EQ(config.sysop_name, "Jane Sysop");
  EXPECT_EQ(config.bbs_title, "Nebula BBS");
  EXPECT_EQ(config.reserved_text, " ");
  EXPECT_EQ(config.player_fights, 99);
  EXPECT_EQ(config.space_fights, 999);
  EXPECT_EQ(config.deletion_days, 365);
  EXPECT_EQ(config.start_credits, 30000);
  EXPECT_EQ(config.resurrection_days, 2);
  EXPECT_EQ(config.interest_rate, 100);
  EXPECT_EQ(config.last_maintenance, (RecordDate{2026, 12, 22}));
  EXPECT_EQ(config.days_running, 300);
  EXPECT_EQ(config.delete_expired, 1);
  EXPECT_EQ(config.tournament_mode, 1);
  EXPECT_EQ(encode_config(config), bytes);
}

// Decoding must give the same record as with zero filler, and encoding that record must bring the
// zeros back.
TEST(GameConfigCodec, FillerIsIgnoredOnReadingAndWrittenAsZeros) {
  GameConfigBytes bytes = hand_built_config();
  for (int offset = 83; offset < kGameConfigSize; ++offset) {
    // Stores 83 to 133, none of them zero, so a filler byte that was kept would show.
    bytes[offset] = static_cast<uint8_t>(offset);
  }
  EXPECT_EQ(decode_config(bytes), decode_config(hand_built_config()));
  EXPECT_EQ(encode_config(decode_config(bytes)), hand_built_config());
}

// Pins the bytes a default configuration encodes to, so a change to a default value or to its
// place in the layout fails here.
TEST(GameConfigCodec, DefaultConfigurationBytes) {
  GameConfigBytes expected{};
  expected[42] = ' ';
  // Six 16-bit numbers from player_fights to interest_rate: 3, 25, 15, 500, 3 and 10, where F4 01
  // is 0x01F4, or 500. The date and all that follows stay zero.
  put_bytes(expected, 63, {3, 0, 25, 0, 15, 0, 0xF4, 0x01, 3, 0, 10, 0});
  EXPECT_EQ(encode_config(default_config()), expected);
}

// Apart from the five asterisks all 148 bytes must be zero, so a field that gained another
// starting value would be caught here.
TEST(BlankPilot, IsAFreeSlotOfZeros) {
  PlayerBytes expected{};
  put_text(expected, 0, "*****");
  EXPECT_EQ(encode_player(blank_pilot()), expected);
  EXPECT_TRUE(is_free_slot(blank_pilot()));
}

// Changes the name alone on a pilot whose other fields are filled, to show that they do not count.
TEST(BlankPilot, OnlyTheBbsNameMakesASlotFree) {
  PlayerRecord pilot = decode_player(hand_built_pilot());
  EXPECT_FALSE(is_free_slot(pilot));
  pilot.bbs_name = "*****";
  EXPECT_TRUE(is_free_slot(pilot));  // however the rest of the record reads
  // A computer pilot occupies its slot.
  pilot.bbs_name = "NPC";
  EXPECT_FALSE(is_free_slot(pilot));
  // Four asterisks are not enough: the name is compared whole, not by its beginning.
  pilot.bbs_name = "****";
  EXPECT_FALSE(is_free_slot(pilot));
}

}  // namespace
