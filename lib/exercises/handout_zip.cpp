// The hand-out's zip, written with libarchive.
#include "class_handout.h"
#include "exercise_set.h"
#include "folder_names.h"
#include "zip_writer.h"

namespace exercises {

bool handOutsAvailable() { return true; }

std::string handOutZip(const moodle::worksheet& sheet,
                       const std::vector<std::vector<namedFile>>& handOuts) {
  std::vector<moodle::zipEntry> entries;
  // Row i is paired with hand-out i by position alone; the shorter list ends the loop, and rows or
  // hand-outs beyond it are left out.
  for (std::size_t i = 0; i < sheet.rows.size() && i < handOuts.size(); ++i) {
    const std::string folder = moodle::feedbackFolder(sheet.rows[i]) + "/";
    for (const auto& [name, content] : handOuts[i]) entries.push_back({folder + name, content});
  }
  try {
    return moodle::zipBytes(entries);
  } catch (const moodle::zipError& error) {
    // Rethrown as setError, the one type makeSet promises for a failure, with the file's name in
    // front.
    throw setError(std::string("handout.zip: ") + error.what());
  }
}

}  // namespace exercises
