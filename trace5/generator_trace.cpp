#include "generator_trace.h"

#include <array>

#include "generator_backoff.h"
#include "number_stream.h"
#include "output.h"
#include "pending_slot_counts.h"
#include "records.h"
#include "trace_texts.h"

namespace generatorTrace {
namespace {

using namespace contention;

// The run's state, created once; everything starts at zero.
std::array<stations, stationRecords> st{};
pendingSlotCounts timeArray{};
numberStream inputFile{};

void examineFirstSlot(const generatorTraceRules& rules) {
  printSlotHeader(0);
  for (int n = 0; n < rules.stationsExamined; ++n) {
    firstSlotDraw(st[n], timeArray);
    printBackoffLine(n, st[n]);
  }
  printSlotCloser();
}

void printSuccess(int n) {
  printSuccessStart(n);
  endLine();
  printSlotCloser();
}

// Station n's turn in timeSlot. Returns whether the station transmitted.
bool stationStep(const generatorTraceRules& rules, int n, int64_t timeSlot) {
  stations& station = st[n];
  if (attemptsIn(timeArray, timeSlot) == 1 && station.arrivalTimeSlot == timeSlot) {
    printSuccess(n);
    return true;
  }
  if (station.arrivalTimeSlot == timeSlot) {
    generatorBackoffDraw(station, timeSlot, inputFile, timeArray);
    printBackoffLine(n, station);
  } else if (n == rules.stationsExamined - 1 && attemptsIn(timeArray, timeSlot) == 0) {
    put(noAttemptLine);
  }
  return false;
}

// A success schedules nothing, so no slot's count changes.
void settleAfterSuccess(stations& station) {
  station.arrivalTimeSlot = slotAfterSuccess;
  station.collisions = 0;
}

// Examines slot timeSlot >= 1. Returns whether a success in it ended the run.
bool examineSlot(const generatorTraceRules& rules, int64_t timeSlot) {
  printSlotHeader(timeSlot);
  for (int n = 0; n < rules.stationsExamined; ++n) {
    if (!stationStep(rules, n, timeSlot)) continue;
    if (rules.endsAtFirstSuccess) return true;
    settleAfterSuccess(st[n]);
  }
  printSlotCloser();
  return false;
}

}  // namespace

int runGeneratorTrace(const generatorTraceRules& rules) {
  openRandomNumberFile(inputFile);
  examineFirstSlot(rules);
  for (int64_t timeSlot = 1; timeSlot < rules.slotLimit; ++timeSlot) {
    forgetSlotsBefore(timeArray, timeSlot);
    if (examineSlot(rules, timeSlot)) break;
  }
  closeNumberStream(inputFile);
  return finishOutput();
}

}  // namespace generatorTrace
