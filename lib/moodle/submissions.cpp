#include "submissions.h"

namespace moodle {
classSubmissions readSubmissions(const std::filesystem::path&, const unpackLimits&) { throw submissionsError("not yet"); }
std::string shownFileName(std::string_view raw, bool) { return std::string(raw); }
}  // namespace moodle
