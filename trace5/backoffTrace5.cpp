// backoff-trace5: five stations contend for time slots with binary exponential backoff. Every
// random choice comes from the process-wide generator; each number of Lumaro_part1_rn.txt only
// bounds the range of one backoff. Prints the trace slot after slot and has no end of its own:
// it runs until a signal (SIGINT, SIGTERM) or a closed pipe stops it.
#include "failure.h"
#include "generator_trace.h"
#include "output.h"
#include "records.h"
#include "standard_options.h"
#include "stop_request.h"

namespace contention {
const char* const programName = "backoff-trace5";
}

namespace {

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Trace five stations whose backoffs a pseudo-random generator draws, each\n"
    "bounded by the next number of Lumaro_part1_rn.txt in the current directory. The\n"
    "trace has no end of its own: stop it with Ctrl-C, or with a reader that stops,\n"
    "such as head.\n";

constexpr generatorTrace::generatorTraceRules rules{contention::trace5Sizes.stationsExamined,
                                                    generatorTrace::endlessSlotLimit, false};
static_assert(rules.stationsExamined <= static_cast<int>(contention::stationRecords));

}  // namespace

int main(int argc, char* argv[]) {
  commandLine::answerStandardOptions(argc, argv, contention::programName, whatItDoes);
  contention::stopBetweenWritesOnSignals();
  return generatorTrace::runGeneratorTrace(rules);
}
