/*
 * Builds the usage, help and version texts, and answers --help or --version for programs that take
 * no arguments. The scan of the arguments picks the text, which goes straight to the descriptor
 * with write(2), with no stream buffer to flush, and the process ends with a status that tells
 * whether the whole text got out.
 */
#include "standard_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace commandLine {
namespace {

// The options of a program that takes no arguments, after what it does.
constexpr std::string_view ignoredArgumentsHelp =
    "\n"
    "Every argument other than --help and --version is ignored.\n"
    "\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n";

// Writes text whole to standard output; false, with errno set, when it cannot.
bool writeToStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A count of 0 is taken as a failure too, so the loop cannot turn without getting further.
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

[[noreturn]] void exitAfterPrinting(std::string_view program, const std::string& text) {
  if (writeToStandardOutput(text)) std::exit(0);
  // The reason is read from errno before the write to standard error can change it.
  const std::string message =
      std::string(program) + ": cannot write standard output: " + std::strerror(errno) + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
  std::exit(1);
}

}  // namespace

std::string_view projectVersion() { return LUMARO_VERSION; }

std::string helpText(const programDescription& description) {
  return std::string("Usage: ").append(description.usage).append("\n").append(description.help);
}

std::string versionText(std::string_view program) {
  return std::string(program).append(" (lumaro-traces) ").append(projectVersion()).append("\n");
}

void answerStandardOptions(int argc, char* const argv[], std::string_view program,
                           std::string_view whatItDoes) {
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (argument == "--") return;
    if (argument == "--help") {
      // The program's name alone is the usage line, and as this call does not return, a later
      // --version is not looked at.
      exitAfterPrinting(program,
                        helpText({program, whatItDoes}) + std::string(ignoredArgumentsHelp));
    }
    if (argument == "--version") exitAfterPrinting(program, versionText(program));
  }
}

}  // namespace commandLine
