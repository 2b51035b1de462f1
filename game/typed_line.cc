#include "game/typed_line.h"

#include "door/door.h"

std::string read_typed_line() {
  constexpr int kLineSize = 76;  // room for 75 characters
  return door_gets(kLineSize);
}
