// What a caller's terminal or telnet client sends, any bytes at all: the key
// parser, the telnet filter and the UTF-8 reader of a local terminal.
//
// Keys come out as characters or as the kit's key codes, never as loose
// pieces of an escape sequence; Enter is always one 13. The telnet filter
// gives back exactly the data a sender escaped. UTF-8 typed at a terminal
// never turns into a control character that was not typed as one, and every
// CP437 byte the game shows comes back as itself when typed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "door/cp437.h"
#include "door/key_codes.h"
#include "door/key_parser.h"
#include "door/telnet.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "caller_input_fuzzer: %s\n", what);
    std::abort();
  }
}

bool is_key_code(int key) {
  return std::find(std::begin(kDoorKeyCodes), std::end(kDoorKeyCodes), key) !=
         std::end(kDoorKeyCodes);
}

void check_keys(std::string_view bytes) {
  KeyParser parser;
  std::vector<int> keys;
  for (char c : bytes) {
    parser.feed(static_cast<uint8_t>(c), keys);
  }
  parser.timeout(keys);
  require(!parser.pending(), "a sequence still pending after the timeout");
  for (int key : keys) {
    require((key >= 1 && key <= 255 && key != '\n') || is_key_code(key),
            "a key that is neither a character nor a key code");
  }

  // Without any escape sequence the keys are the bytes typed, with CR, LF
  // and CR LF each one Enter and NUL (of CR NUL) dropped.
  if (bytes.find('\x1b') == std::string_view::npos) {
    std::vector<int> expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte == 0 || (byte == '\n' && i > 0 && bytes[i - 1] == '\r')) {
        continue;
      }
      expected.push_back(byte == '\n' ? '\r' : byte);
    }
    require(keys == expected, "plain typing not passed on as typed");
  }
}

void check_telnet(std::string_view bytes) {
  TelnetInputFilter raw;
  for (char c : bytes) {
    const int data = raw.feed(static_cast<uint8_t>(c));
    require(data >= -1 && data <= 255, "a telnet filter result out of range");
  }
  TelnetInputFilter escaped;
  std::string received;
  for (char c : telnet_escape_output(bytes)) {
    const int data = escaped.feed(static_cast<uint8_t>(c));
    if (data >= 0) {
      received.push_back(static_cast<char>(data));
    }
  }
  require(received == bytes, "escaped data does not come through the filter unchanged");
}

void check_utf8(std::string_view bytes) {
  Utf8ToCp437 typed;
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    const int cp437 = typed.feed(byte);
    require(cp437 >= -1 && cp437 <= 255, "a CP437 byte out of range");
    require(cp437 < 0 || cp437 >= 0x20 || cp437 == byte,
            "a control character made of a multi-byte sequence");
  }

  Utf8ToCp437 back;
  std::string round_trip;
  for (char c : cp437_to_utf8(bytes)) {
    const int cp437 = back.feed(static_cast<uint8_t>(c));
    if (cp437 >= 0) {
      round_trip.push_back(static_cast<char>(cp437));
    }
  }
  require(round_trip == bytes, "a CP437 text does not come back from its UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_keys(bytes);
  check_telnet(bytes);
  check_utf8(bytes);
  return 0;
}
