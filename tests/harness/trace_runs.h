// What the tests of backoff-trace5 and backoff-trace6 share: the random-number files they run
// the programs on, and the bounds of their statistical checks.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "trace_checker.h"

namespace traceRuns {

struct numberFile {
  std::string name;              // for failure messages
  std::vector<int32_t> numbers;  // the file's numbers, in order
};

// The file's text: the numbers, separated by blanks and newlines.
std::string fileText(const std::vector<int32_t>& numbers);

// Files that exercise the ranges of the backoff draw: all zeros (every upper end 0, stations
// in lockstep, collision counts past 31), small numbers, numbers up to 2147483647, zeros and
// large numbers in turn (a number taken out of order shows as a slot outside its range),
// and a file of one number that runs out at once.
std::vector<numberFile> sampleFiles();

// The largest deviation of a mean of n independent values in [0, 1] from its expectation that
// a correct program exceeds with probability at most failureChance (Hoeffding's inequality).
double meanMargin(int64_t n, double failureChance);

// The chance below which a statistical check may fail a correct program.
inline constexpr double negligible = 1e-9;

// A random-number file that makes the first backoff draw that reaches its bad word fail.
struct badFileCase {
  const char* name;
  const char* content;                // nullptr: no file at all
  std::vector<int32_t> validNumbers;  // the numbers before the bad word
  std::string message;                // standard error, after "program: "
};

std::vector<badFileCase> badFileCases();

// Shows a case by its name in test reports.
void PrintTo(const badFileCase& bad, std::ostream* out);

// Checks a run on a bad file that reached its bad word: exit status 1, the message, and on
// standard output the valid trace up to the backoff draw that read the bad word (nothing for
// a file that cannot be opened).
void expectStopAtBadWord(const harness::runResult& run, const badFileCase& bad,
                         const traceCheck::traceProgram& program, const std::string& programName);

// Checks a run's trace and its standard error: the trace obeys the rules, and standard error
// holds nothing or the one warning of an exhausted file. The warning must be there when the
// trace shows a number reused; a run that ended by its rules must not warn otherwise, while a
// stopped run may have drawn beyond the trace that the reader received.
traceCheck::checkResult expectValidRun(const harness::runResult& run, const numberFile& file,
                                       const traceCheck::traceProgram& program,
                                       traceCheck::traceEnd end, const std::string& programName);

}  // namespace traceRuns
