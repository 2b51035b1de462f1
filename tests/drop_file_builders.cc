/*
 * Builds in memory the text or bytes of a door configuration and of the drop files a BBS leaves
 * for a door; the caller writes them to disk under the name the door looks for. The line-based
 * formats are vectors of strings, where position alone gives a value its meaning, joined by
 * crlf_lines. The two pcboard builders instead fill fixed-width records at byte offsets. There is
 * no shared state, so calls can come in any order.
 */
#include "tests/drop_file_builders.h"

#include <cstdint>

namespace session {

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // The last line gets its CR LF too, and an empty string still yields a bare CR LF, so later
    // lines keep their number.
    text += line + "\r\n";
  }
  return text;
}

std::string door_config(std::string_view type, std::string_view drop_path) {
  return crlf_lines(
      {std::string(type), std::string(drop_path), "Starport BBS", "John Smith", "38400"});
}

std::string door_sys(const DoorSys& fields) {
  // The time left appears twice, in seconds and then in minutes: 75 gives 4500 and 75. Widening
  // before the multiplication keeps a large minute count from overflowing int.
  return crlf_lines({fields.port,
                     std::to_string(fields.speed),
                     "8",
                     "3",
                     "19200",
                     "Y",
                     "Y",
                     "Y",
                     "Y",
                     fields.name,
                     "Springfield, IL",
                     "217-555-0100",
                     "217-555-0199",
                     "SECRET",
                     "110",
                     "42",
                     "12/20/26",
                     std::to_string(static_cast<int64_t>(fields.minutes) * 60),
                     std::to_string(fields.minutes),
                     fields.graphics,
                     "23",
                     "Y",
                     "1,2,3",
                     "1",
                     "12/31/99",
                     "17",
                     "Z",
                     "0",
                     "0",
                     "0",
                     "9999",
                     "01/01/70",
                     "C:\\BBS\\MAIN",
                     "C:\\BBS\\GEN",
                     "John Smith",
                     "Janey",
                     "00:05",
                     "Y",
                     "N",
                     "Y",
                     "7",
                     "0",
                     "12/20/26",
                     "10:15",
                     "10:15",
                     "32768",
                     "0",
                     "0",
                     "0",
                     "Hello",
                     "0",
                     "0"});
}

std::string door32_sys(const Door32Sys& fields) {
  // The handle is only printed as a number; the test must keep that descriptor open until the game
  // has inherited it.
  return crlf_lines({std::to_string(fields.comm_type), std::to_string(fields.handle), "38400",
                     "Starport BBS 2.0", "17", fields.name, "Janey", "30",
                     std::to_string(fields.minutes), std::to_string(fields.emulation),
                     std::to_string(fields.node)});
}

std::string pcboard_sys() {
  std::string record(128, ' ');
  record.replace(0, 2, "-1");
  record[11] = 'N';  // no graphics
  // Each replacement is exactly as long as the span it replaces, padded with spaces; a shorter or
  // longer text would shift the later offsets and change the record's size.
  record.replace(18, 5, "2400 ");
  record.replace(84, 25, "JANE PILOT               ");
  record[109] = 30;  // minutes, little-endian
  // High byte of the minutes: 300 would be 44 here below and 1 in this one.
  record[110] = 0;
  record[111] = 2;
  record[125] = '1';
  return record;
}

std::string pcboard_users() {
  std::string record(400, ' ');
  record.replace(0, 25, "JANE PILOT               ");
  record.replace(25, 24, "SPRINGFIELD IL          ");
  record[107] = 20;
  return record + std::string(400, ' ');  // the BBS's other users follow
}

std::string sfdoors_dat() {
  return crlf_lines({"4",        "JANE PILOT", "SECRET", "JANE", "9600",  "1", "50", "36000",
                     "C:\\SF\\", "TRUE",       "25",     "0",    "0",     "0", "0",  "0",
                     "0",        "0",          "0",      "0",    "FALSE", "0", "0",  "1"});
}

std::string dorinfo1_def() {
  // Sysop and caller names are split over two lines each, so the reader has to join JANE and
  // PILOT.
  return crlf_lines({"STARPORT BBS", "JOHN", "SMITH", "COM1", "19200 BAUD,N,8,1", " 0", "JANE",
                     "PILOT", "SPRINGFIELD, IL", "0", "30", "40", "-1"});
}

std::string callinfo_bbs() {
  std::vector<std::string> lines = {"JANE PILOT", "4", "SPRINGFIELD, IL", "30", "55", "COLOR"};
  while (lines.size() < 35) {
    lines.push_back("0");
  }
  lines[28] = "COM2";
  lines[32] = "MNP/ARQ Connection";
  lines[34] = "1";
  return crlf_lines(lines);
}

std::string tribbs_sys() {
  return crlf_lines({"4", "Jane Pilot", "SECRET", "25", "N", "Y", "65", "217-555-0100",
                     "Springfield, IL", "01/01/70", "1", "1", "19200", "38400", "Y", "N",
                     "Starport BBS", "John Smith", "Janey"});
}

std::string chain_txt() {
  // Time is in seconds with a fraction: 2759.000 is 45 minutes and 59 seconds, which counts as 45
  // whole minutes. The alias precedes the real name.
  return crlf_lines({"4",
                     "Janey",
                     "Jane Pilot",
                     "",
                     "33",
                     "F",
                     "1234.00",
                     "12/20/26",
                     "80",
                     "25",
                     "50",
                     "0",
                     "0",
                     "1",
                     "1",
                     "2759.000",
                     "C:\\WWIV\\GFILES\\",
                     "C:\\WWIV\\DATA\\",
                     "NODE1.LOG",
                     "2400",
                     "1",
                     "Starport BBS",
                     "John Smith",
                     "0",
                     "0"});
}

}  // namespace session
