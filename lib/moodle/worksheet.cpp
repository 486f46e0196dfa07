#include "worksheet.h"

namespace moodle {
worksheet parseWorksheet(std::string, std::string) { throw worksheetError("not yet"); }
worksheet readWorksheet(const std::filesystem::path&) { throw worksheetError("not yet"); }
std::string filledWorksheet(const worksheet&, const std::vector<rowMarks>&) { return {}; }
std::string gradeText(double) { return {}; }
std::string csvCell(std::string_view) { return {}; }
}  // namespace moodle
