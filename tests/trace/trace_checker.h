// Checks a whole trace of backoff-trace5 or backoff-trace6, line by line, against the rules of
// the generator trace and the numbers of the random-number file.
//
// The generator's draws differ from run to run, so the checker takes each drawn slot from the
// trace and verifies that it lies in the range the rules allow: 1 or 2 at slot 0, and
// T + 1 ... T + 1 + (r mod (2^c - 1)) for a backoff in slot T, with r the next number of the
// file (the last one again once the file is exhausted) and c the station's new collision
// count. Everything else (which lines come, in which order, with which texts, counts and
// collision counts, where the run ends) follows from replaying the run with a table of the
// counts of every slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace traceCheck {

// What sets the two programs apart.
struct traceProgram {
  int stationsExamined;     // stations 0 ... stationsExamined - 1
  int64_t slotLimit;        // slots 0 ... slotLimit - 1 are examined; 0 for no limit
  bool endsAtFirstSuccess;  // the first success ends the run
};

inline constexpr traceProgram backoffTrace5{5, 0, false};
inline constexpr traceProgram backoffTrace6{6, 10, true};

// How the run ended: by the program's own rules, which the trace must follow to its last
// line, or stopped early (a signal, a closed pipe, a failed read), which may cut the trace
// after any end-of-line but nowhere else.
enum class traceEnd { byItsRules, stoppedEarly };

inline constexpr std::size_t mostStations = 6;

struct checkResult {
  std::string fault;                    // "line N: what is wrong", empty when the trace obeys
  int64_t lastSlotClosed = -1;          // the last slot whose closer the trace holds
  int64_t numbersRead = 0;              // numbers taken by the backoff lines of the trace
  bool numbersReused = false;           // a backoff took a number after the file's last one
  bool endsAtNumberRead = false;        // a stopped trace ends where a backoff takes a number
  bool endedBySuccess = false;          // a run that ends at its first success did so
  bool slotOneSuccessReturned = false;  // a station that succeeded in slot 1 backed off in 2
  int64_t farthestReachedJump = 0;      // the longest backoff whose target slot was examined
  int64_t firstSlotDraws = 0;           // first-slot draws, one per station
  std::array<int64_t, mostStations> firstSlotTwos{};  // first-slot draws of slot 2, per station
  int64_t backoffsWithRange = 0;                      // backoffs whose upper end was at least 1
  double backoffFractionSum = 0;                      // b / upper end summed over those backoffs
};

checkResult checkTrace(std::string_view trace, const std::vector<int32_t>& numbers,
                       const traceProgram& program, traceEnd end);

}  // namespace traceCheck
