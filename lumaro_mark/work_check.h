// The checks of one piece of work, in process with the checkers' own libraries: a trace of one
// of the five simulators against a random-number file, a time-out table against its settings.
// Nothing here ends the process; a verdict is returned for any bytes.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise_sets.h"
#include "table_check.h"
#include "trace_programs.h"

namespace lumaroMark {

// The checkers' libraries and the variants' draw write numbers through the contention
// library's text of the last number written, one for the process: made for the single-threaded
// simulators, it must not be used by two threads at once. Every check here holds this lock;
// whatever else uses those libraries while students are marked in threads holds it too.
std::mutex& checkerLock();

// How strictly lines are compared: hand work as written, a program's output byte for byte.
enum class strictness { asWritten, exact };

struct verdict {
  bool right = false;
  std::string explained;   // the lines with the checker's notes, as the explainers print them
  std::string stepPage;    // a table's step-through page, when asked for
  std::string firstWrong;  // "line N: ..." in the checker's words; empty when right
  // The rule that the first wrong line breaks, in words that hold (nearly) no value of the
  // variant: what the mistakes of a class are counted by. Empty where firstWrong is that.
  std::string firstWrongRule;
  int64_t linesObeyed = 0;  // the lines that follow the rules before the first wrong one
  int64_t lastSlotClosed = -1;
};

// The rubric's part of a simulator, and the simulator of a part (nullptr for rtt-table).
std::string_view partOfProgram(const traceCheck::traceProgram& program);
const traceCheck::traceProgram* programOfPart(std::string_view part);

// A trace of program on numbers. backoff-trace5's trace, which has no end of its own, is
// checked over its first slots slots (0 for the whole trace as cut).
verdict checkTraceOf(const traceCheck::traceProgram& program, std::string_view trace,
                     const std::vector<int32_t>& numbers, strictness strict, int64_t slots = 0);

// A time-out table with the settings; with name, also its step-through page, titled by it.
verdict checkTableOf(std::string_view table, const tableCheck::settings& settings,
                     strictness strict, const std::string* pageName = nullptr);

// The most lines of a trace or table that the explained text holds.
inline constexpr int64_t explainedLines = 400;

// The simulator whose trace this is, by its content: the one whose rules it follows, else the
// one whose rules it follows the longest; nullptr for text that is no trace of any.
const traceCheck::traceProgram* traceProgramByContent(std::string_view trace,
                                                      const std::vector<int32_t>& numbers);

// Whether text reads as a time-out table: its header or row 0 as rtt-table writes them.
bool looksLikeTimeoutTable(std::string_view text);

}  // namespace lumaroMark
