// The pieces of the generator trace that the traces show only in part: the divisor of the
// backoff draw at its bounds, and the fixed-memory slot counts against a table of every slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>

#include "generator_backoff.h"
#include "pending_slot_counts.h"

namespace {

struct modOperandCase {
  int64_t c;
  int32_t modOperand;
};

TEST(GeneratorModOperand, IsTwoToTheCMinusOneCappedAt2147483647) {
  const modOperandCase cases[] = {
      {1, 1},
      {2, 3},
      {3, 7},
      {15, 32767},
      {30, 1073741823},
      {31, 2147483647},
      {32, 2147483647},
      {33, 2147483647},
      {63, 2147483647},
      {64, 2147483647},
      {1000, 2147483647},
      {std::numeric_limits<int64_t>::max(), 2147483647},
  };
  for (const modOperandCase& row : cases) {
    EXPECT_EQ(generatorTrace::generatorModOperand(row.c), row.modOperand) << "c = " << row.c;
  }
}

// Six stations, each with one pending attempt, move on as the traces move them: mostly a few
// slots on, so that they meet and collide, now and then far ahead; a station that succeeds in
// slot 1 goes to slot 2 without being counted. At every slot the fixed table must give the
// count that a table of every slot gives.
TEST(PendingSlotCounts, GiveTheCountsOfATableOfEverySlot) {
  constexpr int stationCount = 6;
  constexpr int64_t slots = 200000;
  std::mt19937 fixedJumps(2024);
  std::uniform_int_distribution<int> kind(0, 99);
  // Far jumps stay within the test's slots, so that those stations come back.
  std::uniform_int_distribution<int64_t> near(0, 3);
  std::uniform_int_distribution<int64_t> middle(0, 100);
  std::uniform_int_distribution<int64_t> far(0, 100000);

  generatorTrace::pendingSlotCounts timeArray{};
  std::map<int64_t, int32_t> everySlot;
  std::array<int64_t, stationCount> arrival{};
  for (int n = 0; n < stationCount; ++n) {
    arrival[n] = 1 + n % 2;
    generatorTrace::countAttempt(timeArray, arrival[n]);
    ++everySlot[arrival[n]];
  }
  for (int64_t t = 1; t < slots; ++t) {
    generatorTrace::forgetSlotsBefore(timeArray, t);
    ASSERT_EQ(generatorTrace::attemptsIn(timeArray, t), everySlot[t]) << "slot " << t;
    const int32_t attempts = everySlot[t];
    for (int n = 0; n < stationCount; ++n) {
      if (arrival[n] != t) continue;
      if (t == 1 && attempts == 1) {
        arrival[n] = 2;
        continue;
      }
      const int roll = kind(fixedJumps);
      const int64_t jump = roll < 90   ? near(fixedJumps)
                           : roll < 99 ? middle(fixedJumps)
                                       : far(fixedJumps);
      arrival[n] = t + 1 + jump;
      generatorTrace::countAttempt(timeArray, arrival[n]);
      ++everySlot[arrival[n]];
      ASSERT_EQ(generatorTrace::attemptsIn(timeArray, t), attempts) << "slot " << t;
    }
  }
}

}  // namespace
