// The answers and the quiz question of a backoff variant.
#pragma once

#include <string>
#include <string_view>

#include "backoff_variant.h"

namespace exercises {

// The header line of answers.tsv.
std::string backoffAnswersHeader();

// The line of answers.tsv of the variant named name.
std::string backoffAnswersLine(std::string_view name, const backoffVariant& variant);

// The tolerances of the embedded answers: none for a station or a slot, 0.05 microseconds
// for a time.
inline constexpr std::string_view exactTolerance = "0";
inline constexpr std::string_view timeTolerance = "0.05";

// The cloze question of the variant named name: the numbers of its file, and the answers
// asked for embedded; its feedback is the first lines of pt1b-solver's trace up to the first
// success, each with the arithmetic that backoff-explain writes beside it.
std::string backoffQuestion(std::string_view name, const backoffVariant& variant);

// Checks the variant's three outputs with the replay of trace_check, which follows each
// program's rules apart from the runs that computed them; throws std::logic_error at a fault,
// which is a fault of this program, not of the variant.
void checkWithReplay(const backoffVariant& variant);

// A time as printed ("1.00004e+06") written without an exponent ("1000040"), as an embedded
// answer takes it.
std::string plainNumber(std::string_view printed);

}  // namespace exercises
