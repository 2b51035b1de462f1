// For unit tests: a RandomSource that hands out a script of draws, each with
// the n it expects to be asked for, and fails the test on a draw out of
// order, an unexpected n, or a value the real random(n) could not give.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/random_source.h"

class ScriptedDraws {
 public:
  struct Draw {
    int n;
    int value;
  };
  ScriptedDraws(std::initializer_list<Draw> draws) : state_(std::make_shared<State>()) {
    state_->draws.assign(draws.begin(), draws.end());
  }

  RandomSource source() const {
    std::shared_ptr<State> state = state_;
    return [state](int n) {
      if (state->next >= state->draws.size()) {
        ADD_FAILURE() << "unscripted draw random(" << n << ") after " << state->next << " draws";
        return 0;
      }
      const Draw& draw = state->draws[state->next++];
      EXPECT_EQ(n, draw.n) << "draw " << state->next << " asked for the wrong range";
      // random(n) for a negative n gives 0 down to n + 1.
      const bool possible =
          n == 0 ? draw.value == 0
                 : (n > 0 ? draw.value >= 0 && draw.value < n : draw.value <= 0 && draw.value > n);
      EXPECT_TRUE(possible) << "draw " << state->next << ": random(" << n << ") cannot give "
                            << draw.value;
      return draw.value;
    };
  }
  // Every scripted draw was used.
  bool used_up() const { return state_->next == state_->draws.size(); }
  size_t used() const { return state_->next; }

 private:
  struct State {
    std::vector<Draw> draws;
    size_t next = 0;
  };
  std::shared_ptr<State> state_;
};
