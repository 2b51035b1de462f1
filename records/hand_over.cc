#include "records/hand_over.h"

#include <array>

#include "records/leading_number.h"

namespace {

constexpr int kHandOverLines = 10;

void add_text(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c != '\r' && c != '\n') {
      out.push_back(c);
    }
  }
}

void add_line_end(std::string& out) {
  out += "\r\n";
}

}  // namespace

std::string encode_hand_over(const HandOver& h) {
  std::string out;
  out += std::to_string(h.record_number);
  add_line_end(out);
  for (const std::string* text : {&h.pilot_name, &h.alias, &h.bbs_name, &h.sysop_name}) {
    add_text(out, *text);
    add_line_end(out);
  }
  for (int32_t number : {h.connect_speed, h.locked_speed, h.minutes_allowed, h.irq}) {
    out += std::to_string(number);
    add_line_end(out);
  }
  out += std::to_string(h.com_port);
  return out;
}

RecordStatus decode_hand_over(std::string_view text, HandOver& into) {
  // A line is there when at least one byte of it is, as a line-by-line read
  // of the file would find it; a file ending in a line end has no empty line
  // after it.
  std::array<std::string_view, kHandOverLines> lines;
  size_t position = 0;
  for (std::string_view& line : lines) {
    if (position >= text.size()) {
      return RecordStatus::short_file;
    }
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    line = text.substr(position, end - position);
    if (!line.empty() && line.back() == '\r' && end < text.size()) {
      line.remove_suffix(1);
    }
    position = end + 1;
  }
  HandOver read;
  read.record_number = leading_number(lines[0]);
  read.pilot_name = lines[1];
  read.alias = lines[2];
  read.bbs_name = lines[3];
  read.sysop_name = lines[4];
  read.connect_speed = leading_number(lines[5]);
  read.locked_speed = leading_number(lines[6]);
  read.minutes_allowed = leading_number(lines[7]);
  read.irq = leading_number(lines[8]);
  read.com_port = leading_number(lines[9]);
  into = std::move(read);
  return RecordStatus::ok;
}
