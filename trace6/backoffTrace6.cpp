// backoff-trace6: the generator trace of backoff-trace5 with six stations and a budget of ten
// slots. The run ends at the first success, after its success output, or after slot 9.
#include "failure.h"
#include "generator_trace.h"
#include "records.h"
#include "standard_options.h"

namespace contention {
const char* const programName = "backoff-trace6";
}

namespace {

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Trace six stations as backoff-trace5 does, up to the first success or for ten\n"
    "slots. Each backoff is bounded by the next number of Lumaro_part1_rn.txt in the\n"
    "current directory.\n";

constexpr generatorTrace::generatorTraceRules rules{
    contention::trace6Sizes.stationsExamined, static_cast<int64_t>(contention::trace6Sizes.slots),
    true};
static_assert(rules.stationsExamined <= static_cast<int>(contention::stationRecords));

}  // namespace

int main(int argc, char* argv[]) {
  commandLine::answerStandardOptions(argc, argv, contention::programName, whatItDoes);
  return generatorTrace::runGeneratorTrace(rules);
}
