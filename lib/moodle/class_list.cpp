#include "class_list.h"

namespace moodle {
std::string_view classListHeader() { return "variant\temail\tfull name\tidentifier\n"; }
std::string classListText(const std::vector<classMember>&) { return {}; }
std::vector<classMember> parseClassList(std::string_view, const std::string&) { return {}; }
std::vector<classMember> readClassList(const std::filesystem::path&) { return {}; }
const classMember* memberByEmail(const std::vector<classMember>&, std::string_view) { return nullptr; }
}  // namespace moodle
