// The processes that start a box: a keeper, the caller's child, which becomes the reaper of
// everything that bubblewrap leaves behind, starts bubblewrap and waits for all of it, so that
// the CPU time and memory of every process of the box reach it (bubblewrap itself ends without
// waiting for the box's first process). Between fork and exec only what is safe in a program
// with threads is called: system calls on descriptors and numbers prepared before the fork.
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "box_parts.h"

namespace sandbox {
namespace {

// Ends a child that could not start the box, with errno on the failure pipe.
[[noreturn]] void failStart(int failure) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(failure, &error, sizeof error);
  ::_exit(127);
}

// The descriptors in place, every other one closed, the box's user when the caller is root,
// and death with the keeper; then bubblewrap.
[[noreturn]] void becomeBubblewrap(const startSetup& setup, char* const* arguments) {
  if (::dup2(setup.input, 0) < 0 || ::dup2(setup.output, 1) < 0 || ::dup2(setup.error, 2) < 0 ||
      ::dup2(setup.info, infoTarget) < 0 || ::dup2(setup.started, startedTarget) < 0) {
    failStart(setup.failure);
  }
  int target = firstFileTarget;
  for (const int copy : setup.copies) {
    if (::dup2(copy, target++) < 0) failStart(setup.failure);
  }
  const int failure = ::dup3(setup.failure, target, O_CLOEXEC);
  if (failure < 0) failStart(setup.failure);
  ::close_range(static_cast<unsigned>(target) + 1, ~0U, 0);
  if (setup.dropToBoxUser) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(boxGroup, boxGroup, boxGroup) != 0 ||
        ::setresuid(boxUser, boxUser, boxUser) != 0) {
      failStart(failure);
    }
  }
  // Set after the change of user, which clears it.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failStart(failure);
  char* const noEnvironment[] = {nullptr};
  ::execve(arguments[0], arguments, noEnvironment);
  failStart(failure);
}

// Adds what a reaped process used. The largest resident size of bubblewrap itself is left out:
// it counts the copy of the caller it was before its exec.
void addUsage(const rusage& usage, bool isBubblewrap, keeperReport& report) {
  report.userMicroseconds += usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec;
  report.systemMicroseconds += usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec;
  if (!isBubblewrap) {
    report.largestResidentKiB = std::max<int64_t>(report.largestResidentKiB, usage.ru_maxrss);
  }
}

// Closes every descriptor above standard error but those of kept, which is in order. Other
// threads of the caller may be starting boxes of their own: a keeper holding their pipes open
// would keep them waiting for as long as its own box runs.
void closeAllBut(const std::vector<int>& kept) {
  unsigned next = 3;
  for (const int descriptor : kept) {
    const auto number = static_cast<unsigned>(descriptor);
    if (number > next) ::close_range(next, number - 1, 0);
    next = std::max(next, number + 1);
  }
  ::close_range(next, ~0U, 0);
}

// Starts bubblewrap and reaps it and every orphan it leaves (the box's first process among
// them) until none is left; then writes the report and ends.
[[noreturn]] void keepBox(const startSetup& setup, const std::vector<int>& kept,
                          char* const* arguments) {
  closeAllBut(kept);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    failStart(setup.failure);
  }
  const pid_t bubblewrap = ::fork();
  if (bubblewrap < 0) failStart(setup.failure);
  if (bubblewrap == 0) becomeBubblewrap(setup, arguments);
  // The caller reads end of file on the failure pipe once bubblewrap runs.
  ::close(setup.failure);
  keeperReport report{};
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t ended = ::wait4(-1, &status, 0, &usage);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) break;
    if (ended == bubblewrap) report.status = status;
    addUsage(usage, ended == bubblewrap, report);
  }
  [[maybe_unused]] const ssize_t written = ::write(setup.report, &report, sizeof report);
  ::_exit(0);
}

}  // namespace

pid_t startKeeper(const startSetup& setup, char* const* arguments) {
  std::vector<int> kept = {setup.input,   setup.output,  setup.error, setup.info,
                           setup.started, setup.failure, setup.report};
  kept.insert(kept.end(), setup.copies.begin(), setup.copies.end());
  std::sort(kept.begin(), kept.end());
  const pid_t keeper = ::fork();
  if (keeper == 0) keepBox(setup, kept, arguments);
  return keeper;
}

}  // namespace sandbox
