// The draws of the exercise generators: SplitMix64 and a bounded draw by rejection, both
// written out here so that a seed gives the same variants on every machine and compiler (the
// standard library's distributions differ between libraries).
#pragma once

#include <cstdint>

namespace exercises {

struct splitMix64 {
  uint64_t state;  // the seed, then advanced by one step per word drawn
};

// The next 64-bit word: state += 0x9e3779b97f4a7c15, then the word is state mixed by
// z = (z ^ z >> 30) * 0xbf58476d1ce4e5b9, z = (z ^ z >> 27) * 0x94d049bb133111eb, z ^ z >> 31.
uint64_t nextWord(splitMix64& generator);

// A value from 0 to count - 1, each as likely: words below 2^64 mod count are drawn again,
// and the first word left gives word mod count. count is at least 1.
uint64_t drawBelow(splitMix64& generator, uint64_t count);

// A value from low to high, both included: low + drawBelow(high - low + 1). low <= high.
int64_t drawBetween(splitMix64& generator, int64_t low, int64_t high);

// A seed from the system's random device, for a set made without --seed.
uint64_t seedFromRandomDevice();

}  // namespace exercises
