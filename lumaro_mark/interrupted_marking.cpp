#include "interrupted_marking.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>
#include <thread>

namespace lumaroMark {
namespace {

constexpr int endingSignals[] = {SIGINT, SIGHUP, SIGTERM};

// A box being torn down may still write into its folder while the folder is removed: removal
// is tried again a few times before the program ends all the same.
constexpr int removalTries = 5;
constexpr std::chrono::milliseconds betweenTries{50};

// The handler only writes the signal's number into this pipe (all a handler may safely do);
// a thread of its own reads it and does the rest.
int signalWrite = -1;

extern "C" void tellTheWatcher(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalWrite, &number, 1);
  errno = savedErrno;
}

bool ignoredAtStart(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void removeThenEnd(const std::filesystem::path& folder, int signalRead) {
  unsigned char number = 0;
  while (::read(signalRead, &number, 1) < 0 && errno == EINTR) {
  }
  for (int tries = 0; tries < removalTries; ++tries) {
    std::error_code failed;
    std::filesystem::remove_all(folder, failed);
    if (!failed) break;
    std::this_thread::sleep_for(betweenTries);
  }
  // The signal's own ending, its default action, which raise delivers before it returns.
  std::signal(number, SIG_DFL);
  std::raise(number);
  ::_exit(128 + number);
}

}  // namespace

void removeOnInterruption(const std::filesystem::path& folder) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  signalWrite = ends[1];
  std::thread(removeThenEnd, folder, ends[0]).detach();
  for (const int signal : endingSignals) {
    if (ignoredAtStart(signal)) continue;
    struct sigaction action {};
    action.sa_handler = tellTheWatcher;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace lumaroMark
