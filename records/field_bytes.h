// For the record codecs of records/ only: field writers and readers over a
// fixed byte array, little-endian, at the offsets of the record tables
// (record_tables.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace record_fields {

inline void put_i8(uint8_t* bytes, size_t offset, int8_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
}

inline void put_u16(uint8_t* bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void put_i16(uint8_t* bytes, size_t offset, int16_t value) {
  put_u16(bytes, offset, static_cast<uint16_t>(value));
}

inline void put_i32(uint8_t* bytes, size_t offset, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

// Copies at most width - 1 characters and stops at an embedded NUL; the rest
// of the field, its last byte included, stays zero.
inline void put_text(uint8_t* bytes, size_t offset, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) {
    bytes[offset + i] = 0;
  }
  for (size_t i = 0; i + 1 < width && i < text.size() && text[i] != '\0'; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(text[i]);
  }
}

inline int8_t get_i8(const uint8_t* bytes, size_t offset) {
  return static_cast<int8_t>(bytes[offset]);
}

inline uint16_t get_u16(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline int16_t get_i16(const uint8_t* bytes, size_t offset) {
  return static_cast<int16_t>(get_u16(bytes, offset));
}

inline int32_t get_i32(const uint8_t* bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    bits |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return static_cast<int32_t>(bits);
}

// A field written by another program may lack its NUL; the text then ends at
// width - 1 characters, as a writer of this layout would have cut it, and
// nothing past the field is ever read.
// text_view is the text in place, for a check that needs no copy of it.
inline std::string_view text_view(const uint8_t* bytes, size_t offset, size_t width) {
  size_t length = 0;
  while (length + 1 < width && bytes[offset + length] != 0) {
    ++length;
  }
  return std::string_view(reinterpret_cast<const char*>(bytes + offset), length);
}

inline std::string get_text(const uint8_t* bytes, size_t offset, size_t width) {
  return std::string(text_view(bytes, offset, width));
}

}  // namespace record_fields
