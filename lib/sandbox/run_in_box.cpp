// One run in a box: bubblewrap is started directly (fork and exec, no shell) with standard
// input /dev/null and standard output and error in unnamed files of the caller's; the caller
// watches the wall clock and the work folder while the box runs, and waits until the box's
// first process, and with it every process of the box, has ended.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "box_parts.h"
#include "sandbox.h"

namespace sandbox {
namespace {

using steadyClock = std::chrono::steady_clock;

// The caller's own descriptors are moved this high, clear of the ones being set up.
constexpr int clearOfTargets = 100;

// How often the caller looks at the box while it runs, and how long it waits for the box's
// processes to be gone after its first process was killed.
constexpr auto lookInterval = std::chrono::milliseconds(10);
constexpr auto folderLookInterval = std::chrono::milliseconds(40);
constexpr int teardownMilliseconds = 2000;

std::string why(int error) { return std::strerror(error); }

// A file of no name, for what the box prints: nothing of it is left when it is closed.
int unnamedFile() {
  const char* temporary = std::getenv("TMPDIR");
  const std::string folder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  const int file = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file >= 0) return file;
  std::string pattern = folder + "/lumaro-box-output-XXXXXX";
  const int made = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (made >= 0) ::unlink(pattern.c_str());
  return made;
}

// The path of bubblewrap, looked up in PATH before the fork: the child only calls what is safe
// between fork and exec in a program with threads.
std::string bubblewrapPath() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= folders.size()) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    std::string candidate = folders.substr(from, to - from) + "/bwrap";
    if (to > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

// A number of bubblewrap's information (`"child-pid": 123`), once it has said it whole; 0
// before.
uint64_t numberSaid(const std::string& said, const std::string& name) {
  const std::size_t key = said.find("\"" + name + "\"");
  if (key == std::string::npos) return 0;
  const std::size_t digits = said.find_first_of("0123456789", key);
  if (digits == std::string::npos) return 0;
  const std::size_t end = said.find_first_not_of("0123456789", digits);
  if (end == std::string::npos) return 0;
  return std::strtoull(said.c_str() + digits, nullptr, 10);
}

int openProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A handle of the box's first process, from bubblewrap's information once it has said its pid
// and pid namespace: -1 before, and where the process has ended already, so that a pid taken
// again by another process is never killed.
int openBoxProcess(int info, std::string& said) {
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(info, buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<std::size_t>(got));
  }
  const auto pid = static_cast<pid_t>(numberSaid(said, "child-pid"));
  const uint64_t pidNamespace = numberSaid(said, "pid-namespace");
  if (pid <= 0 || pidNamespace == 0) return -1;
  const int process = openProcess(pid);
  if (process < 0) return -1;
  // The handle holds its process; that the pid is still in the box's namespace once it is
  // held shows the process is the box's.
  char link[64] = {};
  const std::string path = "/proc/" + std::to_string(pid) + "/ns/pid";
  const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
  if (length <= 0 || std::string(link) != "pid:[" + std::to_string(pidNamespace) + "]") {
    ::close(process);
    return -1;
  }
  return process;
}

void killProcess(int process) {
  if (process >= 0) ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
}

// Kills the box's first process, which takes every process of the box with it, and waits until
// it has ended.
bool endBox(int boxProcess) {
  if (boxProcess < 0) return true;
  killProcess(boxProcess);
  pollfd ended{boxProcess, POLLIN, 0};
  return ::poll(&ended, 1, teardownMilliseconds) == 1;
}

std::string readBack(int file, uint64_t maxBytes) {
  std::string content;
  char buffer[1 << 16];
  off_t at = 0;
  while (content.size() < maxBytes) {
    const uint64_t wanted = std::min<uint64_t>(sizeof buffer, maxBytes - content.size());
    const ssize_t got = ::pread(file, buffer, wanted, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return content;
}

uint64_t fileSize(int file) {
  struct stat status {};
  return ::fstat(file, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// The box's first process ends with the program's exit status, or 128 and the signal that
// ended the program.
void readEnd(int status, runRecord& record) {
  if (WIFSIGNALED(status)) {
    record.signal = WTERMSIG(status);
    return;
  }
  const int code = WEXITSTATUS(status);
  if (code > 128 && code < 128 + NSIG) {
    record.signal = code - 128;
  } else {
    record.exitStatus = code;
  }
}

limitHit limitThatEnded(const runRecord& record, const limits& limit) {
  if (record.signal == SIGXFSZ) return limitHit::output;
  // The kernel kills a process at the CPU limit, in whole seconds. The times the box's processes
  // report can fall short of it, most where a fork bomb's processes are killed by the hundred;
  // the only other SIGKILL in a box is the program's own.
  const double cpuLimit = std::max(1.0, std::ceil(limit.cpuSeconds));
  if (record.signal == SIGXCPU ||
      (record.signal == SIGKILL && record.cpuSeconds >= 0.5 * cpuLimit)) {
    return limitHit::cpu;
  }
  if (record.outputBytes >= limit.outputBytes) return limitHit::output;
  // An allocation refused ends a program by its own choice, so the memory limit is named when
  // the program ended badly near it.
  const bool endedBadly = record.signal != 0 || record.exitStatus != 0;
  if (endedBadly && record.memoryBytes >= limit.memoryBytes / 4 * 3) return limitHit::memory;
  return limitHit::none;
}

std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The caller's side of a box: the watch while it runs, and the reading of what it left.
class boxRun {
 public:
  explicit boxRun(const policy& given) : given(given) {}
  boxRun(const boxRun&) = delete;
  boxRun& operator=(const boxRun&) = delete;
  ~boxRun() {
    for (const int descriptor : descriptors) ::close(descriptor);
  }

  runRecord run();

 private:
  int keep(int descriptor);
  bool openFiles(runRecord& record);
  void watch();
  void lookForBoxProcess();
  void readRecord(runRecord& record) const;

  const policy& given;
  std::vector<int> descriptors;
  startSetup setup;
  int info = -1;
  int failure = -1;
  int report = -1;
  int started = -1;
  pid_t keeper = -1;
  int boxProcess = -1;
  bool boxProcessLookedFor = false;  // bubblewrap has said it, and it was opened if it could be
  std::string said;
  limitHit killedFor = limitHit::none;
  keeperReport ended;
  steadyClock::time_point start;
};

// Keeps a descriptor of the run, moved clear of those being set up in the child.
int boxRun::keep(int descriptor) {
  if (descriptor >= 0 && descriptor < clearOfTargets) {
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, clearOfTargets);
    ::close(descriptor);
    descriptor = moved;
  }
  if (descriptor >= 0) descriptors.push_back(descriptor);
  return descriptor;
}

bool boxRun::openFiles(runRecord& record) {
  setup.input = keep(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  setup.output = keep(unnamedFile());
  setup.error = keep(unnamedFile());
  int pipes[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  for (auto& ends : pipes) {
    if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  info = keep(pipes[0][0]);
  setup.info = keep(pipes[0][1]);
  failure = keep(pipes[1][0]);
  setup.failure = keep(pipes[1][1]);
  report = keep(pipes[2][0]);
  setup.report = keep(pipes[2][1]);
  started = keep(pipes[3][0]);
  setup.started = keep(pipes[3][1]);
  if (setup.input < 0 || setup.output < 0 || setup.error < 0 || info < 0 || setup.info < 0 ||
      failure < 0 || setup.failure < 0 || report < 0 || setup.report < 0 || started < 0 ||
      setup.started < 0 || ::fcntl(info, F_SETFL, O_NONBLOCK) != 0 ||
      ::fcntl(report, F_SETFL, O_NONBLOCK) != 0 || ::fcntl(started, F_SETFL, O_NONBLOCK) != 0) {
    record.trouble = "cannot make the box's files: " + why(errno);
    return false;
  }
  for (const readOnlyFile& copied : given.readOnlyFiles) {
    const int file = keep(::open(copied.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (file < 0) {
      record.trouble = "cannot read " + copied.hostPath + ": " + why(errno);
      return false;
    }
    setup.copies.push_back(file);
  }
  return true;
}

void boxRun::lookForBoxProcess() {
  if (boxProcess < 0 && !boxProcessLookedFor) {
    boxProcess = keep(openBoxProcess(info, said));
    boxProcessLookedFor = numberSaid(said, "pid-namespace") != 0;
  }
}

// Until the keeper ends: the box is killed when the wall clock passes its limit or the work
// folder holds more than it may.
void boxRun::watch() {
  // The wait between looks ends early when the keeper ends.
  const int keeperProcess = keep(openProcess(keeper));
  steadyClock::time_point lastFolderLook = start;
  const auto wallLimit = std::chrono::duration<double>(given.limit.wallSeconds);
  for (;;) {
    lookForBoxProcess();
    int status = 0;
    const pid_t done = ::waitpid(keeper, &status, WNOHANG);
    if (done == keeper || (done < 0 && errno != EINTR)) break;
    const steadyClock::time_point now = steadyClock::now();
    if (killedFor == limitHit::none && now - start > wallLimit) killedFor = limitHit::wall;
    if (killedFor == limitHit::none && now - lastFolderLook >= folderLookInterval) {
      lastFolderLook = now;
      if (measureFolder(given.workFolder, given.limit).beyond) killedFor = limitHit::workFolder;
    }
    if (killedFor != limitHit::none) {
      // The box's first process takes the box with it, and bubblewrap ends after it; a box not
      // yet made ends with its keeper, since each process started dies with its parent.
      if (boxProcess >= 0) {
        killProcess(boxProcess);
      } else {
        ::kill(keeper, SIGKILL);
      }
    }
    if (keeperProcess >= 0) {
      pollfd keeperEnds{keeperProcess, POLLIN, 0};
      ::poll(&keeperEnds, 1, static_cast<int>(lookInterval.count()));
    } else {
      std::this_thread::sleep_for(lookInterval);
    }
  }
  lookForBoxProcess();
}

void boxRun::readRecord(runRecord& record) const {
  record.cpuSeconds = static_cast<double>(ended.userMicroseconds + ended.systemMicroseconds) / 1e6;
  record.memoryBytes = static_cast<uint64_t>(ended.largestResidentKiB) * 1024;
  record.outputBytes = std::min(fileSize(setup.output), given.limit.outputBytes);
  record.standardOutput = readBack(setup.output, given.limit.outputBytes);
  record.standardError = readBack(setup.error, standardErrorBytes);
  readEnd(ended.status, record);
}

runRecord boxRun::run() {
  runRecord record;
  if (given.command.empty()) {
    record.trouble = "no program to run";
    return record;
  }
  const std::string bubblewrap = bubblewrapPath();
  if (bubblewrap.empty()) {
    record.trouble = "bwrap not found: install the package bubblewrap";
    return record;
  }
  if (!openFiles(record)) return record;
  setup.dropToBoxUser = callerIsRoot();
  std::vector<std::string> words = boxArguments(given);
  words.insert(words.begin(), bubblewrap);
  const std::vector<char*> arguments = pointersTo(words);

  start = steadyClock::now();
  keeper = startKeeper(setup, arguments.data());
  if (keeper < 0) {
    record.trouble = "cannot start bwrap: " + why(errno);
    return record;
  }
  // Only the keeper, bubblewrap and the box write on these; the reads below end when they have.
  for (const int writer : {setup.failure, setup.info, setup.report, setup.started}) {
    ::close(writer);
    std::erase(descriptors, writer);
  }
  int startError = 0;
  const bool notStarted =
      ::read(failure, &startError, sizeof startError) == static_cast<ssize_t>(sizeof startError);

  watch();
  const bool boxGone = endBox(boxProcess);
  const bool reported = ::read(report, &ended, sizeof ended) == static_cast<ssize_t>(sizeof ended);
  char word = 0;
  const bool made = ::read(started, &word, 1) == 1 && word == 'x';
  record.wallSeconds = std::chrono::duration<double>(steadyClock::now() - start).count();
  if (notStarted) {
    record.trouble = "cannot start " + bubblewrap + ": " + why(startError);
    return record;
  }
  if (reported) readRecord(record);
  if (!boxGone) {
    record.trouble = "the box's processes did not end when it was killed";
    return record;
  }
  if (!made || !reported) {
    // Nothing of the program's has run, so standard error holds bubblewrap's words alone.
    const std::size_t lineEnd = record.standardError.find('\n');
    record.trouble = record.standardError.substr(0, lineEnd);
    if (killedFor == limitHit::wall) record.trouble = "the box was not made within the wall clock";
    if (record.trouble.empty()) record.trouble = "bwrap could not make the box";
    return record;
  }
  record.started = true;
  record.limit = killedFor != limitHit::none ? killedFor : limitThatEnded(record, given.limit);
  if (record.limit == limitHit::none && measureFolder(given.workFolder, given.limit).beyond) {
    record.limit = limitHit::workFolder;
  }
  return record;
}

}  // namespace

runRecord runInBox(const policy& given) { return boxRun(given).run(); }

}  // namespace sandbox
