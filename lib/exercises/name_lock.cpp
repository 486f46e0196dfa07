#include "name_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "exercise_set.h"

namespace exercises {
namespace {

namespace fs = std::filesystem;

// Another run holds a name only while it puts its set in place; one that holds it longer is
// stopped or stuck, and waiting for it would hang this run.
constexpr std::chrono::seconds longestWait{30};
constexpr std::chrono::milliseconds betweenTries{10};

// Whether the lock file is still the one that descriptor holds: a run that ends removes its
// lock file, and one that opened the file before then holds a lock of a name no other run
// will find.
bool stillInPlace(int descriptor, const fs::path& file) {
  struct stat held {};
  struct stat named {};
  return ::fstat(descriptor, &held) == 0 && ::lstat(file.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

fs::path lockFileOf(const fs::path& name) {
  const std::string lockName = "." + name.filename().string() + ".lock";
  return name.has_parent_path() ? name.parent_path() / lockName : fs::path(lockName);
}

nameLocks::nameLocks(const std::vector<fs::path>& names,
                     const std::function<void()>& whileWaiting) {
  std::vector<fs::path> files;
  files.reserve(names.size());
  for (const fs::path& name : names) files.push_back(lockFileOf(name));
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  try {
    for (const fs::path& file : files) take(file, whileWaiting);
  } catch (...) {
    release();
    throw;
  }
}

nameLocks::~nameLocks() { release(); }

void nameLocks::release() {
  for (auto lock = held.rbegin(); lock != held.rend(); ++lock) {
    ::unlink(lock->file.c_str());
    ::close(lock->descriptor);
  }
  held.clear();
}

void nameLocks::take(const fs::path& file, const std::function<void()>& whileWaiting) {
  const auto giveUp = std::chrono::steady_clock::now() + longestWait;
  for (;;) {
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      throw setError("cannot make the lock " + shownName(file) + ": " + std::strerror(errno));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      if (stillInPlace(descriptor, file)) {
        held.push_back({file, descriptor});
        return;
      }
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      const int error = errno;
      ::close(descriptor);
      throw setError("cannot lock " + shownName(file) + ": " + std::strerror(error));
    }
    ::close(descriptor);
    if (std::chrono::steady_clock::now() > giveUp) {
      throw setError(shownName(file) + ": another run has held it for " +
                     std::to_string(longestWait.count()) +
                     " s; nothing was written (remove the lock file if no run is left)");
    }
    whileWaiting();
    std::this_thread::sleep_for(betweenTries);
  }
}

}  // namespace exercises
