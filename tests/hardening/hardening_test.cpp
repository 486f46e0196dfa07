// The simulators where they wait for something outside: a FIFO with no writer yet, a writer
// that stays quiet, a file that never ends, a non-blocking pipe that fills up. A stop request
// is honoured at once, an endless invalid word is judged at once, a full pipe is waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

namespace {

using namespace std::chrono_literals;

const std::string pt1bSolver = PT1B_SOLVER;
const std::string backoffTrace5 = BACKOFF_TRACE5;
const std::string backoffExplain = BACKOFF_EXPLAIN;

// Far longer than any of these waits takes when it is honoured, far shorter than the faults
// they guard against (a wait until the writer closes, or for ever).
constexpr auto deadline = 10s;

// A program running in a directory, its standard output a pipe that the test reads.
struct runningProgram {
  pid_t child = -1;
  int output = -1;  // the reading end of standard output
  int errors = -1;  // a file holding standard error
  std::string errorsPath;
};

runningProgram start(const harness::scratchDirectory& directory, const std::string& program,
                     bool nonBlockingOutput = false, std::vector<std::string> arguments = {},
                     int input = -1) {
  runningProgram run;
  int ends[2];
  EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
  if (nonBlockingOutput) fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  run.errorsPath =
      (directory.path.parent_path() / (directory.path.filename().string() + ".err")).string();
  run.errors = open(run.errorsPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  run.child = fork();
  if (run.child == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE}) ::signal(signal, SIG_DFL);
    int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(ends[1], 1) < 0 || dup2(run.errors, 2) < 0 ||
        chdir(directory.path.c_str()) != 0) {
      _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(ends[1]);
  run.output = ends[0];
  return run;
}

// Everything the program writes until it closes its output, or until the time is up.
std::string readAll(const runningProgram& run, std::chrono::seconds within = deadline) {
  std::string out;
  char chunk[1 << 16];
  const auto end = std::chrono::steady_clock::now() + within;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{run.output, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t count = read(run.output, chunk, sizeof chunk);
    if (count == 0) break;
    if (count > 0) out.append(chunk, static_cast<std::size_t>(count));
  }
  return out;
}

// Reads what has arrived until the program has been quiet for a while: it then waits.
std::string readUntilQuiet(const runningProgram& run) {
  std::string out;
  fcntl(run.output, F_SETFL, fcntl(run.output, F_GETFL) | O_NONBLOCK);
  char chunk[1 << 16];
  auto quietSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - quietSince < 500ms) {
    ssize_t count = read(run.output, chunk, sizeof chunk);
    if (count > 0) {
      out.append(chunk, static_cast<std::size_t>(count));
      quietSince = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  return out;
}

struct ending {
  bool inTime;     // the program ended before the deadline
  int exitStatus;  // or -1
  int termSignal;  // or 0
  std::string err;
};

// Waits for the program to end, for at most the deadline; one that is still running then is
// killed and reported as late.
ending waitForEnd(runningProgram& run) {
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ending result{true, -1, 0, ""};
  while (waitpid(run.child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > deadline) {
      kill(run.child, SIGKILL);
      waitpid(run.child, &status, 0);
      result.inTime = false;
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
  close(run.output);
  char chunk[4096];
  lseek(run.errors, 0, SEEK_SET);
  ssize_t count;
  while ((count = read(run.errors, chunk, sizeof chunk)) > 0) {
    result.err.append(chunk, static_cast<std::size_t>(count));
  }
  close(run.errors);
  unlink(run.errorsPath.c_str());
  return result;
}

// Waits until the program catches SIGINT and SIGTERM (its stop handler is in place), so that a
// signal sent next meets the handler, not the default action that would pass the test anyway.
void waitUntilCatchingStopSignals(pid_t child) {
  const uint64_t stopSignals = (uint64_t{1} << (SIGINT - 1)) | (uint64_t{1} << (SIGTERM - 1));
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < deadline) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (!line.starts_with("SigCgt:")) continue;
      if ((std::stoull(line.substr(7), nullptr, 16) & stopSignals) == stopSignals) return;
    }
    std::this_thread::sleep_for(5ms);
  }
  ADD_FAILURE() << "the program never caught SIGINT and SIGTERM";
}

void makeFifo(const harness::scratchDirectory& directory) {
  ASSERT_EQ(mkfifo((directory.path / harness::randomNumberFile).c_str(), 0600), 0);
}

class StopWhileWaiting : public testing::TestWithParam<int> {};

// backoff-trace5 waits to open a FIFO that has no writer yet; the signal ends it by itself.
TEST_P(StopWhileWaiting, ToOpenTheFile) {
  harness::scratchDirectory directory;
  makeFifo(directory);
  runningProgram run = start(directory, backoffTrace5);
  waitUntilCatchingStopSignals(run.child);
  std::this_thread::sleep_for(300ms);  // on into open(2), where it waits for a writer
  kill(run.child, GetParam());
  std::string out = readAll(run);
  ending end = waitForEnd(run);
  EXPECT_TRUE(end.inTime);
  EXPECT_EQ(end.termSignal, GetParam());
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(out, "");
}

// backoff-trace5 waits in the middle of a word for a writer that holds the FIFO open and
// stays quiet; the signal ends it at once, and what it printed ends with a whole line.
TEST_P(StopWhileWaiting, ForTheNextBytes) {
  harness::scratchDirectory directory;
  makeFifo(directory);
  runningProgram run = start(directory, backoffTrace5);
  int writer = open((directory.path / harness::randomNumberFile).c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "3 1", 3), 3);  // "1" may go on: the program waits for more
  std::string out = readUntilQuiet(run);
  kill(run.child, GetParam());
  out += readAll(run);
  ending end = waitForEnd(run);
  close(writer);
  EXPECT_TRUE(end.inTime);
  EXPECT_EQ(end.termSignal, GetParam());
  EXPECT_EQ(end.err, "");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWhileWaiting, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

// A file that never ends with a white space, such as /dev/zero, is judged by its first bytes.
TEST(EndlessInvalidWord, IsRejectedAtOnce) {
  harness::scratchDirectory directory;
  std::filesystem::create_symlink("/dev/zero", directory.path / harness::randomNumberFile);
  runningProgram run = start(directory, pt1bSolver);
  std::string out = readAll(run);
  ending end = waitForEnd(run);
  EXPECT_TRUE(end.inTime);
  EXPECT_EQ(end.exitStatus, 1);
  std::string nulBytes;
  for (int i = 0; i < 40; ++i) nulBytes += "\\x00";
  EXPECT_EQ(end.err, "pt1b-solver: Lumaro_part1_rn.txt:1: word 1 \"" + nulBytes +
                         "...\" is not a decimal integer\n");
  EXPECT_EQ(out, "--------------------------------------------------\nChecking time slot: 0\n");
}

// A parent may hand over a non-blocking pipe; a full pipe is waited for, and the 47 MB trace
// of a file holding 0 arrives whole, the same as through a blocking pipe.
TEST(NonBlockingOutput, TraceArrivesWhole) {
  const harness::runResult blocking = harness::runWithNumbers(pt1bSolver, "0");
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, "0");
  runningProgram run = start(directory, pt1bSolver, true);
  std::this_thread::sleep_for(200ms);  // the pipe fills up before the test starts to read
  std::string out = readAll(run, 120s);
  ending end = waitForEnd(run);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.err, blocking.err);
  EXPECT_EQ(out.size(), blocking.out.size());
  EXPECT_TRUE(out == blocking.out);
}

// A trace handed over on a non-blocking pipe whose writer pauses is waited for, not reported:
// the explanation is the one of the same trace from a file.
TEST(NonBlockingInput, TraceIsReadWhole) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, harness::golden("pt1b/worked-example.txt"));
  const std::string trace = harness::golden("pt1b/worked-example.out");
  directory.write("trace", trace);
  const harness::runResult fromFile =
      harness::runIn(directory, backoffExplain, {"pt1b-solver", "trace"});
  ASSERT_EQ(fromFile.exitStatus, 0);

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  runningProgram run = start(directory, backoffExplain, false, {"pt1b-solver"}, ends[0]);
  close(ends[0]);
  // A program that gave up on the empty pipe has closed it: the write fails, not the test.
  signal(SIGPIPE, SIG_IGN);
  const std::size_t half = trace.size() / 2;
  EXPECT_EQ(write(ends[1], trace.data(), half), static_cast<ssize_t>(half));
  std::this_thread::sleep_for(300ms);  // the program finds the pipe empty meanwhile
  EXPECT_EQ(write(ends[1], trace.data() + half, trace.size() - half),
            static_cast<ssize_t>(trace.size() - half));
  close(ends[1]);
  signal(SIGPIPE, SIG_DFL);
  const std::string out = readAll(run);
  ending end = waitForEnd(run);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(out, fromFile.out);
}

}  // namespace
