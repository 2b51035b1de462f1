#include "door/drop_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Drop files as BBS software writes them, every line the type has. The
// expected values are read off the line tables by hand.
const char kDoorSys[] = R"(COM2:
14400
8
3
19200
Y
Y
Y
Y
JANE DOE
Springfield, IL
217-555-0100
217-555-0199
SECRET
110
42
12/20/26
5400
90
GR
23
Y
1,2,3
1
12/31/99
17
Z
0
0
0
9999
01/01/70
C:\BBS\MAIN
C:\BBS\GEN
John Smith
Janey
00:05
Y
N
Y
7
0
12/20/26
10:15
10:15
32768
0
0
0
Hello
0
0
)";

const char kDorinfo1Def[] = R"(STARPORT BBS
JOHN
SMITH
COM1
9600 BAUD,N,8,1
 0
JANE
DOE
SPRINGFIELD, IL
1
50
45
-1
)";

const char kCallinfoBbs[] = R"(JANE DOE
3
SPRINGFIELD, IL
30
75
COLOR
SECRET
17
2
10:15
12/20/26
ZMODEM
0
0
0
0
217-555-0100
217-555-0199
12/20/26
12:00
N
0
0
0
0
0
0
0
COM1
12/20/26
0
0
MNP/ARQ Connection
12/20/26
2
)";

const char kSfdoorsDat[] = R"(12
JANE DOE
SECRET
JANE
2400
1
60
36000
C:\SF\
TRUE
20
0
0
0
0
0
0
0
0
0
TRUE
0
0
4
)";

const char kChainTxt[] = R"(17
Janey
Jane Doe

33
F
1234.00
12/20/26
80
25
50
0
0
1
1
3599.000
C:\WWIV\GFILES\
C:\WWIV\DATA\
NODE1.LOG
2400
1
Starport BBS
John Smith
0
0
0
0
0
0
0
0
)";

const char kTribbsSys[] = R"(17
Jane Doe
SECRET
25
N
Y
33
217-555-0100
Springfield, IL
01/01/70
3
2
19200
38400
Y
Y
Starport BBS
John Smith
Janey
)";

const char kDoor32Sys[] = R"(2
5
38400
Starport BBS 2.0
17
Jane Doe
Janey
30
45
1
2
)";

std::vector<std::string> lines(const std::string& text) {
  return split_lines(text);
}

std::string with_line(const char* text, int number, const std::string& value) {
  std::vector<std::string> all = lines(text);
  all[number - 1] = value;
  std::string joined;
  for (const auto& line : all) {
    joined += line + "\n";
  }
  return joined;
}

struct Expected {
  std::string name;
  std::string alias;
  bool ansi;
  int security_level;
  int minutes_allowed;
  int32_t connect_speed;
  int com_port;
  int node;
  std::string location;
  std::string phone;
  bool error_correcting;
};

struct DropCase {
  const char* label;
  DropFileType type;
  std::string text;
  Expected expected;
};

TEST(DropFiles, EveryTypeReadsItsLines) {
  const DropCase cases[] = {
      {"DOOR.SYS",
       DropFileType::gap,
       kDoorSys,
       {"JANE DOE", "Janey", true, 110, 90, 14400, 2, 3, "Springfield, IL", "217-555-0100", false}},
      {"DOOR.SYS on COM0",
       DropFileType::gap,
       with_line(with_line(kDoorSys, 1, "COM0:").c_str(), 20, "NG"),
       {"JANE DOE", "Janey", false, 110, 90, 0, 0, 3, "Springfield, IL", "217-555-0100", false}},
      {"DOOR.SYS without alias, padded",
       DropFileType::gap,
       with_line(with_line(kDoorSys, 36, "").c_str(), 10, "  JANE DOE   "),
       {"JANE DOE", "JANE DOE", true, 110, 90, 14400, 2, 3, "Springfield, IL", "217-555-0100",
        false}},
      {"DORINFO1.DEF",
       DropFileType::rbbs,
       kDorinfo1Def,
       {"JANE DOE", "JANE DOE", true, 50, 45, 9600, 1, 1, "SPRINGFIELD, IL", "", false}},
      {"CALLINFO.BBS",
       DropFileType::wc,
       kCallinfoBbs,
       {"JANE DOE", "JANE DOE", true, 30, 75, 9600, 1, 2, "SPRINGFIELD, IL", "217-555-0100", true}},
      {"CALLINFO.BBS local",
       DropFileType::wc,
       with_line(with_line(kCallinfoBbs, 2, "5").c_str(), 6, "MONO"),
       {"JANE DOE", "JANE DOE", false, 30, 75, 0, 1, 2, "SPRINGFIELD, IL", "217-555-0100", true}},
      {"SFDOORS.DAT",
       DropFileType::sf,
       kSfdoorsDat,
       {"JANE DOE", "JANE DOE", true, 20, 60, 2400, 1, 4, "", "", true}},
      {"CHAIN.TXT",
       DropFileType::wwiv,
       kChainTxt,
       {"Jane Doe", "Janey", true, 50, 59, 2400, 1, 1, "", "", false}},
      {"CHAIN.TXT 179 seconds",
       DropFileType::wwiv,
       with_line(kChainTxt, 16, "179"),
       {"Jane Doe", "Janey", true, 50, 2, 2400, 1, 1, "", "", false}},
      {"TRIBBS.SYS",
       DropFileType::tribbs,
       kTribbsSys,
       {"Jane Doe", "Janey", true, 25, 33, 19200, 2, 3, "", "217-555-0100", true}},
      {"DOOR32.SYS telnet",
       DropFileType::door32,
       kDoor32Sys,
       {"Jane Doe", "Janey", true, 30, 45, 38400, 1, 2, "", "", false}},
      {"DOOR32.SYS local, ASCII",
       DropFileType::door32,
       with_line(with_line(kDoor32Sys, 1, "0").c_str(), 10, "0"),
       {"Jane Doe", "Janey", false, 30, 45, 0, 0, 2, "", "", false}},
      {"DOOR32.SYS telnet at speed 0",
       DropFileType::door32,
       with_line(kDoor32Sys, 3, "0"),
       {"Jane Doe", "Janey", true, 30, 45, 38400, 1, 2, "", "", false}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.label);
    DropFileData data;
    bool bad_comm_type = true;
    ASSERT_TRUE(read_text_drop_file(c.type, lines(c.text), data, bad_comm_type));
    EXPECT_FALSE(bad_comm_type);
    EXPECT_EQ(data.name, c.expected.name);
    EXPECT_EQ(data.alias, c.expected.alias);
    EXPECT_EQ(data.ansi, c.expected.ansi);
    EXPECT_EQ(data.security_level, c.expected.security_level);
    EXPECT_EQ(data.minutes_allowed, c.expected.minutes_allowed);
    EXPECT_EQ(data.connect_speed, c.expected.connect_speed);
    EXPECT_EQ(data.com_port, c.expected.com_port);
    EXPECT_EQ(data.node, c.expected.node);
    EXPECT_EQ(data.location, c.expected.location);
    EXPECT_EQ(data.phone, c.expected.phone);
    EXPECT_EQ(data.error_correcting, c.expected.error_correcting);
  }
}

TEST(DropFiles, Door32NamesItsLine) {
  DropFileData data;
  bool bad_comm_type = false;
  ASSERT_TRUE(read_text_drop_file(DropFileType::door32, lines(kDoor32Sys), data, bad_comm_type));
  EXPECT_EQ(data.comm_type, CommType::telnet);
  EXPECT_EQ(data.line_handle, 5);
  EXPECT_FALSE(read_text_drop_file(DropFileType::door32, lines(with_line(kDoor32Sys, 1, "7")), data,
                                   bad_comm_type));
  EXPECT_TRUE(bad_comm_type);
}

TEST(DropFiles, AFileThatEndsBeforeItsLastLineReadFails) {
  struct Case {
    DropFileType type;
    const char* text;
    int needed;
  };
  const Case cases[] = {
      {DropFileType::gap, kDoorSys, 36},      {DropFileType::rbbs, kDorinfo1Def, 12},
      {DropFileType::wc, kCallinfoBbs, 35},   {DropFileType::sf, kSfdoorsDat, 24},
      {DropFileType::wwiv, kChainTxt, 21},    {DropFileType::tribbs, kTribbsSys, 19},
      {DropFileType::door32, kDoor32Sys, 11},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all = lines(c.text);
    all.resize(static_cast<size_t>(c.needed));
    DropFileData data;
    bool bad_comm_type = false;
    EXPECT_TRUE(read_text_drop_file(c.type, all, data, bad_comm_type)) << drop_file_name(c.type);
    all.pop_back();
    EXPECT_FALSE(read_text_drop_file(c.type, all, data, bad_comm_type)) << drop_file_name(c.type);
  }
}

TEST(DropFiles, PcboardByteOffsets) {
  uint8_t pcboard[kPcboardSysSize];
  uint8_t users[kPcboardUsersSize];
  std::fill(std::begin(pcboard), std::end(pcboard), ' ');
  std::fill(std::begin(users), std::end(users), ' ');
  pcboard[11] = 'Y';
  std::memcpy(pcboard + 18, "2400 ", 5);
  std::memcpy(pcboard + 84, "JANE DOE", 8);  // blank-padded to byte 108
  pcboard[109] = 0x2C;                       // 300 minutes, little-endian
  pcboard[110] = 0x01;
  pcboard[111] = 5;
  pcboard[125] = '2';
  users[107] = 80;
  std::memcpy(users + 25, "SPRINGFIELD IL", 14);
  std::memcpy(users + 61, "217-555-0100", 12);
  DropFileData data;
  read_pcboard_drop_file(pcboard, users, data);
  EXPECT_EQ(data.name, "JANE DOE");
  EXPECT_EQ(data.alias, "JANE DOE");
  EXPECT_TRUE(data.ansi);
  EXPECT_EQ(data.connect_speed, 2400);
  EXPECT_EQ(data.minutes_allowed, 300);
  EXPECT_EQ(data.node, 5);
  EXPECT_EQ(data.com_port, 2);
  EXPECT_EQ(data.security_level, 80);
  EXPECT_EQ(data.location, "SPRINGFIELD IL");
  EXPECT_EQ(data.phone, "217-555-0100");
  pcboard[11] = 'N';
  read_pcboard_drop_file(pcboard, users, data);
  EXPECT_FALSE(data.ansi);
}

TEST(DropFiles, NumbersPortsAndPaths) {
  EXPECT_EQ(leading_number("2400 BAUD,N,8,1"), 2400);
  EXPECT_EQ(leading_number("  -15x"), -15);
  EXPECT_EQ(leading_number("none"), 0);
  EXPECT_EQ(leading_number("99999999999"), INT32_MAX);
  EXPECT_EQ(port_number("COM1:"), 1);
  EXPECT_EQ(port_number("COM2"), 2);
  EXPECT_EQ(port_number("COM0:"), 0);
  EXPECT_EQ(port_number("3"), 3);
  EXPECT_EQ(normalize_drop_path("C:\\BBS\\NODE1"), "C:/BBS/NODE1/");
  EXPECT_EQ(normalize_drop_path("/bbs/node1/"), "/bbs/node1/");
  EXPECT_EQ(normalize_drop_path("/bbs/node1"), "/bbs/node1/");
  EXPECT_EQ(normalize_drop_path(""), "/");
  DropFileType type;
  ASSERT_TRUE(drop_file_type_from_keyword("tribbs", type));
  EXPECT_EQ(type, DropFileType::tribbs);
  ASSERT_TRUE(drop_file_type_from_keyword("Door32", type));
  EXPECT_STREQ(drop_file_name(type), "DOOR32.SYS");
  EXPECT_FALSE(drop_file_type_from_keyword("MAXIMUS", type));
}

TEST(DoorConfig, FiveLinesAreRead) {
  DoorConfig config;
  ASSERT_TRUE(parse_door_config("gap\n/bbs/node1\nStarport BBS\nJohn Smith\n38400\n", config));
  EXPECT_EQ(config.bbs_type, "gap");
  EXPECT_EQ(config.drop_path, "/bbs/node1");
  EXPECT_EQ(config.bbs_name, "Starport BBS");
  EXPECT_EQ(config.sysop_name, "John Smith");
  EXPECT_EQ(config.locked_speed, 38400);
  // The last line needs no line end; a missing fifth line fails.
  EXPECT_TRUE(parse_door_config("GAP\n/bbs\nB\nS\n0", config));
  EXPECT_EQ(config.locked_speed, 0);
  EXPECT_FALSE(parse_door_config("GAP\n/bbs\nB\nS\n", config));
  EXPECT_FALSE(parse_door_config("", config));
  ASSERT_TRUE(parse_door_config("GAP\n\n" + std::string(300, 'b') + "\nS\n0\n", config));
  EXPECT_EQ(config.drop_path, "");
  EXPECT_EQ(config.bbs_name.size(), 255u);
}

}  // namespace
