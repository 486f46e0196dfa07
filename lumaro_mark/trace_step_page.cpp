#include "trace_step_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace lumaroMark {
namespace {

// The largest page kept: a page of the longest trace that backoff-explain draws is far smaller.
constexpr std::size_t largestPage = std::size_t{64} << 20;

// backoff-explain exits 1 for a wrong trace, with its page on standard output.
constexpr int wrongTrace = 1;

// A descriptor closed when it goes out of scope.
struct ownedDescriptor {
  int fd = -1;
  ownedDescriptor() = default;
  explicit ownedDescriptor(int fd) : fd(fd) {}
  ownedDescriptor(const ownedDescriptor&) = delete;
  ownedDescriptor& operator=(const ownedDescriptor&) = delete;
  ~ownedDescriptor() {
    if (fd >= 0) close(fd);
  }
};

std::filesystem::path explainerBesideThisProgram() {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return self.parent_path() / "backoff-explain";
}

// A file in memory holding bytes, read from its start.
int memoryFile(std::string_view bytes) {
  const int fd = memfd_create("lumaro-mark", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t done = write(fd, bytes.data() + written, bytes.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(done);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything the descriptor gives until its end, at most largestPage bytes; false beyond.
bool readAll(int fd, std::string& text) {
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (text.size() + static_cast<std::size_t>(got) > largestPage) return false;
    text.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string traceStepPage(std::string_view program, std::string_view trace,
                          std::string_view traceName, std::string_view numbersText) {
  const std::filesystem::path explainer = explainerBesideThisProgram();
  if (explainer.empty() || access(explainer.c_str(), X_OK) != 0) return "";
  const ownedDescriptor traceFile(memoryFile(trace));
  const ownedDescriptor numbersFile(memoryFile(numbersText));
  int pageEnds[2];
  if (traceFile.fd < 0 || numbersFile.fd < 0 || pipe2(pageEnds, O_CLOEXEC) != 0) return "";
  const ownedDescriptor pageRead(pageEnds[0]);
  ownedDescriptor pageWrite(pageEnds[1]);

  // The trace on standard input, the numbers as descriptor 3, the page on standard output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, traceFile.fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pageWrite.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, numbersFile.fd, 3);
  const std::string explainerPath = explainer.string();
  const std::string programName(program);
  std::string arguments[] = {
      explainerPath, "--html", "--numbers", "/dev/fd/3", "--label=" + std::string(traceName),
      programName,   "-"};
  char* argv[] = {
      arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
      arguments[4].data(), arguments[5].data(), arguments[6].data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, explainerPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "";
  close(pageWrite.fd);
  pageWrite.fd = -1;

  std::string page;
  const bool whole = readAll(pageRead.fd, page);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool wrong = WIFEXITED(status) && WEXITSTATUS(status) == wrongTrace;
  return whole && wrong ? page : "";
}

}  // namespace lumaroMark
