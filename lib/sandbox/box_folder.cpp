// The work folder of a box: made for the box's user, measured while the box runs, read and
// removed afterwards without trusting anything the program left in it. By then every process
// of the box has ended, so what is measured or removed does not change underneath.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "box_parts.h"
#include "sandbox.h"

namespace sandbox {
namespace {

// Folders nest at most this deep in a work folder; deeper ones end the run, and removal moves
// them up rather than holding a descriptor per level.
constexpr int deepestFolder = 16;

// An open descriptor, closed at the end of its scope.
class descriptor {
 public:
  explicit descriptor(int number) : number(number) {}
  ~descriptor() {
    if (number >= 0) ::close(number);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  [[nodiscard]] int get() const { return number; }

 private:
  int number;
};

int openFolder(int at, const char* name) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in a folder, but "." and "..".
std::vector<std::string> namesIn(int folder) {
  std::vector<std::string> names;
  const int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return names;
  }
  // The copy shares the position of the folder's descriptor, which an earlier listing moved.
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

bool isFolder(int at, const std::string& name) {
  struct stat status {};
  return ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

void addUse(int folder, int depth, const limits& limit, folderUse& use) {
  if (depth > deepestFolder) {
    use.beyond = true;
    return;
  }
  for (const std::string& name : namesIn(folder)) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++use.entries;
    use.bytes += static_cast<uint64_t>(status.st_blocks) * 512;
    if (use.entries > limit.workFolderEntries || use.bytes > limit.workFolderBytes) {
      use.beyond = true;
      return;
    }
    if (S_ISDIR(status.st_mode)) {
      const descriptor inner(openFolder(folder, name.c_str()));
      if (inner.get() >= 0) addUse(inner.get(), depth + 1, limit, use);
      if (use.beyond) return;
    }
  }
}

// Empties folder; a folder too deep is moved up into top under a new name, to be emptied when
// top's turn comes again. Returns whether anything was moved up.
bool removeContents(int folder, int top, int depth, int& movedUp) {
  bool moved = false;
  for (const std::string& name : namesIn(folder)) {
    if (!isFolder(folder, name)) {
      ::unlinkat(folder, name.c_str(), 0);
      continue;
    }
    if (depth >= deepestFolder) {
      const std::string upName = ".moved-up-" + std::to_string(++movedUp);
      moved = ::renameat(folder, name.c_str(), top, upName.c_str()) == 0 || moved;
      continue;
    }
    // The program may have taken every right away from its folders; the caller owns them.
    ::fchmodat(folder, name.c_str(), 0700, 0);
    {
      const descriptor inner(openFolder(folder, name.c_str()));
      if (inner.get() >= 0 && removeContents(inner.get(), top, depth + 1, movedUp)) moved = true;
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  return moved;
}

}  // namespace

bool callerIsRoot() { return ::geteuid() == 0; }

std::string makeBoxFolder(const std::string& parent) {
  std::string base = parent;
  if (base.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    base = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  }
  std::string pattern = base + "/lumaro-box-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a work folder in " + base + ": " + std::strerror(errno));
  }
  if (callerIsRoot() && ::chown(pattern.c_str(), boxUser, boxGroup) != 0) {
    const int error = errno;
    ::rmdir(pattern.c_str());
    throw std::runtime_error("cannot give " + pattern + " to the box's user: " +
                             std::strerror(error));
  }
  return pattern;
}

folderUse measureFolder(const std::string& folder, const limits& limit) {
  folderUse use;
  const descriptor top(openFolder(AT_FDCWD, folder.c_str()));
  if (top.get() >= 0) addUse(top.get(), 1, limit, use);
  return use;
}

bool readBoxFile(const std::string& workFolder, const std::string& name, uint64_t maxBytes,
                 std::string& content) {
  content.clear();
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  const descriptor top(openFolder(AT_FDCWD, workFolder.c_str()));
  if (top.get() < 0) return false;
  // Not blocking: a FIFO the program left opens at once and is then refused as no file.
  const descriptor file(
      ::openat(top.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  char buffer[1 << 16];
  while (content.size() < maxBytes) {
    const uint64_t wanted = std::min<uint64_t>(sizeof buffer, maxBytes - content.size());
    const ssize_t got = ::read(file.get(), buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void removeBoxFolder(const std::string& workFolder) {
  {
    const descriptor top(openFolder(AT_FDCWD, workFolder.c_str()));
    if (top.get() < 0) return;
    ::fchmod(top.get(), 0700);
    int movedUp = 0;
    while (removeContents(top.get(), top.get(), 1, movedUp)) {
    }
  }
  ::rmdir(workFolder.c_str());
}

}  // namespace sandbox
