#include "zip_writer.h"

namespace moodle {
std::string zipBytes(const std::vector<zipEntry>&) { throw zipError("not yet"); }
}  // namespace moodle
