// What every student of a class is marked against: the rubric, the sets, the example file,
// who has which variant, and how programs are run. Read once, then shared, read-only, by the
// threads that mark the students.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exercise_sets.h"
#include "rubric.h"

namespace lumaroMark {

// The limits of one box, each an option of the command line.
struct runLimits {
  double cpuSeconds = 5;
  double wallSeconds = 20;
  uint64_t outputBytes = uint64_t{8} << 20;
  uint64_t memoryBytes = uint64_t{512} << 20;
  int processes = 16;
  double compileCpuSeconds = 30;
};

// How students' programs are run.
enum class programPolicy {
  inSandbox,       // in the sandbox, which works
  refused,         // the sandbox cannot be made: programs are not run
  withoutSandbox,  // --unsafe-no-sandbox: run without it, as the teacher asked
};

struct markingContext {
  rubric rules;
  double maximumGrade = 0;
  backoffSet backoff;
  std::optional<timeoutSet> timeout;
  std::optional<numbersFile> example;
  std::map<std::string, std::vector<std::string>> variantOwners;  // variant: full names
  runLimits limits;
  programPolicy policy = programPolicy::refused;
  std::string sandboxProblem;  // why programs are not run, for the feedback
  int hiddenVariants = 2;      // variants made on the spot per program
};

// The variant of the set of that name, or nullptr.
const numbersFile* backoffVariantNamed(const markingContext& context, const std::string& name);
const timeoutVariant* timeoutVariantNamed(const markingContext& context, const std::string& name);

}  // namespace lumaroMark
