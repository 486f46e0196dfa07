// The workbench has no libarchive, and so no hand-out: --class is refused there.
#include "class_handout.h"
#include "exercise_set.h"

namespace exercises {

bool handOutsAvailable() { return false; }

std::string handOutZip(const moodle::worksheet& /*sheet*/,
                       const std::vector<std::vector<namedFile>>& /*handOuts*/) {
  throw setError("--class is not available in the workbench");
}

}  // namespace exercises
