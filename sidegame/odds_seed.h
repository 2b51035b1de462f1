// Where a visit's secret numbers come from. Every visit seeds the game's
// 15-bit generator afresh from the operating system's random source, so two
// visits that start in the same second (on two nodes, or one after the
// other) draw numbers of their own: a caller who finds the number on one
// account learns nothing about the next visit of another.
//
// Tests fix the seed with VOIDRAKE_ODDSNAP_TEST_SEED (a decimal number up to
// 4294967295), so that every visit of a test draws the same numbers. It is
// meant for tests only; a BBS never sets it.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr const char* kOddsTestSeedVariable = "VOIDRAKE_ODDSNAP_TEST_SEED";

// The test seed the variable holds: digits only, at most 4294967295.
// Nothing for any other text.
std::optional<uint32_t> test_seed(const char* setting);

// The seed of this visit: the test seed when the variable holds one, else
// four bytes of the system's random source (getrandom). Should that source
// fail (a kernel without it), the clock's nanoseconds and the process id,
// which still differ between two visits of one second.
uint32_t odds_visit_seed();
