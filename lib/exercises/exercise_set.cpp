#include "exercise_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <vector>

#include "class_handout.h"
#include "command_line.h"
#include "moodle_quiz.h"
#include "name_lock.h"

namespace exercises {
namespace {

namespace fs = std::filesystem;

std::string why(int error) { return std::strerror(error); }

// A handler may interrupt the program anywhere, so it does no more than store into this type,
// which the language allows it to write.
volatile std::sig_atomic_t stoppingSignal = 0;

extern "C" void askToStop(int signal) { stoppingSignal = signal; }

// Throwing instead of exiting lets the destructors run, which remove the temporary folder and
// file.
void throwIfStopped() {
  if (stoppingSignal != 0) throw setError("stopped by signal " + std::to_string(stoppingSignal));
}

// The folder's own name: "sets/class/" and "sets/class" both name "class" in "sets".
fs::path withoutTrailingSeparator(const fs::path& folder) {
  // A normalised path that ends in a separator has an empty filename, and its parent_path() is the
  // same folder without the separator.
  fs::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

// A name beside path that no file has yet: ".NAME.tmp-XXXXXX" in path's folder.
std::string temporaryPattern(const fs::path& path, std::string_view kind) {
  // The temporary name lies in the same folder as its destination because rename(2) does not work
  // across file systems.
  const fs::path parent = path.parent_path();
  const std::string name = "." + path.filename().string() + "." + std::string(kind) + "-XXXXXX";
  return (parent.empty() ? fs::path(name) : parent / name).string();
}

// The mode a folder or file made by mkdir or open with 0777 or 0666 would have.
mode_t withoutUmask(mode_t mode) {
  // The mask can be read only by setting it, so the second call puts it back. With a mask of 022,
  // 0777 becomes 0755 and 0666 becomes 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

fs::path makeTemporaryFolder(const fs::path& beside, std::string_view kind) {
  std::string pattern = temporaryPattern(beside, kind);
  // mkdtemp(3) writes the chosen name over the X's, so it needs a writable buffer that ends in a
  // null character.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw setError("cannot make a folder beside " + shownName(beside) + ": " + why(errno));
  }
  fs::path made(name.data());
  // mkdtemp(3) makes the folder with mode 0700, which would shut out other users once it is
  // renamed into place.
  if (::chmod(made.c_str(), withoutUmask(0777)) != 0) {
    throw setError("cannot set the mode of " + shownName(made) + ": " + why(errno));
  }
  return made;
}

// A folder that cannot be read counts as not empty, so it is not replaced without --force.
bool isEmptyFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_empty(folder, error) && !error;
}

// Renames from to to; a failure is told as what it keeps from happening ("cannot write
// quiz.xml"), since the temporary names are gone by the time the message is read.
void renameOrThrow(const fs::path& from, const fs::path& to, const std::string& whatFails) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw setError(whatFails + ": " + why(errno));
}

// Creates path; a failure is told by the name the file is made for (shown).
int createFile(const fs::path& path, const fs::path& shown) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) throw setError("cannot create " + shownName(shown) + ": " + why(errno));
  return descriptor;
}

// Swaps the folders of two names in one step. Returns false where the file system cannot
// (and the workbench's has no such call); a failure of another kind is thrown as whatFails.
bool exchanged(const fs::path& one, const fs::path& other, const std::string& whatFails) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  if (::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    throw setError(whatFails + ": " + why(errno));
  }
#else
  (void)one;
  (void)other;
  (void)whatFails;
#endif
  return false;
}

void writeAll(int descriptor, const fs::path& path, std::string_view content) {
  while (!content.empty()) {
    // Looked at before each write, so a write that a stopping signal ended with EINTR comes back
    // here and throws, while one ended by another signal is tried again.
    throwIfStopped();
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw setError("cannot write " + shownName(path) + ": " + why(errno));
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Some file systems report a failed write only at close, so its result counts as part of the
// writing.
void closeOrThrow(int descriptor, const fs::path& path) {
  if (::close(descriptor) != 0) {
    throw setError("cannot write " + shownName(path) + ": " + why(errno));
  }
}

// The names a set is put at: its folder, and its quiz's file unless that is a FIFO or a
// device, which is written through and holds no set.
std::vector<fs::path> lockedNames(const setRequest& request) {
  std::vector<fs::path> names = {withoutTrailingSeparator(request.folder)};
  if (request.moodleFile) {
    struct stat status {};
    const bool device = ::lstat(request.moodleFile->c_str(), &status) == 0 &&
                        !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode) &&
                        !S_ISDIR(status.st_mode);
    if (!device) names.emplace_back(*request.moodleFile);
  }
  return names;
}

}  // namespace

std::string shownName(const fs::path& path) { return commandLine::quotedName(path.string()); }

void stopCleanlyOnSignals() {
  struct sigaction action {};
  action.sa_handler = askToStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in open(2) or write(2) ends with EINTR
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    // A signal that was ignored when the program started stays ignored, as nohup(1) expects for
    // SIGHUP.
    if (before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }
  // With these two ignored, a file over the size limit or a pipe without a reader makes write(2)
  // fail with an error, which is reported and cleaned up after like the others.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

// To be called once the pending set and file are destroyed, since the default action ends the
// process without running destructors. Ending by the signal itself shows the parent process what
// stopped the program.
void endBySignalIfStopped() {
  const int signal = stoppingSignal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Pads to the width of count, at least three digits, so that names sort in number order: 7 of 40
// is "007", 7 of 1000 is "0007". The min keeps the unsigned subtraction from wrapping when number
// is longer than that width.
std::string variantName(int64_t number, int64_t count) {
  constexpr std::size_t leastDigits = 3;
  const std::size_t digits = std::max(leastDigits, std::to_string(count).size());
  std::string name = std::to_string(number);
  return std::string(digits - std::min(digits, name.size()), '0') + name;
}

pendingSet::pendingSet(const fs::path& given, bool replace)
    : folder(withoutTrailingSeparator(given)), replace(replace) {
  std::error_code error;
  // The status is that of the name itself: a symbolic link, even one to a folder, is refused as
  // not a folder.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      throw setError(shownName(folder) + ": exists and is not a folder");
    }
    if (!replace && !isEmptyFolder(folder)) {
      throw setError(shownName(folder) + ": exists and is not empty (--force replaces it)");
    }
  }
  // Made after the checks, so that a refused folder leaves nothing behind.
  temporary = makeTemporaryFolder(folder, "tmp");
}

pendingSet::~pendingSet() {
  std::error_code ignored;
  if (!placed) fs::remove_all(temporary, ignored);
}

// The files and folders of the set are named in messages as they will be named once the set
// is in place: the temporary folder is gone by the time a message is read.
void pendingSet::makeFolder(const std::string& name) const {
  throwIfStopped();
  const fs::path path = temporary / name;
  if (::mkdir(path.c_str(), 0777) != 0) {
    throw setError("cannot make " + shownName(folder / name) + ": " + why(errno));
  }
}

void pendingSet::writeFile(const std::string& name, std::string_view content) const {
  const fs::path shown = folder / name;
  const int descriptor = createFile(temporary / name, shown);
  try {
    writeAll(descriptor, shown, content);
  } catch (const setError&) {
    ::close(descriptor);
    throw;
  }
  closeOrThrow(descriptor, shown);
}

void pendingSet::placeNew() {
  throwIfStopped();
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  // Checked again under the lock: another run, or anyone, may have put something there while
  // this set was made.
  if (fs::exists(status) && !fs::is_directory(status)) {
    throw setError(shownName(folder) + ": exists and is not a folder");
  }
  if (fs::exists(status) && !isEmptyFolder(folder)) {
    if (!replace) {
      throw setError(shownName(folder) +
                     ": another set was put there while this one was made; nothing was "
                     "written (--force replaces it)");
    }
    const std::string whatFails = "cannot write " + shownName(folder);
    if (exchanged(temporary, folder, whatFails)) {
      old = temporary;
      swapped = true;
      placed = true;
      return;
    }
    // Where the two cannot change places in one step, the folder there was moves aside
    // first, and comes back if the new set cannot take its name.
    old = makeTemporaryFolder(folder, "old");
    renameOrThrow(folder, old, "cannot move the earlier set " + shownName(folder) + " aside");
  }
  try {
    renameOrThrow(temporary, folder, "cannot write " + shownName(folder));
  } catch (const setError&) {
    if (!old.empty()) ::rename(old.c_str(), folder.c_str());
    old.clear();
    throw;
  }
  placed = true;
}

// After this the earlier set cannot come back. If the removal fails, the new set still stays in
// place, since placed remains true.
void pendingSet::dropOld() {
  if (old.empty()) return;
  std::error_code error;
  fs::remove_all(old, error);
  if (error) throw setError("cannot remove the old set " + shownName(old) + ": " + error.message());
}

void pendingSet::restoreOld() {
  if (!placed) return;
  // The new set goes back to a temporary name, which the destructor removes.
  if (swapped) {
    // Called as an error unwinds: a failure here leaves the new set in place, and that error
    // is the one told.
    try {
      if (!exchanged(folder, old, "")) return;
    } catch (const setError&) {
      return;
    }
    temporary = old;
    old.clear();
    swapped = false;
    placed = false;
    return;
  }
  if (::rename(folder.c_str(), temporary.c_str()) != 0) return;
  placed = false;
  if (!old.empty()) ::rename(old.c_str(), folder.c_str());
}

pendingFile::pendingFile(fs::path given) : file(std::move(given)), descriptor(-1) {
  struct stat status {};
  // What exists as a device, a FIFO or a socket is to be written into, not replaced by a rename,
  // so its text is held in memory until commit(). A directory takes the other way, and the rename
  // in commit() then fails.
  if (::lstat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode) &&
      !S_ISDIR(status.st_mode)) {
    throughDevice = true;
    return;
  }
  std::string pattern = temporaryPattern(file, "tmp");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor = ::mkstemp(name.data());
  if (descriptor < 0) {
    throw setError("cannot make a file beside " + shownName(file) + ": " + why(errno));
  }
  temporary = name.data();
  if (::fchmod(descriptor, withoutUmask(0666)) != 0) {
    // errno is saved because close and unlink may change it. The cleanup is done here since a
    // constructor that throws does not get its destructor run.
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throw setError("cannot set the mode of " + shownName(temporary) + ": " + why(error));
  }
}

// After a commit through a temporary file both tests are false; before it, they close and remove
// the unfinished file.
pendingFile::~pendingFile() {
  if (descriptor >= 0) ::close(descriptor);
  if (!temporary.empty()) ::unlink(temporary.c_str());
}

void pendingFile::append(std::string_view text) {
  if (throughDevice) {
    held.append(text);
    return;
  }
  writeAll(descriptor, file, text);  // named as the file it becomes, as rtt-table names it
}

void pendingFile::commit() {
  if (throughDevice) {
    // Opening a FIFO waits for a reader. A stopping signal ends that wait, and is then reported as
    // such rather than as a failure to open.
    const int device = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (device < 0) {
      throwIfStopped();
      throw setError("cannot open " + shownName(file) + ": " + why(errno));
    }
    try {
      writeAll(device, file, held);
    } catch (const setError&) {
      ::close(device);
      throw;
    }
    closeOrThrow(device, file);
    return;
  }
  const int open = descriptor;
  // Given up before the close, so that the destructor does not close the same descriptor again if
  // closeOrThrow() throws.
  descriptor = -1;
  closeOrThrow(open, temporary);
  renameOrThrow(temporary, file, "cannot write " + shownName(file));
  // Cleared after the rename has succeeded; until then the destructor still removes the temporary
  // file.
  temporary.clear();
}

void makeSet(const setRequest& request,
             const std::function<variantFiles(int64_t, const std::string&)>& variant) {
  pendingSet set(request.folder, request.replace);
  std::optional<pendingFile> quiz;
  if (request.moodleFile) {
    quiz.emplace(*request.moodleFile);
    quiz->append(quizStart(request.quizCategory));
  }
  std::string answers = request.answersStart;
  std::vector<std::string> names;
  std::vector<std::vector<namedFile>> handOuts;
  for (int64_t number = 1; number <= request.count; ++number) {
    throwIfStopped();
    const std::string name = variantName(number, request.count);
    variantFiles made = variant(number, name);
    set.makeFolder(name);
    for (const auto& [file, content] : made.files) {
      set.writeFile(std::string(name).append("/").append(file), content);
    }
    answers += made.answers;
    if (quiz) quiz->append(made.question);
    if (request.classSheet != nullptr) {
      names.push_back(name);
      handOuts.push_back(std::move(made.handOut));
    }
  }
  set.writeFile("answers.tsv", answers);
  if (request.classSheet != nullptr) {
    set.writeFile("class.tsv", classListOf(*request.classSheet, names));
    set.writeFile("handout.zip", handOutZip(*request.classSheet, handOuts));
  }
  if (quiz) quiz->append(quizEnd());
  // The set and its quiz are put in place together, under the lock of both names: a quiz
  // that cannot be put in place takes the new set away again and puts back the one there was.
  {
    const nameLocks locks(lockedNames(request), throwIfStopped);
    set.placeNew();
    try {
      if (quiz) quiz->commit();
    } catch (const setError&) {
      set.restoreOld();
      throw;
    }
  }
  set.dropOld();
}

}  // namespace exercises
