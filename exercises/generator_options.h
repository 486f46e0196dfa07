// The options the exercise generators share: counts, seeds and ranges as the command line
// gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace exercises {

// How many variants a set holds by default, and at most.
inline constexpr int64_t defaultCount = 30;
inline constexpr int64_t mostVariants = 1000000;

// A decimal number from lowest to highest, digits only; nullopt for anything else.
std::optional<int64_t> wholeNumberOf(std::string_view text, int64_t lowest, int64_t highest);

// A seed: a decimal number from 0 to 2^64 - 1.
std::optional<uint64_t> seedOf(std::string_view text);

// Two whole numbers "LOW-HIGH", each from lowest to highest, LOW not above HIGH.
struct range {
  int64_t low;
  int64_t high;
};
std::optional<range> rangeOf(std::string_view text, int64_t lowest, int64_t highest);

}  // namespace exercises
