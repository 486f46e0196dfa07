#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace harness {
namespace {

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A temporary file outside the run's directory, to collect one output stream.
struct captureFile {
  captureFile() {
    char name[] = "/tmp/capture.XXXXXX";
    fd = mkstemp(name);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "mkstemp");
    path = name;
  }
  ~captureFile() {
    close(fd);
    std::filesystem::remove(path);
  }
  captureFile(const captureFile&) = delete;
  captureFile& operator=(const captureFile&) = delete;

  int fd;
  std::filesystem::path path;
};

[[noreturn]] void execChild(const std::filesystem::path& directory, const std::string& program,
                            const std::vector<std::string>& arguments, int outFd, int errFd,
                            outputTarget target) {
  int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0) _exit(126);
  if (target == outputTarget::capture) {
    if (dup2(outFd, 1) < 0) _exit(126);
  } else if (target == outputTarget::devFull) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, 1) < 0) _exit(126);
  } else {
    close(1);
  }
  if (dup2(errFd, 2) < 0) _exit(126);
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// A run's directory larger than this is not written down: the record is for the inputs of the
// tests, not for the programs' largest outputs.
constexpr std::uintmax_t largestRecordedDirectory = 4 << 20;

std::uintmax_t bytesUnder(const std::filesystem::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// With LUMARO_RECORD_RUNS=FOLDER set, each run of runIn that captures its output is also
// written down in FOLDER: the run's directory as it was before the run (before/) and its
// command line (command: the directory, the program and the arguments, each ended by a NUL),
// so that another build of the programs can be run on the same files and compared
// (tests/workbench). A directory that cannot be copied whole is left out.
void writeRecord(const std::filesystem::path& record, const std::filesystem::path& directory,
                 const std::string& program, const std::vector<std::string>& arguments) {
  std::filesystem::create_directories(record);
  std::filesystem::copy(
      directory, record / "before",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  std::ofstream command(record / "command", std::ios::binary);
  command << directory.string() << '\0' << program << '\0';
  for (const std::string& argument : arguments) command << argument << '\0';
  if (!command.flush()) throw std::runtime_error("cannot write " + record.string());
}

void recordRun(const std::filesystem::path& directory, const std::string& program,
               const std::vector<std::string>& arguments) {
  const char* folder = std::getenv("LUMARO_RECORD_RUNS");
  if (folder == nullptr) return;
  static int runs = 0;
  const std::filesystem::path record =
      std::filesystem::path(folder) / (std::to_string(getpid()) + "-" + std::to_string(runs++));
  try {
    if (bytesUnder(directory) > largestRecordedDirectory) return;
    writeRecord(record, directory, program, arguments);
  } catch (const std::exception&) {
    std::error_code ignored;
    std::filesystem::remove_all(record, ignored);
  }
}

}  // namespace

scratchDirectory::scratchDirectory() {
  char name[] = "/tmp/golden.XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path = name;
}

scratchDirectory::~scratchDirectory() {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void scratchDirectory::write(const std::string& name, const std::string& content) const {
  std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) throw std::runtime_error("cannot write " + (path / name).string());
}

std::string scratchDirectory::read(const std::string& name) const { return readWhole(path / name); }

runResult runIn(const scratchDirectory& directory, const std::string& program,
                const std::vector<std::string>& arguments, outputTarget target) {
  if (target == outputTarget::capture) recordRun(directory.path, program, arguments);
  captureFile out;
  captureFile err;
  pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) execChild(directory.path, program, arguments, out.fd, err.fd, target);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  runResult result{};
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = readWhole(out.path);
  result.err = readWhole(err.path);
  return result;
}

runResult runWithNumbers(const std::string& program, const std::string& numbers,
                         outputTarget target) {
  scratchDirectory directory;
  directory.write(randomNumberFile, numbers);
  return runIn(directory, program, {}, target);
}

namespace {

// A quiet minute means the program hangs; the test must not wait for ever.
constexpr int quietLimitMilliseconds = 60 * 1000;

// Far above the pipe's capacity, so that one read takes all that the pipe holds.
constexpr std::size_t chunkSize = 1 << 20;

int stopSignalOf(stopWay way) { return way == stopWay::sigint ? SIGINT : SIGTERM; }

// The child starts as from an interactive shell: no signal blocked, SIGINT and SIGTERM at
// their default, SIGPIPE as the rule says.
void setChildSignals(const stopRule& rule) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGPIPE, rule.sigpipeIgnored ? SIG_IGN : SIG_DFL);
}

[[noreturn]] void killAfterSilence(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  throw std::runtime_error("no output from the program for a minute");
}

// Reads the pipe until the rule stops the program and, after a signal, until it has ended.
std::string readUntilStopped(int pipeEnd, pid_t child, const stopRule& rule) {
  std::string out;
  std::vector<char> chunk(chunkSize);
  bool signalled = false;
  while (true) {
    if (!signalled && out.size() >= rule.afterBytes) {
      if (rule.way == stopWay::closePipe) break;
      kill(child, stopSignalOf(rule.way));
      signalled = true;
    }
    pollfd readable{pipeEnd, POLLIN, 0};
    int ready = poll(&readable, 1, quietLimitMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
    if (ready == 0) killAfterSilence(child);
    ssize_t count = read(pipeEnd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw std::system_error(errno, std::generic_category(), "read");
    if (count == 0) break;
    out.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return out;
}

}  // namespace

runResult runUntilStopped(const scratchDirectory& directory, const std::string& program,
                          const stopRule& rule, const std::vector<std::string>& arguments) {
  captureFile err;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    setChildSignals(rule);
    execChild(directory.path, program, arguments, pipeEnds[1], err.fd, outputTarget::capture);
  }
  close(pipeEnds[1]);

  runResult result{};
  try {
    result.out = readUntilStopped(pipeEnds[0], child, rule);
  } catch (...) {
    close(pipeEnds[0]);
    throw;
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.err = readWhole(err.path);
  return result;
}

std::string golden(const std::string& name) {
  return readWhole(std::filesystem::path(GOLDEN_DIR) / name);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] = readWhole(entry.path());
    }
  }
  return files;
}

}  // namespace harness
