// A variant of the backoff exercise: a random-number file and what pt1b-solver, pt1ab-solver
// and pt1c-solver print on it, computed with the contention library's draw, texts and report
// as the programs run them. The numbers are drawn one at a time, exactly when a run takes one,
// so the file holds as many numbers as the longest of the three runs takes: no run reaches
// its end and reuses the last number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "split_mix.h"

namespace exercises {

// The most numbers a variant's file holds; a draw whose runs take more is drawn again. It
// keeps the file short enough to be listed in a question.
inline constexpr std::size_t mostNumbers = 200;

// What makes a variant a good exercise.
struct variantRules {
  int32_t lowestNumber;         // the numbers of the file lie from lowestNumber ...
  int32_t highestNumber;        // ... to highestNumber
  int64_t earliestLastSuccess;  // pt1b-solver's sixth success falls in a slot from this ...
  int64_t latestLastSuccess;    // ... to this
};

// A station's success in a slot.
struct success {
  int station;
  int64_t slot;
};

struct backoffVariant {
  std::vector<int32_t> numbers;  // the file's numbers, in their order
  std::string pt1bTrace;         // what pt1b-solver prints
  std::string pt1abTrace;        // what pt1ab-solver prints
  std::string pt1cReport;        // what pt1c-solver prints
  success firstSuccess;          // the first success of pt1b-solver's run
  success sixthSuccess;          // the sixth, which ends it
  success pt1cSuccess;           // the success that pt1c-solver reports
};

// One draw of a variant: its numbers drawn from generator as the runs take them. nullopt when
// it breaks a rule, after the numbers it took.
std::optional<backoffVariant> drawBackoffVariant(splitMix64& generator, const variantRules& rules);

// The random-number file of the numbers: twenty to a line, separated by blanks.
std::string numberFileText(const std::vector<int32_t>& numbers);

// A time as the programs print it: slot x 51.2 with at most six significant digits.
std::string slotTimeText(int64_t slot);

// A hash of the numbers (FNV-1a over their bytes), for telling files apart.
uint64_t numbersHash(const std::vector<int32_t>& numbers);

}  // namespace exercises
