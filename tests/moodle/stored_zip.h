// Zips made byte by byte, for what no careful writer makes: names without the UTF-8 flag in
// code page 437, a flag on a name that is not UTF-8, paths that leave the folder, links.
#pragma once

#include <string>
#include <vector>

namespace fixtures {

struct storedEntry {
  std::string name;
  std::string bytes;     // a link's target, for a link
  bool utf8Flag = true;  // general purpose flag bit 11: the name is UTF-8
  bool link = false;     // a symbolic link, as a Unix zipper stores one
};

// A zip of the entries, stored without compression.
std::string storedZip(const std::vector<storedEntry>& entries);

}  // namespace fixtures
