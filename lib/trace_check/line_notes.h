// The text of a lineNote: the arithmetic behind a line of the trace, in the words a student
// uses when working the trace out on paper, such as
// "slot 2, collision 2, the 8th number of the file, 3: 2 + 1 + (3 mod 4) = 6".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "trace_replay.h"

namespace traceCheck {

// Room for the longest note of any line, the five first successes of pt1c-solver's report.
inline constexpr std::size_t noteRoom = 512;

// Appends the note's text at `at`, which has noteRoom bytes free; gives the end. A note of
// kind none has no text.
char* appendNote(char* at, const lineNote& note);

std::string noteText(const lineNote& note);

// Appends n as an ordinal in figures: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th.
// n is at least 0.
char* appendOrdinal(char* at, int64_t n);

// An ordinal in words up to the tenth ("first", "sixth"), in figures beyond.
std::string ordinalWord(int64_t n);

}  // namespace traceCheck
