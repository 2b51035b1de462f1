#include "game/startup.h"

#include <gtest/gtest.h>

namespace {

TEST(LockLists, ALineNamesTheCallerWhenItBeginsWithTheWholeName) {
  const std::string long_line = std::string(80, 'x') + "John Smith\n";
  struct Case {
    std::string contents;
    const char* name;
    bool expected;
  } cases[] = {
      {"John Smith\n", "John Smith", true},
      {"Ann\nJohn Smith\nBob\n", "John Smith", true},
      {"John Smith is out until he pays\n", "John Smith", true},  // a remark after the name
      {"John Smith", "John Smith", true},                         // no line end at the end
      {"john smith\n", "John Smith", false},                      // case counts
      {"John Smit\n", "John Smith", false},
      {" John Smith\n", "John Smith", false},
      {"John\n", "John Smith", false},
      {"", "John Smith", false},
      // Beyond 80 characters a line goes on as a further line.
      {long_line, "John Smith", true},
      {std::string(79, 'x') + "John Smith\n", "John Smith", false},
      {"\n\n", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lock_list_names(c.contents, c.name), c.expected) << c.contents;
  }
}

}  // namespace
