// The date as the records store it (year, month, day), apart from the
// records themselves so that the field tables that describe the records can
// name it without including them.
#pragma once

#include <cstdint>

struct RecordDate {
  int16_t year = 0;
  int8_t month = 0;
  int8_t day = 0;
  bool operator==(const RecordDate&) const = default;
};
