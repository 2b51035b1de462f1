/*
 * Builds the starting records and texts in memory and writes no file. Each table function returns
 * a new vector whose index is the record number; the reset steps encode it from front to back and
 * replace the whole file, so row order here is file order. No state is kept between calls, so they
 * may come in any order and a caller may change its copy. The weapon and shield tables are tied
 * together by index. Record texts must fit their fields, or the codec cuts them: "Raptoran
 * Tri-Fighter" just fits the 20 characters of a ship name.
 */
#include "editor/default_world.h"

namespace {

// These numbers are the gender column of the enemy rows and end up in enemies.dat, so renumbering
// them changes what a reset writes. The tests spell them as plain 0, 1 and 2 and would notice.
constexpr int8_t kMale = 0;
constexpr int8_t kFemale = 1;
// Not tied to an empty species: rows 7, 12 and 91 pair it with "Unknown", while rows 80, 83 and
// 102 leave the species empty and are kMale, and row 103 is kFemale.
constexpr int8_t kUnknown = 2;

}  // namespace

// A row's position is its enemy number; the numbers behind the rows are only comments. A row added
// or removed in the middle renumbers all that follow, and a total other than 112 fails the test.
// Repeated enemies are separate records, so a change to one does not reach the other: Captain
// Ralph has 9 experience in row 4 but 4 in row 43, and Captain Boraq has accuracy 181 in row 67
// but 281 in row 73. Rows 101 to 110 carry the experience and credits of rows 91 to 100, pair by
// pair: 91 and 101 both end in 20348, 97456.
std::vector<EnemyRecord> default_enemies() {
  // Several enemies return on later levels, not always spelt the same way
  // ("Pits Of Hell" / "Pits OF Hell", "Pheonix" / "Phoenix") and not always
  // with the same numbers; the rows stand exactly as the world was written.
  // Columns: name, ship, species, gender, weapons, shields, accuracy,
  // evasiveness, weapon strength, shield integrity, experience, credits.
  // clang-format off
  return {
    {},  // 0: never used
    {"Cadet Rorl", "Raptoran Scout Ship", "Raptoran", kMale, 2, 8, 10, 5, 2, 2, 13, 22},  // 1
    {"Space Pirate Qubah", "Galactic Menace", "Trollian", kMale, 3, 14, 5, 3, 4, 5, 29, 37},  // 2
    {"Tug Driver", "Tug", "Drolian", kMale, 1, 4, 2, 3, 1, 1, 5, 7},  // 3
    {"Captain Ralph", "Garbage Freighter", "Kanine", kMale, 2, 12, 4, 1, 2, 4, 9, 8},  // 4
    {"Rookie Stovons", "Light Fighter", "Martian", kMale, 2, 10, 5, 5, 3, 5, 21, 30},  // 5
    {"Ensign Kroktoo", "Gatoran Interceptor", "Gatoran", kMale, 3, 6, 6, 4, 3, 4, 19, 38},  // 6
    {"Bounty Hunter", "Dreaded Death", "Unknown", kUnknown, 2, 14, 7, 5, 5, 6, 27, 52},  // 7
    {"Trooper", "Combat Fighter", "Borlian", kMale, 2, 8, 6, 4, 5, 5, 22, 41},  // 8
    {"Lady Kitty", "Purrrfect Lady", "Venusian", kFemale, 3, 7, 4, 4, 4, 4, 14, 10},  // 9
    {"Diablo", "Hell's Fire", "Develin", kMale, 4, 10, 4, 4, 3, 4, 18, 15},  // 10
    {"Space Pirate Qubah", "Galactic Menace", "Trollian", kMale, 3, 14, 5, 3, 4, 5, 29, 37},  // 11
    {"Bounty Hunter", "Dreaded Death", "Unknown", kUnknown, 2, 14, 7, 5, 5, 6, 27, 52},  // 12
    {"Sargeant Krurl", "Raptoran Fighter", "Raptoran", kMale, 3, 33, 27, 8, 9, 13, 35, 68},  // 13
    {"Mr. Spot", "A Dog's Life", "Kanine", kMale, 4, 26, 33, 9, 8, 15, 28, 62},  // 14
    {"Officer Krokdon", "Gatoran Bomber", "Gatoran", kMale, 2, 52, 18, 5, 21, 19, 38, 70},  // 15
    {"Rookie Jodons", "Stealth Fighter", "Martian", kMale, 3, 34, 31, 11, 9, 10, 32, 64},  // 16
    {"Mistress Death", "Death Machine", "Venusian", kFemale, 4, 43, 18, 9, 9, 22, 44, 83},  // 17
    {"Commando", "Assualt Fighter", "Borlian", kMale, 2, 26, 22, 7, 7, 12, 25, 46},  // 18
    {"Transport Pilot", "Troop Transport", "Drolian", kMale, 2, 38, 11, 4, 8, 15, 22, 37},  // 19
    {"Captain Cravack", "Cargo Freighter", "Dweebli", kMale, 4, 40, 13, 6, 7, 11, 24, 41},  // 20
    {"Officer Krokdon", "Gatoran Bomber", "Gatoran", kMale, 2, 52, 18, 5, 21, 19, 38, 70},  // 21
    {"Mistress Death", "Death Machine", "Venusian", kFemale, 4, 43, 18, 9, 9, 22, 44, 83},  // 22
    {"Lieutenant Rorl", "Raptoran Fighter", "Raptoran", kMale, 3, 70, 58, 24, 26, 20, 77, 94},  // 23
    {"Lucifer", "Life In Hell", "Develin", kMale, 4, 94, 44, 17, 22, 22, 104, 168},  // 24
    {"Mr. Big", "Large Freighter", "Giantian", kMale, 4, 103, 36, 14, 17, 42, 110, 186},  // 25
    {"Captain Bark", "Interhowl", "Kanine", kMale, 2, 78, 46, 16, 36, 34, 127, 216},  // 26
    {"A Traitor", "Raptoran Fighter", "Terran", kMale, 3, 65, 33, 13, 12, 14, 73, 84},  // 27
    {"A Pilot Droid", "Battle Probe", "", kUnknown, 3, 66, 42, 18, 15, 19, 76, 92},  // 28
    {"Veteran Chovons", "Heavy Bomber", "Martian", kMale, 5, 54, 26, 9, 8, 24, 85, 100},  // 29
    {"Bounty Hunter Agash", "Space Scourge II", "", kUnknown, 3, 61, 38, 19, 28, 28, 81, 91},  // 30
    {"Lucifer", "Life In Hell", "Develin", kMale, 4, 94, 44, 17, 22, 22, 104, 168},  // 31
    {"A Pilot Droid", "Battle Probe", "", kUnknown, 3, 66, 42, 18, 15, 19, 76, 92},  // 32
    {"Bounty Hunter Agash", "Space Scourge II", "", kUnknown, 3, 61, 38, 19, 28, 28, 81, 91},  // 33
    {"Sargeant Kroktoo", "Assault Ship", "Gatoran", kMale, 5, 133, 84, 38, 34, 45, 133, 233},  // 34
    {"Veteran Stovons", "Mid-Range Fighter", "Martian", kMale, 3, 127, 76, 28, 20, 40, 120, 202},  // 35
    {"Rubah, Qubah's Twin", "The Prowler", "Trollian", kMale, 4, 280, 94, 53, 40, 63, 183, 357},  // 36
    {"Mr. Large", "Large Freighter", "Giantian", kMale, 4, 167, 59, 27, 43, 44, 111, 222},  // 37
    {"Rex", "The Dog House", "Kanine", kMale, 3, 99, 64, 36, 19, 40, 99, 199},  // 38
    {"Elite Pilot", "Armed Shuttle", "Borlian", kMale, 4, 192, 38, 29, 29, 61, 142, 242},  // 39
    {"Officer Grurl", "Raptoran Tri-Fighter", "Raptoran", kMale, 3, 108, 45, 25, 44, 41, 104, 187},  // 40
    {"Captain Bark", "Interhowl", "Kanine", kMale, 2, 78, 46, 16, 36, 34, 127, 216},  // 41
    {"Officer Grurl", "Raptoran Tri-Fighter", "Raptoran", kMale, 3, 108, 45, 25, 44, 41, 104, 187},  // 42
    {"Captain Ralph", "Garbage Freighter", "Kanine", kMale, 2, 12, 4, 1, 2, 4, 4, 8},  // 43
    {"Lieutenant Krokdon", "Gatoran Interceptor", "Gatoran", kMale, 3, 185, 122, 68, 77, 77, 355, 555},  // 44
    {"Flubah, Qubah's Wife", "Then You Marry One", "Trollian", kFemale, 4, 240, 82, 46, 56, 73, 351, 551},  // 45
    {"Lieutenant Brirl", "Raptoran Bi-Fighter", "Raptoran", kFemale, 2, 218, 126, 74, 90, 85, 433, 854},  // 46
    {"Commodore Deekon", "Heavy Fighter", "Martian", kMale, 4, 335, 96, 43, 38, 90, 452, 979},  // 47
    {"Duchess Pheonix", "The Pheonix", "Venusian", kFemale, 3, 194, 86, 37, 29, 81, 333, 666},  // 48
    {"Mindless Slave", "Raptoran Bomber", "Terran", kMale, 2, 200, 81, 32, 54, 90, 380, 680},  // 49
    {"Ace Pilot", "Stealth Fighter", "Borlian", kMale, 3, 238, 115, 70, 48, 107, 299, 499},  // 50
    {"Rubah, Qubah's Twin", "The Prowler", "Trollian", kMale, 4, 280, 94, 53, 40, 63, 183, 357},  // 51
    {"Flubah, Qubah's Wife", "Then You Marry One", "Trollian", kFemale, 4, 240, 82, 46, 56, 73, 351, 551},  // 52
    {"Rex", "The Dog House", "Kanine", kMale, 3, 99, 64, 36, 19, 40, 99, 199},  // 53
    {"Ace Chovons", "Heavy Bomber", "Martian", kMale, 5, 440, 172, 75, 35, 99, 254, 581},  // 54
    {"Commander Rorl", "Raptoran Fighter", "Raptoran", kMale, 3, 196, 165, 83, 117, 102, 279, 488},  // 55
    {"Rover", "Doggy Style", "Kanine", kMale, 3, 244, 189, 66, 90, 112, 444, 777},  // 56
    {"Beelzebub", "Pits Of Hell", "Develin", kMale, 5, 223, 139, 81, 60, 112, 531, 1000},  // 57
    {"Pilot", "Officers' Shuttle", "Drolian", kMale, 4, 372, 134, 59, 67, 130, 452, 695},  // 58
    {"Captain Rotark", "Cargo Freighter", "Dweebli", kMale, 4, 168, 136, 60, 64, 109, 336, 467},  // 59
    {"The Cyclops", "Ole One Eye", "Giantian", kMale, 3, 321, 139, 67, 101, 117, 397, 522},  // 60
    {"Beelzebub", "Pits Of Hell", "Develin", kMale, 5, 223, 139, 81, 60, 112, 531, 1000},  // 61
    {"Rover", "Doggy Style", "Kanine", kMale, 3, 244, 189, 66, 90, 124, 444, 777},  // 62
    {"Duchess Phoenix", "The Phoenix", "Venusian", kFemale, 3, 194, 86, 37, 29, 81, 333, 666},  // 63
    {"Veteran Jodons", "Stealth Fighter", "Martian", kMale, 3, 436, 223, 136, 139, 94, 864, 2555},  // 64
    {"Commander Kroktoo", "Gatoran Quad-Fighter", "Gatoran", kMale, 4, 345, 139, 84, 89, 89, 989, 3291},  // 65
    {"Buffy", "Puppy Love", "Kanine", kFemale, 2, 289, 243, 121, 152, 137, 674, 1967},  // 66
    {"Captain Boraq", "Cargo Freighter", "Dweebli", kMale, 4, 763, 181, 75, 75, 200, 621, 1651},  // 67
    {"Mr. Obese", "Large Freighter", "Giantian", kMale, 4, 421, 169, 70, 104, 120, 888, 2222},  // 68
    {"A Spy", "Modified Freighter", "", kUnknown, 3, 314, 231, 129, 120, 180, 739, 1894},  // 69
    {"Commando Pilot", "Troop Transport", "Drolian", kMale, 2, 396, 191, 95, 127, 223, 778, 2185},  // 70
    {"Beelzebub", "Pits OF Hell", "Develin", kMale, 5, 223, 139, 81, 60, 112, 531, 1000},  // 71
    {"A Spy", "Modified Freighter", "", kUnknown, 3, 314, 231, 129, 120, 180, 739, 1894},  // 72
    {"Captain Boraq", "Cargo Freighter", "Dweebli", kMale, 4, 763, 281, 75, 75, 200, 621, 1651},  // 73
    {"Commander Brirl", "Raptoran Bi-Fighter", "Raptoran", kFemale, 2, 218, 126, 74, 90, 58, 433, 854},  // 74
    {"Ace Stovons", "Midrange Fighter", "Martian", kMale, 3, 127, 256, 127, 200, 180, 965, 2432},  // 75
    {"Top Ace Chovons", "Heavy Bomber", "Martian", kMale, 5, 640, 289, 161, 120, 225, 1322, 5478},  // 76
    {"Warrior", "Combat Fighter", "Venusian", kFemale, 2, 427, 238, 87, 104, 155, 787, 1564},  // 77
    {"Jezebel", "Heat Wave", "Develin", kFemale, 3, 666, 339, 122, 166, 181, 1234, 3548},  // 78
    {"General Krorurl", "Raptoran Tri-Fighter", "Raptoran", kMale, 3, 583, 280, 102, 139, 200, 1299, 4729},  // 79
    {"A Hired Mercenary", "The Hitman", "", kMale, 3, 475, 224, 81, 110, 153, 861, 1830},  // 80
    {"The Cyclops", "Ole One Eye", "Giantian", kMale, 3, 321, 139, 67, 101, 117, 397, 522},  // 81
    {"Jezebel", "Heat Wave", "Develin", kFemale, 3, 666, 339, 122, 166, 181, 1234, 3548},  // 82
    {"A Hired Mercenary", "The Hitman", "", kMale, 3, 475, 224, 81, 110, 153, 861, 1830},  // 83
    {"Top Ace Jodons", "Stealth Fighter", "Martian", kMale, 3, 736, 403, 223, 274, 274, 12498, 25555},  // 84
    {"General Rorl", "Raptoran Fighter", "Raptoran", kMale, 3, 681, 328, 153, 226, 246, 9999, 19999},  // 85
    {"Major Deekon", "Heavy Fighter", "Martian", kMale, 4, 535, 295, 127, 176, 218, 6388, 11369},  // 86
    {"Assassin Droid", "Prisoner Barge", "", kUnknown, 5, 678, 427, 259, 127, 184, 10223, 21456},  // 87
    {"Royal Guard", "Armed Shuttle", "Venusian", kFemale, 5, 892, 288, 192, 111, 300, 9268, 18523},  // 88
    {"Top Ace Pilot", "Stealth Bomber", "Borlian", kMale, 6, 598, 381, 191, 124, 215, 11762, 23175},  // 89
    {"Big Foot", "Big Feet", "Giantian", kMale, 4, 2483, 252, 162, 65, 270, 11678, 23742},  // 90
    {"Bounty Hunter", "Dreaded Death", "Unknown", kUnknown, 2, 714, 371, 189, 440, 456, 20348, 97456},  // 91
    {"Mistress Death", "Death Machine", "Venusian", kFemale, 4, 720, 459, 189, 218, 279, 21759, 83487},  // 92
    {"Bounty Hunter Agash", "Space Scourge II", "", kUnknown, 3, 761, 379, 289, 284, 289, 24790, 191243},  // 93
    {"Lucifer", "Life In Hell", "Develin", kMale, 4, 784, 382, 197, 225, 294, 21767, 259351},  // 94
    {"Rubah, Qubah's Twin", "The Prowler", "Trollian", kMale, 4, 1280, 463, 242, 190, 238, 32543, 452896},  // 95
    {"Flubah, Qubah's Wife", "Then You Marry One", "Trollian", kFemale, 4, 1240, 406, 316, 211, 226, 29809, 415903},  // 96
    {"Buffy", "Puppy Love", "Kanine", kFemale, 2, 1289, 423, 301, 400, 407, 24343, 352987},  // 97
    {"Warrior", "Combat Fighter", "Venusian", kFemale, 2, 2427, 508, 177, 384, 335, 19807, 290999},  // 98
    {"Royal Guard", "Armed Shuttle", "Venusian", kFemale, 5, 3892, 458, 192, 180, 390, 29268, 431678},  // 99
    {"Assassin Droid", "Prisoner Barge", "", kUnknown, 5, 2678, 427, 349, 194, 364, 30223, 399999},  // 100
    {"Captain Phoofti", "Armed Freighter", "Dweebli", kMale, 2, 30, 4, 2, 9, 6, 20348, 97456},  // 101
    {"Space Scum", "Scum Of The Galaxy", "", kMale, 4, 80, 12, 6, 13, 19, 21759, 83487},  // 102
    {"Bounty Hunter T'kta", "Take No Prisoners", "", kFemale, 4, 150, 25, 12, 26, 38, 24790, 191243},  // 103
    {"Admiral Drokguorl", "Raptoran Corvette", "Raptoran", kMale, 8, 250, 40, 20, 22, 63, 21767, 259351},  // 104
    {"Trubah, Qubah's Mom", "Mother Knows Best", "Trollian", kFemale, 6, 400, 60, 30, 45, 95, 32543, 452896},  // 105
    {"Admiral Ptodons", "Destroyer", "Martian", kMale, 8, 600, 85, 42, 48, 133, 29809, 415903},  // 106
    {"Mr. Huge", "Large Frigate", "Giantian", kMale, 12, 800, 115, 56, 42, 178, 24343, 352987},  // 107
    {"Crime Lord Qubah", "Galactic Heinous", "Trollian", kMale, 6, 1000, 150, 72, 110, 230, 19807, 290999},  // 108
    {"Satan", "Abandon All Ye Hope", "Develin", kMale, 10, 1200, 190, 90, 85, 290, 29268, 431678},  // 109
    {"Empress Venus", "The Venus Fly Trap", "Venusian", kFemale, 14, 1500, 235, 110, 75, 360, 30223, 399999},  // 110
    {"Emperor Rockgrurl", "The Death Station", "Raptoran", kMale, 25, 10000, 200, 0, 40, 500, 0, 0},  // 111
  };
  // clang-format on
}

// Record 0 is named with one space, not an empty text, and the test compares it exactly. From row
// 1 on the cost grows by five and by two times in turn: 100, 500, 1000, 5000 and so on to
// 500000000. A changed good must keep the costs rising and needs the same change in the shield of
// its index, or ShieldsMirrorWeapons fails.
std::vector<WeaponRecord> default_weapons() {
  // Columns: name, strength, accuracy, cost.
  // clang-format off
  return {
    {" ", 0, 0, 0},
    {"Laser", 1, 0, 100},
    {"Canons", 2, 1, 500},
    {"Plasma Gun", 5, 2, 1000},
    {"Dual-Beam Laser", 8, 3, 5000},
    {"Ion Canons", 12, 5, 10000},
    {"Plasma Canons", 20, 7, 50000},
    {"Sonic Disruptors", 30, 10, 100000},
    {"Wave Beam", 50, 14, 500000},
    {"Double-Crossed Beam", 75, 20, 1000000},
    {"Solar Flare Canons", 100, 30, 5000000},
    {"Guided Missiles", 150, 40, 10000000},
    {"Triple-Beam Laser", 200, 50, 50000000},
    {"Antimatter Disruptor", 250, 70, 100000000},
    {"Signature Warheads", 350, 100, 500000000},
  };
  // clang-format on
}

// The first two numbers stand in the opposite order to a weapon row. Weapon 7 is 30, 10, 100000,
// strength before accuracy; shield 7 is 10, 30, 100000, integrity before shield points. Numbers
// carried over from a weapon have to be swapped, or shield 7 would get 30 integrity and 10 shield
// points. The number in the name is the index too, since the test builds "Shield Level k" from k,
// so rows cannot change places without new names.
std::vector<ShieldRecord> default_shields() {
  // Shield k mirrors weapon k: its integrity is the weapon's accuracy, its
  // shield points the weapon's strength, and it costs the same. Written out
  // rather than derived, so a change to one dealer list never silently
  // changes the other. Columns: name, integrity, shields, cost.
  // clang-format off
  return {
    {" ", 0, 0, 0},
    {"Shield Level 1", 0, 1, 100},
    {"Shield Level 2", 1, 2, 500},
    {"Shield Level 3", 2, 5, 1000},
    {"Shield Level 4", 3, 8, 5000},
    {"Shield Level 5", 5, 12, 10000},
    {"Shield Level 6", 7, 20, 50000},
    {"Shield Level 7", 10, 30, 100000},
    {"Shield Level 8", 14, 50, 500000},
    {"Shield Level 9", 20, 75, 1000000},
    {"Shield Level 10", 30, 100, 5000000},
    {"Shield Level 11", 40, 150, 10000000},
    {"Shield Level 12", 50, 200, 50000000},
    {"Shield Level 13", 70, 250, 100000000},
    {"Shield Level 14", 100, 350, 500000000},
  };
  // clang-format on
}

// The header is an ordinary player record with one field put to another use, so reset_players can
// encode both records the same way. It must come first.
std::vector<PlayerRecord> default_players() {
  PlayerRecord header = blank_pilot();
  // The count leaves out the header itself: two records are returned and the count is 1. Returning
  // more free slots means raising it by as many, or the count and the length of the file disagree.
  header.accuracy = 1;  // the header keeps pilot_count in this place
  // The vector takes a copy of the header, so the count has to be set before this. The slot comes
  // from a second blank_pilot call, because a copy of the header would carry the 1 in its
  // accuracy.
  return {header, blank_pilot()};
}

// A const at namespace scope is private to its source file unless declared extern first, so these
// views need the include of default_world.h to be seen elsewhere. They point at string literals,
// which last as long as the program, so a caller may keep a view.
const std::string_view kDefaultYesterdayNews = "";

// A colour code in these texts is a caret and one letter, while the editor's screen texts use two,
// as in "^PAMain Menu". plain_progress_text drops two characters after each caret and would turn
// "^KNEWS" into "EWS", so it does not suit these texts. The double '\n' leaves an empty line
// between the rule and the first item.
const std::string_view kDefaultTodayNews =
    "                                      ^KNEWS\n"
    "^J+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+=+"
    "\n\nThe Rebel Federation is now taking applications for new pilots to fight against"
    "\nthe Raptoran Empire.";

// Each message takes two lines, the writer's name after ^K and the words after ^P, and each line
// brings its '\n' in front. One more '\n' after "fink!" would leave an empty line before the next
// message.
const std::string_view kDefaultChalkboard =
    "   ^KChalkboard\n"
    "^J~~~~~~~~~~~~~~~~"
    "\n^KLarry left this message:"
    "\n^PCome to Larry's! The first drinks free!"
    "\n^KScotty left this message:"
    "\n^PLeave me alone! I don't accept bribes ya blackmailing rat fink!";

// Same pattern as the chalkboard, but the quotation marks belong to the text and so are escaped.
// The last line changes to ^K for @d and back to ^P for the question mark; reset_text_file passes
// @d on unreplaced.
const std::string_view kDefaultBarTalk =
    "   ^KBar Talk\n"
    "^J~~~~~~~~~~~~~~"
    "\n^KIce:"
    "\n^P\"That Space Pirate Qubah is one mean pilot!\""
    "\n^KGhost:"
    "\n^P\"Nah! You just need to sneak up on him.\""
    "\n^KHell ON Wings:"
    "\n^P\"I've kicked his BUTT several times!\""
    "\n^KIce:"
    "\n^P\"What do you think ^K@d^P?\"";

// A heading without entries. reset_top_guns returns true without writing when topguns.dat exists,
// so a change here reaches only a game directory that lacks the file; elsewhere the old heading
// stays even after a full reset.
const std::string_view kDefaultTopGuns =
    "   ^KTop Guns\n"
    "^J~~~~~~~~~~~~~~";
