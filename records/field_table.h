// One table per record type says where each field lies in the file (offset,
// width, type), which member of the struct holds it, and, for the fields the
// editor lets the sysop change, the item number, label, entry width and the
// range of values it accepts. The codec, the editor's pages and the checks
// of a record read from disk all walk the same table, so a field is described
// once. The tables themselves are in record_tables.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "records/field_bytes.h"
#include "records/record_date.h"

enum class FieldType : uint8_t {
  text,  // width bytes, at most width - 1 characters and a NUL
  i8,
  i16,
  i32,
  date,  // i16 year, i8 month, i8 day
  bits,  // `width` bits from bit `shift` of the little-endian word at `offset`
};

template <typename Record>
struct RecordField {
  int offset = 0;
  FieldType type = FieldType::i8;
  int width = 0;  // bytes; for bits, how many bits
  int shift = 0;  // bits only
  // The member, by type; exactly one is set.
  std::string Record::*text = nullptr;
  int8_t Record::*i8 = nullptr;
  int16_t Record::*i16 = nullptr;
  int32_t Record::*i32 = nullptr;
  RecordDate Record::*date = nullptr;
  uint8_t Record::*small = nullptr;  // a bits field of several bits
  bool Record::*flag = nullptr;      // a bits field of one bit

  // Editable fields: item > 0.
  int item = 0;  // the editor's item number
  const char* label = nullptr;
  int digits = 0;  // entry width; for a text, its most characters
  bool ranged = false;
  int64_t lowest = 0;
  int64_t highest = 0;
  int64_t otherwise = 0;  // what the editor stores for an entry outside the range
  // What a record read from disk may hold: lowest..highest, unless the
  // table widens it (stored_range below).
  int64_t stored_lowest = 0;
  int64_t stored_highest = 0;

  // An editor item without a range: a text, a yes/no flag, or one of the
  // player editor's items with steps of their own (the date, been on today).
  constexpr RecordField edited(int number, const char* name, int entry_digits) const {
    RecordField field = *this;
    field.item = number;
    field.label = name;
    field.digits = entry_digits;
    return field;
  }
  // The editor item of a number: an entry outside lowest..highest stores
  // `outside` instead.
  constexpr RecordField edited(int number, const char* name, int entry_digits, int64_t low,
                               int64_t high, int64_t outside) const {
    RecordField field = edited(number, name, entry_digits);
    field.ranged = true;
    field.lowest = low;
    field.highest = high;
    field.stored_lowest = low;
    field.stored_highest = high;
    field.otherwise = outside;
    return field;
  }
  // A stored record may hold low..high, wider than the entries the editor
  // accepts.
  constexpr RecordField stored_range(int64_t low, int64_t high) const {
    RecordField field = *this;
    field.stored_lowest = low;
    field.stored_highest = high;
    return field;
  }
};

// Builders of table entries; the type and width follow from the member.
template <typename Record>
constexpr RecordField<Record> text_field(int offset, int width, std::string Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::text;
  field.width = width;
  field.text = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> number_field(int offset, int8_t Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::i8;
  field.width = 1;
  field.i8 = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> number_field(int offset, int16_t Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::i16;
  field.width = 2;
  field.i16 = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> number_field(int offset, int32_t Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::i32;
  field.width = 4;
  field.i32 = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> date_field(int offset, RecordDate Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::date;
  field.width = 4;
  field.date = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> bits_field(int offset, int shift, int bits, uint8_t Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::bits;
  field.width = bits;
  field.shift = shift;
  field.small = member;
  return field;
}

template <typename Record>
constexpr RecordField<Record> bit_field(int offset, int bit, bool Record::*member) {
  RecordField<Record> field;
  field.offset = offset;
  field.type = FieldType::bits;
  field.width = 1;
  field.shift = bit;
  field.flag = member;
  return field;
}

template <typename Record>
using FieldTable = std::span<const RecordField<Record>>;

// The value of a number field (a bits field included); 0 for a text or date.
template <typename Record>
int64_t field_value(const Record& record, const RecordField<Record>& field) {
  switch (field.type) {
    case FieldType::i8:
      return record.*field.i8;
    case FieldType::i16:
      return record.*field.i16;
    case FieldType::i32:
      return record.*field.i32;
    case FieldType::bits:
      return field.flag != nullptr ? (record.*field.flag ? 1 : 0) : record.*field.small;
    case FieldType::text:
    case FieldType::date:
      break;
  }
  return 0;
}

// Sets a number field; the value must fit its type (the callers check).
template <typename Record>
void set_field_value(Record& record, const RecordField<Record>& field, int64_t value) {
  switch (field.type) {
    case FieldType::i8:
      record.*field.i8 = static_cast<int8_t>(value);
      return;
    case FieldType::i16:
      record.*field.i16 = static_cast<int16_t>(value);
      return;
    case FieldType::i32:
      record.*field.i32 = static_cast<int32_t>(value);
      return;
    case FieldType::bits:
      if (field.flag != nullptr) {
        record.*field.flag = value != 0;
      } else {
        record.*field.small = static_cast<uint8_t>(value);
      }
      return;
    case FieldType::text:
    case FieldType::date:
      return;
  }
}

// The record's bytes, field by field; what no field covers stays zero.
template <typename Record>
void encode_fields(const Record& record, FieldTable<Record> table, uint8_t* bytes) {
  using namespace record_fields;
  for (const RecordField<Record>& field : table) {
    const size_t at = static_cast<size_t>(field.offset);
    switch (field.type) {
      case FieldType::text:
        put_text(bytes, at, static_cast<size_t>(field.width), record.*field.text);
        break;
      case FieldType::i8:
        put_i8(bytes, at, record.*field.i8);
        break;
      case FieldType::i16:
        put_i16(bytes, at, record.*field.i16);
        break;
      case FieldType::i32:
        put_i32(bytes, at, record.*field.i32);
        break;
      case FieldType::date:
        put_i16(bytes, at, (record.*field.date).year);
        put_i8(bytes, at + 2, (record.*field.date).month);
        put_i8(bytes, at + 3, (record.*field.date).day);
        break;
      case FieldType::bits: {
        // Masked to its width, so that an out-of-range value in memory never
        // spills into a neighbouring field of the word.
        const uint16_t mask = static_cast<uint16_t>((1u << field.width) - 1);
        const uint16_t value = static_cast<uint16_t>(field_value(record, field)) & mask;
        put_u16(bytes, at, static_cast<uint16_t>(get_u16(bytes, at) | (value << field.shift)));
        break;
      }
    }
  }
}

// A bits field's value as it stands in the record's bytes.
template <typename Record>
unsigned stored_bits(const uint8_t* bytes, const RecordField<Record>& field) {
  const unsigned mask = (1u << field.width) - 1;
  return (record_fields::get_u16(bytes, static_cast<size_t>(field.offset)) >> field.shift) & mask;
}

template <typename Record>
void decode_fields(const uint8_t* bytes, FieldTable<Record> table, Record& record) {
  using namespace record_fields;
  for (const RecordField<Record>& field : table) {
    const size_t at = static_cast<size_t>(field.offset);
    switch (field.type) {
      case FieldType::text:
        record.*field.text = get_text(bytes, at, static_cast<size_t>(field.width));
        break;
      case FieldType::i8:
        record.*field.i8 = get_i8(bytes, at);
        break;
      case FieldType::i16:
        record.*field.i16 = get_i16(bytes, at);
        break;
      case FieldType::i32:
        record.*field.i32 = get_i32(bytes, at);
        break;
      case FieldType::date:
        (record.*field.date).year = get_i16(bytes, at);
        (record.*field.date).month = get_i8(bytes, at + 2);
        (record.*field.date).day = get_i8(bytes, at + 3);
        break;
      case FieldType::bits:
        set_field_value(record, field, stored_bits(bytes, field));
        break;
    }
  }
}

// The editor's item `item`, or nullptr when the table has none.
template <typename Record>
const RecordField<Record>* find_item(FieldTable<Record> table, int item) {
  for (const RecordField<Record>& field : table) {
    if (item > 0 && field.item == item) {
      return &field;
    }
  }
  return nullptr;
}

// Stores a number typed for a ranged item: the value when the item's range
// holds it, else what the editor stores instead. Other fields are left alone.
template <typename Record>
void store_entry(Record& record, const RecordField<Record>& field, int64_t value) {
  if (!field.ranged) {
    return;
  }
  const bool inside = value >= field.lowest && value <= field.highest;
  set_field_value(record, field, inside ? value : field.otherwise);
}

struct FieldFault {
  const char* label;  // the editor's label of the field
  int64_t value;
  int64_t lowest;
  int64_t highest;
};

// The first ranged field, in table order, whose value lies outside what a
// stored record may hold; none when every one is in range.
template <typename Record>
std::optional<FieldFault> field_fault(const Record& record, FieldTable<Record> table) {
  for (const RecordField<Record>& field : table) {
    if (!field.ranged) {
      continue;
    }
    const int64_t value = field_value(record, field);
    if (value < field.stored_lowest || value > field.stored_highest) {
      return FieldFault{field.label, value, field.stored_lowest, field.stored_highest};
    }
  }
  return std::nullopt;
}
