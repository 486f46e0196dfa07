// Writing a set of exercises as a whole or not at all: every file goes into a temporary folder
// beside the set's folder, which is renamed to the set's name only when the set is complete.
// A run that fails half way leaves the old folder (or none) as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace exercises {

// A file or folder of the set that cannot be made: the message names it and says why.
struct setError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder name of variant number (counted from 1) in a set of count variants: three digits,
// more when count needs them ("001", "1000").
std::string variantName(int64_t number, int64_t count);

// A set being written. The destructor removes the temporary folder unless commit() ran.
class pendingSet {
 public:
  // Refuses a folder that exists and is not empty unless replace is set, and a name that
  // exists and is not a folder; then makes the temporary folder beside it.
  pendingSet(std::filesystem::path folder, bool replace);
  ~pendingSet();
  pendingSet(const pendingSet&) = delete;
  pendingSet& operator=(const pendingSet&) = delete;

  // Makes a folder of the set, named relative to the set's folder.
  void makeFolder(const std::string& name) const;
  // Writes a file of the set, named relative to the set's folder.
  void writeFile(const std::string& name, std::string_view content) const;
  // Where the set is written until commit().
  const std::filesystem::path& temporaryFolder() const { return temporary; }
  // Gives the set its name, in place of a folder there was before.
  void commit();

 private:
  std::filesystem::path folder;
  std::filesystem::path temporary;
  bool replace;
  bool committed = false;
};

// A single file written as a whole or not at all: into a temporary file beside it, renamed to
// its name by commit(). The destructor removes the temporary file unless commit() ran.
class pendingFile {
 public:
  explicit pendingFile(std::filesystem::path file);
  ~pendingFile();
  pendingFile(const pendingFile&) = delete;
  pendingFile& operator=(const pendingFile&) = delete;

  void append(std::string_view text);
  void commit();

 private:
  std::filesystem::path file;
  std::filesystem::path temporary;
  int descriptor;
};

// The name a message shows of a file or folder.
std::string shownName(const std::filesystem::path& path);

}  // namespace exercises
