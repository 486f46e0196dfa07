#include "command_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "failure.h"
#include "output.h"
#include "utf8_character.h"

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

// The option table of the parse under way, for the message about an ambiguous abbreviation;
// getopt_long keeps the rest of the parse's state in its own globals.
const option* optionsInUse = nullptr;

// What operator new calls when memory runs out: instead of std::bad_alloc, which nothing
// catches and which would end the run with an abort, "program: out of memory" and the
// failure status (1, or 2 for the checkers). The message is built without allocating; what standard
// output holds so far is written out first, as for every other error.
void reportOutOfMemory() {
  std::set_new_handler(nullptr);  // an allocation that fails while reporting is not retried
  contention::flushOutput();
  constexpr std::string_view outOfMemory = ": out of memory\n";
  std::array<char, 256> message{};
  const std::string_view name = contention::programName;
  const std::size_t nameLength = std::min(name.size(), message.size() - outOfMemory.size());
  std::memcpy(message.data(), name.data(), nameLength);
  std::memcpy(message.data() + nameLength, outOfMemory.data(), outOfMemory.size());
  writeWhole(STDERR_FILENO, {message.data(), nameLength + outOfMemory.size()});
  std::exit(contention::failureStatus());
}

// Installed before main, so that an allocation fails the same way wherever it happens.
bool reportOutOfMemoryFromStart() {
  std::set_new_handler(reportOutOfMemory);
  return true;
}
[[maybe_unused]] const bool outOfMemoryReported = reportOutOfMemoryFromStart();

// The length of the character of a file name that starts text when a terminal shows it as
// it is: 1 for a printable ASCII byte, the length of a UTF-8 character other than a control
// character (U+0080 to U+009F); 0 for a control character or a byte that starts no character.
std::size_t shownCharacterLength(std::string_view text) {
  const utf8::character first = utf8::firstCharacter(text);
  const bool control = first.code < 0x20U || (first.code >= 0x7FU && first.code <= 0x9FU);
  return control ? 0 : first.length;
}

// A byte as $'...' writes it: \n and the other letter escapes, else three octal digits.
std::string escapedByte(unsigned char byte) {
  constexpr std::string_view letters = "abtnvfr";  // for the bytes 7 to 13
  if (byte >= 7 && byte <= 13) return {'\\', letters[byte - 7U]};
  return {'\\', static_cast<char>('0' + (byte >> 6U)), static_cast<char>('0' + ((byte >> 3U) & 7U)),
          static_cast<char>('0' + (byte & 7U))};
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

// The long options of the table in use whose names begin with prefix, in the table's order.
std::vector<std::string_view> longOptionsStartingWith(std::string_view prefix) {
  std::vector<std::string_view> found;
  for (const option* entry = optionsInUse; entry != nullptr && entry->name != nullptr; ++entry) {
    if (std::string_view(entry->name).starts_with(prefix)) found.emplace_back(entry->name);
  }
  return found;
}

// getopt_long's message for an abbreviation that more than one long option begins with.
std::string ambiguityMessage(const std::string& given,
                             const std::vector<std::string_view>& possibilities) {
  std::string message = "option " + quotedArgument(given) + " is ambiguous; possibilities:";
  for (const std::string_view name : possibilities) message.append(" '--").append(name) += '\'';
  return message;
}

// getopt_long's own message for an option it rejected, which it was told not to print.
std::string rejectedOptionMessage(int argc, char* const argv[], bool missingArgument) {
  // The argument getopt_long stopped at: it has moved optind past it.
  const int at = optind - 1;
  const std::string given = at >= 1 && at < argc ? argv[at] : "";
  // For a long option getopt_long sets optopt to the option's value, which is no short option.
  if (given.starts_with("--")) {
    const std::string name = given.substr(0, given.find('='));
    if (missingArgument) return "option " + quotedArgument(name) + " requires an argument";
    if (optopt != 0) return "option " + quotedArgument(name) + " doesn't allow an argument";
    const std::vector<std::string_view> possibilities = longOptionsStartingWith(name.substr(2));
    if (possibilities.size() > 1) return ambiguityMessage(name, possibilities);
    return "unrecognized option " + quotedArgument(name);
  }
  if (optopt != 0) {
    return std::string(missingArgument ? "option requires an argument -- '"
                                       : "invalid option -- '") +
           static_cast<char>(optopt) + "'";
  }
  return "unrecognized option " + quotedArgument(given);
}

}  // namespace

int nextOption(int argc, char* const argv[], const char* shortOptions, const option* longOptions) {
  opterr = 0;
  optionsInUse = longOptions;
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
  exitAfterPrinting(helpText(description));
}

void exitWithVersion() { exitAfterPrinting(versionText(contention::programName)); }

void exitWithUsageError(const programDescription& description, std::string_view message) {
  const std::string text = std::string(contention::programName) + ": " + std::string(message) +
                           "\n" + usageLine(description) + "Try '" + contention::programName +
                           " --help' for more information.\n";
  writeWhole(STDERR_FILENO, text);
  std::exit(usageErrorStatus);
}

void failAt(std::string_view file, int64_t line, std::string_view message) {
  contention::fail(quotedName(file) + ":" + std::to_string(line) + ": " + std::string(message));
}

void wrongAt(std::string_view file, int64_t line, std::string_view message) {
  contention::failWithStatus(
      wrongStatus, quotedName(file) + ":" + std::to_string(line) + ": " + std::string(message));
}

std::string quotedName(std::string_view name) {
  bool plain = true;
  for (std::string_view rest = name; plain && !rest.empty();) {
    const std::size_t length = shownCharacterLength(rest);
    plain = length > 0;
    rest.remove_prefix(length);
  }
  if (plain) return std::string(name);
  std::string quoted;
  bool inQuotes = false;  // within '...'
  while (!name.empty()) {
    const std::size_t length = shownCharacterLength(name);
    if (length == 0) {
      quoted += inQuotes ? "'$'" : "$'";
      for (; !name.empty() && shownCharacterLength(name) == 0; name.remove_prefix(1)) {
        quoted += escapedByte(static_cast<unsigned char>(name[0]));
      }
      quoted += '\'';
      inQuotes = false;
    } else if (name[0] == '\'') {
      quoted += inQuotes ? "'\\'" : "\\'";
      inQuotes = false;
      name.remove_prefix(1);
    } else {
      if (!inQuotes) quoted += '\'';
      inQuotes = true;
      quoted += name.substr(0, length);
      name.remove_prefix(length);
    }
  }
  if (inQuotes) quoted += '\'';
  return quoted;
}

std::string_view inputName(std::string_view path) { return path == "-" ? "standard input" : path; }

std::string quotedArgument(std::string_view argument) {
  std::string shown = quotedName(argument);
  return shown == argument ? "'" + shown + "'" : shown;
}

void reportAt(std::string_view file, int64_t line, std::string_view message) {
  contention::flushOutput();
  contention::warn(quotedName(file) + ":" + std::to_string(line) + ": " + std::string(message));
}

}  // namespace commandLine
