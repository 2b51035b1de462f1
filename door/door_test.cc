#include "door/door.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "door/kit_state.h"

namespace {

// A program, or a unit test, that waits for the caller without ever having
// opened a line is a fault of the program; it must not end with exit code
// 0 the way a caller who hung up does, or a test suite would pass on it.
TEST(DoorWithoutLineDeathTest, WaitsForTheCallerAbortWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* label;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"key wait", [] { door_getch(); }, "door_getch: no caller's line is open"},
      {"key check", [] { door_key_pressed(); }, "door_key_pressed: no caller's line is open"},
      {"line read", [] { door_gets(20); }, "door_gets: no caller's line is open"},
      // Even for a file that is not there: the fault is the call.
      {"file display", [] { door_show_file("no-such-file.txt"); },
       "door_show_file: no caller's line is open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(c.call(), ::testing::KilledBySignal(SIGABRT), c.message);
  }
}

// The key queue's own invariants: a key is only taken from a queue that
// holds one, and the kit never reads the line into a full queue.
TEST(KeyQueueDeathTest, MisuseOfTheQueueAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using door_internal::KeyQueue;
  EXPECT_EXIT(KeyQueue().front(), ::testing::KilledBySignal(SIGABRT), "front on an empty queue");
  EXPECT_EXIT(KeyQueue().pop_front(), ::testing::KilledBySignal(SIGABRT),
              "pop_front on an empty queue");
  EXPECT_EXIT(
      {
        KeyQueue queue;
        queue.push_back('a');
        queue[1];
      },
      ::testing::KilledBySignal(SIGABRT), "index past the keys");
  EXPECT_EXIT(
      {
        KeyQueue queue;
        for (size_t i = 0; i <= KeyQueue::kCapacity; ++i) {
          queue.push_back('x');
        }
      },
      ::testing::KilledBySignal(SIGABRT), "push_back on a full queue");
  // Within its bounds the ring keeps the keys in order across the wrap.
  KeyQueue queue;
  for (size_t i = 0; i < KeyQueue::kCapacity; ++i) {
    queue.push_back(static_cast<int>(i));
  }
  queue.pop_front();
  queue.push_back(-1);
  EXPECT_EQ(queue.front(), 1);
  EXPECT_EQ(queue[KeyQueue::kCapacity - 1], -1);
}

}  // namespace
