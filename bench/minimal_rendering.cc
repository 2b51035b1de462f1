#include "bench/minimal_rendering.h"

#include <cstdio>

namespace bench {

namespace {

// PC colour order to ANSI colour order (red and blue swap).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int number_of(std::string_view field) {
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') {
      break;
    }
    value = value * 10 + (c - '0');
    if (value > 9999) {
      value = 9999;
    }
  }
  return value;
}

}  // namespace

std::string reset_colour_form(int attribute) {
  std::string form = "\033[0;";
  if (attribute & 0x08) {
    form += "1;";
  }
  if (attribute & 0x80) {
    form += "5;";
  }
  char colours[16];
  std::snprintf(colours, sizeof colours, "3%d;4%dm", kPcToAnsi[attribute & 7],
                kPcToAnsi[(attribute >> 4) & 7]);
  return form + colours;
}

std::string incremental_colour_form(int from, int to) {
  if (((from & 0x08) && !(to & 0x08)) || ((from & 0x80) && !(to & 0x80))) {
    return "";
  }
  std::string parts;
  auto add = [&parts](const std::string& part) { parts += parts.empty() ? part : ";" + part; };
  if ((to & 0x08) && !(from & 0x08)) {
    add("1");
  }
  if ((to & 0x80) && !(from & 0x80)) {
    add("5");
  }
  if ((to & 7) != (from & 7)) {
    add("3" + std::to_string(kPcToAnsi[to & 7]));
  }
  if (((to >> 4) & 7) != ((from >> 4) & 7)) {
    add("4" + std::to_string(kPcToAnsi[(to >> 4) & 7]));
  }
  return parts.empty() ? "" : "\033[" + parts + "m";
}

void MinimalRendering::pending_change(std::string& out) {
  if (wanted_ == shown_) {
    return;
  }
  const std::string reset = reset_colour_form(wanted_);
  const std::string step = shown_ < 0 ? "" : incremental_colour_form(shown_, wanted_);
  out += !step.empty() && step.size() < reset.size() ? step : reset;
  shown_ = wanted_;
}

// The colour rules of an SGR sequence, as a terminal applies them.
void MinimalRendering::select(std::string_view parameters) {
  int foreground = wanted_ & 0x0F;
  int background = wanted_ >> 4;
  size_t start = 0;
  while (true) {
    const size_t end = parameters.find(';', start);
    const int value = number_of(parameters.substr(start, end - start));
    if (value == 0) {
      foreground = 7;
      background = 0;
    } else if (value == 1) {
      foreground |= 8;
    } else if (value == 22) {
      foreground &= 7;
    } else if (value == 5) {
      background |= 8;
    } else if (value == 25) {
      background &= 7;
    } else if (value >= 30 && value <= 37) {
      foreground = (foreground & 8) | kPcToAnsi[value - 30];
    } else if (value == 39) {
      foreground = (foreground & 8) | 7;
    } else if (value >= 40 && value <= 47) {
      background = (background & 8) | kPcToAnsi[value - 40];
    } else if (value == 49) {
      background &= 8;
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  wanted_ = background << 4 | foreground;
}

std::string MinimalRendering::feed(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::text:
        if (byte == 27) {
          state_ = State::escape;
          sequence_.assign(1, c);
        } else {
          pending_change(out);
          out.push_back(c);
        }
        break;
      case State::escape:
        sequence_.push_back(c);
        if (byte == '[') {
          state_ = State::csi;
        } else {
          pending_change(out);
          out += sequence_;
          state_ = State::text;
        }
        break;
      case State::csi:
        sequence_.push_back(c);
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::text;
          if (byte == 'm') {
            select(std::string_view(sequence_).substr(2, sequence_.size() - 3));
          } else {
            pending_change(out);
            out += sequence_;
          }
        }
        break;
    }
  }
  return out;
}

std::string MinimalRendering::at_key_wait() {
  std::string out;
  pending_change(out);
  return out;
}

}  // namespace bench
