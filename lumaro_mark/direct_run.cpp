/*
 * Runs a command as a child process under resource limits and collects its output, its exit and
 * the time it used. The parent makes two pipes and forks; the child sets its limits, folder and
 * descriptors and replaces itself with the program, while the parent reads both pipes until they
 * end, the output grows too large or the time is up. The parent then kills the process group,
 * reaps the child and fills the run record.
 */
#include "direct_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace lumaroMark {
namespace {

// The most open files of a process.
constexpr rlim_t openFiles = 64;

void setLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

// In the child: the limits, the folder, the standard files, a clean environment, the program.
[[noreturn]] void startChild(const sandbox::policy& given, const std::vector<std::string>& command,
                             int output, int errors) {
  ::setpgid(0, 0);
  // A group of its own keeps Ctrl-C off the program; lumaro-mark's end, however it comes,
  // ends the program too.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The limit takes whole seconds, so a fraction is rounded up: 2.5 gives a soft limit of 3, where
  // the kernel sends SIGXCPU, and a hard limit of 4, where it sends SIGKILL. The second between
  // them lets a run end with SIGXCPU, which runWithoutBox reports as the CPU limit.
  const auto cpu = static_cast<rlim_t>(std::ceil(given.limit.cpuSeconds));
  setLimit(RLIMIT_CPU, cpu, cpu + 1);
  setLimit(RLIMIT_AS, given.limit.memoryBytes, given.limit.memoryBytes);
  setLimit(RLIMIT_FSIZE, given.limit.outputBytes, given.limit.outputBytes);
  setLimit(RLIMIT_NOFILE, openFiles, openFiles);
  setLimit(RLIMIT_CORE, 0, 0);
  setLimit(RLIMIT_NPROC, static_cast<rlim_t>(given.limit.processes),
           static_cast<rlim_t>(given.limit.processes));
  // A failure of any of these steps ends the child with 127, as a failed execve does. _exit leaves
  // out the exit handlers and stdio buffers that the fork copied from the parent.
  const int nothing = ::open("/dev/null", O_RDONLY);
  if (nothing < 0 || ::chdir(given.workFolder.c_str()) != 0 || ::dup2(nothing, 0) < 0 ||
      ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0) {
    ::_exit(127);
  }
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const std::string home = "HOME=" + given.workFolder;
  std::array<char*, 4> environment = {const_cast<char*>("PATH=/usr/bin:/bin"),
                                      const_cast<char*>("LANG=C.UTF-8"),
                                      const_cast<char*>(home.c_str()), nullptr};
  ::execve(arguments[0], arguments.data(), environment.data());
  ::_exit(127);
}

// The command with the box's folder in each argument standing for the work folder.
std::vector<std::string> commandOf(const sandbox::policy& given) {
  const std::string box = sandbox::boxFolder;
  std::vector<std::string> command;
  command.reserve(given.command.size());
  for (const std::string& argument : given.command) {
    // With /box as the box's folder and /tmp/w as the work folder, /box/x becomes /tmp/w/x and
    // /box becomes /tmp/w, but /boxes stays as it is, because the slash is part of the test.
    command.push_back(argument.starts_with(box + "/") || argument == box
                          ? given.workFolder + argument.substr(box.size())
                          : argument);
  }
  return command;
}

// Reads what a pipe holds into text, up to most bytes; false at its end.
bool drain(int pipe, std::string& text, uint64_t most, bool& overflowed) {
  std::array<char, 65536> buffer{};
  const ssize_t got = ::read(pipe, buffer.data(), buffer.size());
  // An interrupted read leaves the stream open for the next poll; end of file and other errors
  // close it.
  if (got <= 0) return got < 0 && errno == EINTR;
  // With most at 100 and 90 bytes held, a read of 30 adds 10 and sets overflowed; a read of
  // exactly 10 fills the text without setting it.
  const auto room = most > text.size() ? most - text.size() : 0;
  text.append(buffer.data(), std::min<std::size_t>(room, static_cast<std::size_t>(got)));
  if (static_cast<uint64_t>(got) > room) overflowed = true;
  return true;
}

}  // namespace

sandbox::runRecord runWithoutBox(const sandbox::policy& given) {
  sandbox::runRecord record;
  std::array<int, 2> output{};
  std::array<int, 2> errors{};
  if (::pipe2(output.data(), O_CLOEXEC) != 0) return record;
  if (::pipe2(errors.data(), O_CLOEXEC) != 0) {
    ::close(output[0]);
    ::close(output[1]);
    return record;
  }
  const std::vector<std::string> command = commandOf(given);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  // startChild does not return. The parent must close its own copies of the write ends, or the
  // pipes would never report their end. Both processes set the child's group, so that it exists
  // whichever of them runs first.
  if (child == 0) startChild(given, command, output[1], errors[1]);
  ::close(output[1]);
  ::close(errors[1]);
  if (child < 0) {
    record.trouble = "cannot start a process";
    ::close(output[0]);
    ::close(errors[0]);
    return record;
  }
  ::setpgid(child, child);
  record.started = true;
  bool outputOpen = true;
  bool errorsOpen = true;
  bool overflowed = false;
  bool errorsOverflowed = false;
  const auto deadline = start + std::chrono::duration<double>(given.limit.wallSeconds);
  // Too much standard error does not end the loop: the surplus is read and dropped, so that a full
  // pipe cannot block the program. A process left behind with a pipe open keeps the loop going
  // until the deadline.
  while ((outputOpen || errorsOpen) && !overflowed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      record.limit = sandbox::limitHit::wall;
      break;
    }
    // poll skips negative descriptors, which takes a finished stream out of the wait.
    std::array<pollfd, 2> watched = {pollfd{outputOpen ? output[0] : -1, POLLIN, 0},
                                     pollfd{errorsOpen ? errors[0] : -1, POLLIN, 0}};
    if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0 &&
        errno != EINTR) {
      break;
    }
    // Tests for any event, not POLLIN alone, since the end of a pipe can arrive as POLLHUP and a
    // read must then find it.
    if (outputOpen && watched[0].revents != 0) {
      outputOpen = drain(output[0], record.standardOutput, given.limit.outputBytes, overflowed);
    }
    if (errorsOpen && watched[1].revents != 0) {
      errorsOpen =
          drain(errors[0], record.standardError, sandbox::standardErrorBytes, errorsOverflowed);
    }
  }
  if (overflowed) record.limit = sandbox::limitHit::output;
  // Whatever the run left, its whole process group goes with it.
  ::kill(-child, SIGKILL);
  // Reaping comes after the kill: until then the child's id cannot be reused, so the signal cannot
  // reach a foreign group.
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ::close(output[0]);
  ::close(errors[0]);
  record.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  record.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  record.outputBytes = record.standardOutput.size();
  if (WIFEXITED(status)) record.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) record.signal = WTERMSIG(status);
  // A limit found by the loop stands; the signal is consulted when there was none.
  if (record.limit == sandbox::limitHit::none && record.signal == SIGXCPU) {
    record.limit = sandbox::limitHit::cpu;
  }
  // SIGXFSZ comes from a file that grew past outputBytes, and is reported like too much standard
  // output.
  if (record.limit == sandbox::limitHit::none && record.signal == SIGXFSZ) {
    record.limit = sandbox::limitHit::output;
  }
  return record;
}

}  // namespace lumaroMark
