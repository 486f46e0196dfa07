#include "file_marking.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "command_line.h"
#include "failure.h"
#include "output.h"

namespace commandLine {
namespace {

// How much of the first message is kept: more than any message of a check holds (the longest
// quote two lines of at most 4096 bytes, a byte escaped in at most four), so that a child that
// writes without end cannot make the marking grow.
constexpr std::size_t longestMessage = std::size_t{1} << 16;

// How a child's check ended.
struct childEnd {
  int waitStatus;            // as waitpid(2) gives it
  std::string firstMessage;  // the first line it wrote on standard error, without the newline
};

// Ends the marking: the system refused what checking a file takes.
[[noreturn]] void failToCheck(const std::string& shownName, const char* step) {
  contention::fail("cannot check " + shownName + ": " + step + ": " + std::strerror(errno));
}

// In the child: standard output goes nowhere, standard error into the pipe, and the check's
// exit status, or whatever ends it first, ends the child.
[[noreturn]] void runCheck(const std::string& path, const fileCheck& check, int messageEnd) {
  if (::dup2(messageEnd, STDERR_FILENO) < 0) std::_Exit(troubleStatus);
  ::close(messageEnd);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) {
    contention::fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
  }
  ::close(nowhere);
  std::exit(check(path));
}

// Reads the pipe to its end, which comes when the child ends, and keeps its first line.
std::string firstLineOf(int messages) {
  std::string first;
  bool complete = false;
  std::array<char, 4096> chunk{};
  while (true) {
    const ssize_t count = ::read(messages, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return first;
    if (complete) continue;  // the rest is read only so that the child is never kept waiting
    const std::string_view read(chunk.data(), static_cast<std::size_t>(count));
    const std::size_t newline = read.find('\n');
    first.append(read.substr(0, std::min(newline, longestMessage - first.size())));
    complete = newline != std::string_view::npos || first.size() == longestMessage;
  }
}

childEnd checkInChild(const std::string& path, const std::string& shownName,
                      const fileCheck& check) {
  std::array<int, 2> pipeEnds{};
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) failToCheck(shownName, "pipe");
  contention::flushOutput();  // the child must not inherit lines not yet written
  const pid_t child = ::fork();
  if (child < 0) failToCheck(shownName, "fork");
  if (child == 0) {
    ::close(pipeEnds[0]);
    runCheck(path, check, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  childEnd ended{0, firstLineOf(pipeEnds[0])};
  ::close(pipeEnds[0]);
  while (::waitpid(child, &ended.waitStatus, 0) < 0) {
    if (errno != EINTR) failToCheck(shownName, "waitpid");
  }
  return ended;
}

// The file's status: its check's exit status, trouble for a check ended by a signal.
int statusOf(const childEnd& ended) {
  if (!WIFEXITED(ended.waitStatus)) return troubleStatus;
  return std::min(WEXITSTATUS(ended.waitStatus), troubleStatus);
}

// The line of a file whose check found it wrong.
std::string faultLine(const std::string& shownName, const childEnd& ended) {
  const std::string programPrefix = std::string(contention::programName) + ": ";
  std::string message = ended.firstMessage;
  if (message.starts_with(programPrefix)) message.erase(0, programPrefix.size());
  if (message.empty()) {
    message = WIFSIGNALED(ended.waitStatus)
                  ? "the check was ended by signal " + std::to_string(WTERMSIG(ended.waitStatus))
                  : "the check ended with exit status " +
                        std::to_string(WEXITSTATUS(ended.waitStatus)) + " and no message";
  }
  // "FILE:LINE: ..." and "FILE is not a text file: ..." name the file already.
  if (message.starts_with(shownName + ":") || message.starts_with(shownName + " is ")) {
    return message;
  }
  return shownName + ": " + message;
}

// A FIFO, a device or a socket among the files: opening or reading it may wait without end
// (a FIFO for a writer, a terminal for its user), so it is not checked.
bool waitsWhenRead(const std::string& path) {
  struct stat status {};
  if (path == "-" || ::stat(path.c_str(), &status) != 0) return false;
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace

int markFiles(const std::vector<std::string>& paths, const fileCheck& check) {
  int worst = rightStatus;
  for (const std::string& path : paths) {
    const std::string shownName = quotedName(inputName(path));
    if (waitsWhenRead(path)) {
      worst = troubleStatus;
      contention::put(shownName + ": not a regular file, which --brief does not wait on");
      contention::endLine();
      continue;
    }
    const childEnd ended = checkInChild(path, shownName, check);
    const int status = statusOf(ended);
    worst = std::max(worst, status);
    contention::put(status == rightStatus ? shownName + ": OK" : faultLine(shownName, ended));
    contention::endLine();  // each line goes out as soon as its file is checked
  }
  return worst;
}

}  // namespace commandLine
