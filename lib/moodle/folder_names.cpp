#include "folder_names.h"

namespace moodle {
std::string folderFullName(std::string_view) { return {}; }
std::string feedbackFolder(const worksheetRow&) { return {}; }
std::string submissionFolder(const worksheetRow&) { return {}; }
std::optional<folderOwner> folderOwnerOf(std::string_view) { return {}; }
}  // namespace moodle
