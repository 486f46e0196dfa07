// The entries of a zip, read back with libarchive, for the tests of the zips written.
#pragma once

#include <string>
#include <vector>

namespace zipListing {

struct entry {
  std::string name;
  std::string bytes;
  long long modified;  // seconds since the epoch
};

// The zip's entries in order; fails the test where libarchive cannot read it whole.
std::vector<entry> entriesOf(const std::string& zip);

}  // namespace zipListing
