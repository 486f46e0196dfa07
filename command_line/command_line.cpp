#include "command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure.h"
#include "output.h"

namespace commandLine {
namespace {

// Writes text whole to a descriptor; false when it cannot.
bool writeWhole(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string usageLine(const programDescription& description) {
  return std::string("Usage: ").append(description.usage).append("\n");
}

// --help and --version print on standard output; a failure to write it is an error too.
[[noreturn]] void exitAfterPrinting(const std::string& text) {
  if (!writeWhole(STDOUT_FILENO, text)) {
    contention::fail(std::string("cannot write standard output: ") + std::strerror(errno));
  }
  std::exit(0);
}

// getopt_long's own message for an option it rejected, which it was told not to print.
std::string rejectedOptionMessage(int argc, char* const argv[], bool missingArgument) {
  // The argument getopt_long stopped at: it has moved optind past it.
  const int at = optind - 1;
  const std::string given = at >= 1 && at < argc ? argv[at] : "";
  // For a long option getopt_long sets optopt to the option's value, which is no short option.
  if (given.starts_with("--")) {
    const std::string name = given.substr(0, given.find('='));
    if (missingArgument) return "option '" + name + "' requires an argument";
    if (optopt != 0) return "option '" + name + "' doesn't allow an argument";
    return "unrecognized option '" + name + "'";
  }
  if (optopt != 0) {
    return std::string(missingArgument ? "option requires an argument -- '"
                                       : "invalid option -- '") +
           static_cast<char>(optopt) + "'";
  }
  return "unrecognized option '" + given + "'";
}

}  // namespace

std::string_view projectVersion() { return LUMARO_VERSION; }

int nextOption(int argc, char* const argv[], const char* shortOptions, const option* longOptions) {
  opterr = 0;
  const std::string withColon = std::string(":") + shortOptions;
  return getopt_long(argc, argv, withColon.c_str(), longOptions, nullptr);
}

void takeStandardOption(int result, int argc, char* const argv[],
                        const programDescription& description) {
  switch (result) {
    case helpOption: exitWithHelp(description);
    case versionOption: exitWithVersion();
    case ':': exitWithUsageError(description, rejectedOptionMessage(argc, argv, true));
    case '?': exitWithUsageError(description, rejectedOptionMessage(argc, argv, false));
    default: exitWithUsageError(description, "unexpected option");
  }
}

void exitWithHelp(const programDescription& description) {
  exitAfterPrinting(usageLine(description) + std::string(description.help));
}

void exitWithVersion() {
  exitAfterPrinting(std::string(contention::programName) + " (lumaro-traces) " +
                    std::string(projectVersion()) + "\n");
}

void exitWithUsageError(const programDescription& description, std::string_view message) {
  const std::string text = std::string(contention::programName) + ": " + std::string(message) +
                           "\n" + usageLine(description) + "Try '" + contention::programName +
                           " --help' for more information.\n";
  writeWhole(STDERR_FILENO, text);
  std::exit(usageErrorStatus);
}

void failAt(std::string_view file, int64_t line, std::string_view message) {
  contention::fail(std::string(file) + ":" + std::to_string(line) + ": " + std::string(message));
}

void reportAt(std::string_view file, int64_t line, std::string_view message) {
  contention::flushOutput();
  contention::warn(std::string(file) + ":" + std::to_string(line) + ": " + std::string(message));
}

}  // namespace commandLine
