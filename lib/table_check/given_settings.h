// The settings of a check from the numbers it is given (rtt-explain's options, an exercise's
// options file): one place for how a given number is read and what the settings take of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table_check.h"

namespace tableCheck {

// A number given for a check: its text, as the notes show it, its value, and the value as
// rtt-table's float holds it.
struct givenNumber {
  std::string text;
  long double value;
  float single;
};

// The number text gives, or nothing when it is no decimal number of at most the digits read.
std::optional<givenNumber> givenNumberOf(std::string_view text);

// The settings of a check of cells as written, from its given numbers.
settings settingsOfGiven(const givenNumber& gain, const givenNumber& deviationGain,
                         const givenNumber& deviation, const givenNumber& estimate,
                         const givenNumber& threshold, const std::vector<givenNumber>& samples,
                         int64_t rows);

}  // namespace tableCheck
