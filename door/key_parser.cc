/*
 * Runs a state machine that takes one byte per feed call and appends finished keys to the caller's
 * vector. Plain bytes pass through the text state; ESC leads to the escape state and from there to
 * a sequence state, whose closing byte picks the key, with 0 from the lookup functions meaning no
 * key. State, parameters and the CR flag persist between calls, so a sequence may arrive in
 * pieces; timeout settles one whose rest does not come.
 */
#include "door/key_parser.h"

#include "door/key_codes.h"

namespace {

constexpr uint8_t kEscape = 27;
// Caps how far parameters_ can grow when digits keep coming without a final byte.
constexpr size_t kMaxParameters = 16;

// The number before a "~" (and before a ";" and its modifier): the key's
// code, which has at most two digits; longer numbers name no key, rather
// than being read modulo 2^32 into one.
int tilde_number(const std::string& parameters) {
  int number = 0;
  int digits = 0;
  for (char c : parameters) {
    if (c == ';') {
      break;
    }
    // A fourth digit gives 0, so the number stays at 999 or below and cannot overflow; "17;5"
    // stops at the semicolon with 17.
    if (c < '0' || c > '9' || ++digits > 3) {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  return number;
}

int tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return door_key_home;
    case 2:
      return door_key_insert;
    case 3:
      return door_key_delete;
    case 4:
    case 8:
      return door_key_end;
    case 5:
      return door_key_page_up;
    case 6:
      return door_key_page_down;
    case 11:
      return door_key_f1;
    case 12:
      return door_key_f2;
    case 13:
      return door_key_f3;
    case 14:
      return door_key_f4;
    case 15:
      return door_key_f5;
    case 17:
      return door_key_f6;
    case 18:
      return door_key_f7;
    case 19:
      return door_key_f8;
    case 20:
      return door_key_f9;
    case 21:
      return door_key_f10;
    case 23:
      return door_key_f11;
    case 24:
      return door_key_f12;
    default:
      return 0;
  }
}

int cursor_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return door_key_up;
    case 'B':
      return door_key_down;
    case 'C':
      return door_key_right;
    case 'D':
      return door_key_left;
    case 'H':
      return door_key_home;
    case 'F':
      return door_key_end;
    default:
      return 0;
  }
}

int ss3_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'P':
      return door_key_f1;
    case 'Q':
      return door_key_f2;
    case 'R':
      return door_key_f3;
    case 'S':
      return door_key_f4;
    default:
      return cursor_key(final_byte);
  }
}

}  // namespace

void KeyParser::finish_csi(uint8_t final_byte, std::vector<int>& keys) {
  int key = 0;
  if (final_byte == '~') {
    key = tilde_key(tilde_number(parameters_));
  } else {
    // The parameters are ignored here, so ESC [ 1;5A is plain Up.
    key = cursor_key(final_byte);
  }
  if (key != 0) {
    keys.push_back(key);
  }
  state_ = State::text;
  parameters_.clear();
}

void KeyParser::feed(uint8_t byte, std::vector<int>& keys) {
  switch (state_) {
    case State::text:
      if (byte == kEscape) {
        state_ = State::escape;
      } else if (byte == '\r') {
        keys.push_back('\r');
        // The return skips the reset at the end of feed, so the flag lives for just one more byte:
        // the LF of CR LF is swallowed, while another LF after it is a new Enter.
        after_cr_ = true;
        return;
      } else if (byte == '\n') {
        if (!after_cr_) {
          keys.push_back('\r');
        }
      } else if (byte != 0) {
        keys.push_back(byte);
      }
      break;
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == 'd' || byte == 'D') {
        keys.push_back(door_key_alt_d);
        state_ = State::text;
      } else if (byte == kEscape) {
        keys.push_back(kEscape);  // Esc pressed twice; the second may start a sequence
      } else {
        // Esc followed by a plain key: both keys, as typed.
        keys.push_back(kEscape);
        state_ = State::text;
        // The state is text by now, so this goes one call deep only. Returning at once keeps the
        // flag as the inner call left it: ESC CR LF gives 27 and a single 13.
        feed(byte, keys);
        return;
      }
      break;
    case State::csi:
      // Tested first because [ also lies in the range of final bytes below and would end the
      // sequence there.
      if (byte == '[' && parameters_.empty()) {
        state_ = State::csi_bracket;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_csi(byte, keys);
      } else if (byte >= 0x20 && byte <= 0x3F && parameters_.size() < kMaxParameters) {
        parameters_.push_back(static_cast<char>(byte));
      } else {
        // Not a key sequence at all: dropped whole.
        state_ = State::text;
        parameters_.clear();
      }
      break;
    case State::csi_bracket:
      // The Linux console's F1 to F5: ESC [ [ A to E.
      if (byte >= 'A' && byte <= 'E') {
        // The codes of F1 to F5 lie 0x100 apart: C gives 0x3B00 + 0x200 = 0x3D00, which is F3.
        keys.push_back(door_key_f1 + (byte - 'A') * 0x100);
      }
      state_ = State::text;
      break;
    case State::ss3: {
      const int key = ss3_key(byte);
      if (key != 0) {
        keys.push_back(key);
      }
      state_ = State::text;
      break;
    }
  }
  after_cr_ = false;
}

void KeyParser::timeout(std::vector<int>& keys) {
  if (state_ == State::escape) {
    keys.push_back(kEscape);
  }
  state_ = State::text;
  parameters_.clear();
}
