// The file-driven backoff draw, row by row over values computed by hand.
#include "backoff.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "failure.h"

namespace contention {
const char* const programName = "contention-test";
}

namespace {

using namespace contention;

struct backoffCase {
  int64_t c;
  int32_t r;
  int32_t backoff;
};

class FileBackoff : public testing::TestWithParam<backoffCase> {};

TEST_P(FileBackoff, IsTheNumberModuloTwoToTheCollisions) {
  EXPECT_EQ(fileBackoff(GetParam().c, GetParam().r), GetParam().backoff);
}

INSTANTIATE_TEST_SUITE_P(
    Draw, FileBackoff,
    testing::Values(backoffCase{1, 0, 0}, backoffCase{1, 1, 1}, backoffCase{1, 3, 1},
                    backoffCase{2, 7, 3}, backoffCase{3, 13, 5},
                    backoffCase{30, 2147483647, 1073741823}, backoffCase{30, 1073741824, 0},
                    // 2^31 and beyond exceed every number: the backoff is the number itself
                    backoffCase{31, 2147483647, 2147483647}, backoffCase{31, 5, 5},
                    backoffCase{1000000, 12, 12}));

struct tables {
  std::array<int32_t, 16> timeArray{};
  std::array<timeSlot, 16> t{};
};

// Station 2, scheduled in slot 4, collides there for the third time and reads 13:
// modulus 8, backoff 5, next attempt in slot 10.
TEST(Draw, ThirdCollisionReadingThirteen) {
  tables run;
  stations station{};
  station.arrivalTimeSlot = 4;
  station.collisions = 2;
  applyBackoff(station, 13, {run.timeArray, run.t});
  EXPECT_EQ(station.arrivalTimeSlot, 10);
  EXPECT_EQ(station.collisions, 3);
  EXPECT_EQ(station.backoff, 5);
  for (std::size_t slot = 0; slot < run.timeArray.size(); ++slot) {
    EXPECT_EQ(run.timeArray[slot], slot == 10 ? 1 : 0) << "slot " << slot;
    EXPECT_EQ(run.t[slot].totalCollisions, slot == 10 ? 1 : 0) << "slot " << slot;
  }
}

// An attempt past the table keeps its true slot and is not counted anywhere; a backoff of
// 2^31 - 1 from the last slot of a long run does not wrap.
TEST(Draw, SlotPastTheTableIsNotCounted) {
  tables run;
  stations nearEnd{};
  nearEnd.arrivalTimeSlot = 14;
  applyBackoff(nearEnd, 1, {run.timeArray, run.t});
  EXPECT_EQ(nearEnd.arrivalTimeSlot, 16);

  stations farAway{};
  farAway.arrivalTimeSlot = 99999;
  farAway.collisions = 30;
  applyBackoff(farAway, 2147483647, {run.timeArray, run.t});
  EXPECT_EQ(farAway.arrivalTimeSlot, 99999 + 1 + int64_t{2147483647});
  EXPECT_EQ(farAway.collisions, 31);

  for (std::size_t slot = 0; slot < run.timeArray.size(); ++slot) {
    EXPECT_EQ(run.timeArray[slot], 0) << "slot " << slot;
    EXPECT_EQ(run.t[slot].totalCollisions, 0) << "slot " << slot;
  }
}

TEST(Draw, CountsAddUp) {
  tables run;
  countAttempt(run.timeArray, 3);
  countAttempt(run.timeArray, 3);
  countAttempt(run.timeArray, -1);
  countAttempt(run.timeArray, 16);
  EXPECT_EQ(run.timeArray[3], 2);
}

}  // namespace
