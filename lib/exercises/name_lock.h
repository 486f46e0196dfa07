// The names a set and its quiz are put at, taken by one run at a time: an exclusive flock on
// ".NAME.lock" beside the name, so that two runs into one folder or with one quiz file (a
// second terminal, a script's retry) put their sets in place one after the other, each run's
// set with its own quiz, and one that finds the name taken says so.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace exercises {

// Holds the locks of names for as long as it lives, and removes the lock files then. The
// lock files are taken in the order of their paths, so that two runs never wait for each
// other; whileWaiting runs between tries (it may throw to give up, on a signal).
class nameLocks {
 public:
  nameLocks(const std::vector<std::filesystem::path>& names,
            const std::function<void()>& whileWaiting);
  ~nameLocks();
  nameLocks(const nameLocks&) = delete;
  nameLocks& operator=(const nameLocks&) = delete;

 private:
  struct heldLock {
    std::filesystem::path file;
    int descriptor;
  };
  void take(const std::filesystem::path& file, const std::function<void()>& whileWaiting);
  void release();
  std::vector<heldLock> held;
};

// ".NAME.lock" beside name.
std::filesystem::path lockFileOf(const std::filesystem::path& name);

}  // namespace exercises
