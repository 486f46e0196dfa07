// backoff-trace5: five stations contend for time slots with binary exponential backoff. Every
// random choice comes from the process-wide generator; each number of Lumaro_part1_rn.txt only
// bounds the range of one backoff. Prints the trace slot after slot and has no end of its own:
// it runs until a signal (SIGINT, SIGTERM) or a closed pipe stops it.
#include "failure.h"
#include "generator_trace.h"
#include "output.h"
#include "records.h"
#include "stop_request.h"

namespace contention {
const char* const programName = "backoff-trace5";
}

namespace {

constexpr generatorTrace::generatorTraceRules rules{contention::trace5Sizes.stationsExamined,
                                                    generatorTrace::endlessSlotLimit, false};
static_assert(rules.stationsExamined <= static_cast<int>(contention::stationRecords));

}  // namespace

int main() {
  contention::stopBetweenWritesOnSignals();
  return generatorTrace::runGeneratorTrace(rules);
}
