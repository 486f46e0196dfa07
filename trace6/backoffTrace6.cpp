// backoff-trace6: the generator trace of backoff-trace5 with six stations and a budget of ten
// slots. The run ends at the first success, after its success output, or after slot 9.
#include "failure.h"
#include "generator_trace.h"
#include "records.h"

namespace contention {
const char* const programName = "backoff-trace6";
}

namespace {

constexpr generatorTrace::generatorTraceRules rules{
    contention::trace6Sizes.stationsExamined, static_cast<int64_t>(contention::trace6Sizes.slots),
    true};
static_assert(rules.stationsExamined <= static_cast<int>(contention::stationRecords));

}  // namespace

int main() { return generatorTrace::runGeneratorTrace(rules); }
