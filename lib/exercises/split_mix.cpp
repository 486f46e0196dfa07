#include "split_mix.h"

#include <random>

namespace exercises {

uint64_t nextWord(splitMix64& generator) {
  generator.state += 0x9e3779b97f4a7c15U;
  uint64_t z = generator.state;
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31U);
}

uint64_t drawBelow(splitMix64& generator, uint64_t count) {
  // 2^64 mod count, computed in 64 bits: (2^64 - count) mod count.
  const uint64_t rejected = (0 - count) % count;
  uint64_t word = nextWord(generator);
  while (word < rejected) word = nextWord(generator);
  return word % count;
}

int64_t drawBetween(splitMix64& generator, int64_t low, int64_t high) {
  const uint64_t count = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
  // count wraps to 0 only for the whole range of int64_t: every word is then a value.
  if (count == 0) return static_cast<int64_t>(nextWord(generator));
  return static_cast<int64_t>(static_cast<uint64_t>(low) + drawBelow(generator, count));
}

uint64_t seedFromRandomDevice() {
  std::random_device device;
  constexpr unsigned wordBits = 32;
  const uint64_t high = device();
  return (high << wordBits) | static_cast<uint64_t>(device());
}

}  // namespace exercises
