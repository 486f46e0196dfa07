// The process-wide generator of the generator traces: rand_dev, the system's nondeterministic
// random device, and generator, an MT19937 engine seeded once with one value of rand_dev. Both
// are created during start-up, before main runs; the engine is never reseeded.
#pragma once

#include <cstdint>
#include <random>

namespace generatorTrace {

extern std::random_device rand_dev;
extern std::mt19937 generator;

// One value drawn from generator, uniformly over the closed range [a, b] (a <= b), by a
// distribution made for this draw alone.
int32_t drawUniform(int32_t a, int32_t b);

}  // namespace generatorTrace
