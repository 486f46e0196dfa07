// Zips written with the same bytes for the same entries: every entry has one fixed time and
// mode, in every time zone, so that a set made twice from one seed and one worksheet is the
// same, zips included.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace moodle {

// A zip that libarchive cannot write.
struct zipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct zipEntry {
  std::string name;   // its path in the zip, "/"-separated, UTF-8 (written with the UTF-8 flag)
  std::string bytes;  // its content
};

// The zip of entries, in their order; a zipError where libarchive refuses.
std::string zipBytes(const std::vector<zipEntry>& entries);

}  // namespace moodle
