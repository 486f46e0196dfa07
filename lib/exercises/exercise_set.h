// Writing a set of exercises as a whole or not at all: every file goes into a temporary folder
// beside the set's folder, which is renamed to the set's name only when the set is complete.
// A run that fails half way leaves the old folder (or none) as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "worksheet.h"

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
  // Refuses the folder given when it exists and is not empty unless replace is set, and a name
  // that exists and is not a folder; then makes the temporary folder beside it.
  pendingSet(const std::filesystem::path& given, bool replace);
  ~pendingSet();
  pendingSet(const pendingSet&) = delete;
  pendingSet& operator=(const pendingSet&) = delete;

  // Makes a folder of the set, named relative to the set's folder.
  void makeFolder(const std::string& name) const;
  // Writes a file of the set, named relative to the set's folder.
  void writeFile(const std::string& name, std::string_view content) const;
  // Gives the set its name, where the folder is empty or missing, or replace is set; the
  // folder there was before is kept aside until dropOld() or put back by restoreOld(). The
  // name holds a set at every moment: the new set and the old one change places in one step
  // where the file system can, so that a kill leaves one of them there. Called with the
  // name's lock held (see name_lock.h).
  void placeNew();
  void dropOld();
  void restoreOld();

 private:
  std::filesystem::path folder;
  std::filesystem::path temporary;
  std::filesystem::path old;  // the folder there was before, once the new set is in place
  bool swapped = false;       // the old set is at the temporary name, the new one's before
  bool replace;
  bool placed = false;
};

// A single file written as a whole or not at all: into a temporary file beside it, renamed to
// its name by commit(), as rtt-table writes its tables: a symbolic link of the name is
// replaced, not followed. A FIFO or a device is written through instead, never replaced by a
// regular file: what is appended is kept and written to it by commit(). The destructor removes
// the temporary file unless commit() ran.
class pendingFile {
 public:
  explicit pendingFile(std::filesystem::path given);
  ~pendingFile();
  pendingFile(const pendingFile&) = delete;
  pendingFile& operator=(const pendingFile&) = delete;

  void append(std::string_view text);
  void commit();

 private:
  std::filesystem::path file;
  std::filesystem::path temporary;
  int descriptor;
  bool throughDevice = false;  // the name is a FIFO or a device
  std::string held;            // what goes through it
};

// What a set is made of and where it goes.
struct setRequest {
  int64_t count;                          // variants
  std::string folder;                     // the set's folder
  bool replace;                           // a folder that is not empty may be replaced
  std::optional<std::string> moodleFile;  // where the quiz goes, if anywhere
  std::string_view quizCategory;          // the category of the quiz's questions
  std::string answersStart;               // the first lines of answers.tsv
  const moodle::worksheet* classSheet;    // the class of --class, a variant per row; or none
};

// What one variant adds to the set.
struct variantFiles {
  std::vector<std::pair<std::string, std::string>> files;    // the variant's folder's files
  std::string answers;                                       // its lines of answers.tsv
  std::string question;                                      // its question, when a quiz is made
  std::vector<std::pair<std::string, std::string>> handOut;  // what its student is given
};

// Makes the set: for variant number 1 to count, its folder, named by variantName(), with the
// files variant(number, name) gives; answers.tsv; the quiz if asked for; and for a class,
// class.tsv and handout.zip. Written whole or not at all, and put in place with its quiz
// under the lock of both names; a setError says what failed.
void makeSet(const setRequest& request,
             const std::function<variantFiles(int64_t, const std::string&)>& variant);

// From now on SIGINT, SIGTERM and SIGHUP stop the making of a set: the temporary set and
// quiz are removed as a setError unwinds, and endBySignalIfStopped() ends the process by the
// signal. A file size limit (ulimit -f) and a reader of a FIFO that goes away are write
// errors, not signals that end the process with the temporaries left behind.
void stopCleanlyOnSignals();

// Ends the process by the signal that stopped the set, if one did; returns otherwise.
void endBySignalIfStopped();

// The name a message shows of a file or folder.
std::string shownName(const std::filesystem::path& path);

}  // namespace exercises
