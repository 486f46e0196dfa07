// The five programs whose traces can be replayed, and what sets their runs apart.
#pragma once

#include <cstdint>
#include <string_view>

#include "generator_trace.h"
#include "records.h"

namespace traceCheck {

// How a program draws its backoffs and what it prints.
enum class traceKind {
  slotTrace,      // pt1b-solver: the file-driven slot-by-slot trace
  reportedTrace,  // pt1ab-solver: the same trace with success reports
  finalReport,    // pt1c-solver: a silent run and one report at its end
  generatorTrace  // backoff-trace5 and backoff-trace6: draws from the generator
};

struct traceProgram {
  std::string_view name;  // the program's name on the command line
  traceKind kind;
  int stationsExamined;     // stations 0 ... stationsExamined - 1
  int64_t slotLimit;        // slots 0 ... slotLimit - 1 are examined
  bool endsAtFirstSuccess;  // the first success ends the run (generator traces)
};

inline constexpr traceProgram pt1bSolver{"pt1b-solver", traceKind::slotTrace,
                                         contention::pt1bSizes.stationsExamined,
                                         static_cast<int64_t>(contention::pt1bSizes.slots), false};
inline constexpr traceProgram pt1abSolver{
    "pt1ab-solver", traceKind::reportedTrace, contention::pt1abSizes.stationsExamined,
    static_cast<int64_t>(contention::pt1abSizes.slots), false};
inline constexpr traceProgram pt1cSolver{"pt1c-solver", traceKind::finalReport,
                                         contention::pt1cSizes.stationsExamined,
                                         static_cast<int64_t>(contention::pt1cSizes.slots), false};
inline constexpr traceProgram backoffTrace5{"backoff-trace5", traceKind::generatorTrace,
                                            contention::trace5Sizes.stationsExamined,
                                            generatorTrace::endlessSlotLimit, false};
inline constexpr traceProgram backoffTrace6{
    "backoff-trace6", traceKind::generatorTrace, contention::trace6Sizes.stationsExamined,
    static_cast<int64_t>(contention::trace6Sizes.slots), true};

inline constexpr traceProgram tracePrograms[] = {pt1bSolver, pt1abSolver, pt1cSolver, backoffTrace5,
                                                 backoffTrace6};

// Whether the program's run goes on until it is stopped, as backoff-trace5's does.
constexpr bool runsWithoutEnd(const traceProgram& program) {
  return program.slotLimit == generatorTrace::endlessSlotLimit;
}

// The program of that name, or nullptr.
inline const traceProgram* programNamed(std::string_view name) {
  for (const traceProgram& program : tracePrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

// Where a station of backoff-trace5 goes after a success: the fixed slot 2.
using generatorTrace::slotAfterSuccess;

inline constexpr std::size_t mostStations = contention::stationRecords;

}  // namespace traceCheck
