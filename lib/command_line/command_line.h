// The command-line conventions of the companion programs, as GNU tools have them: --help and
// --version, a usage error with exit status 2, and messages "program: file:line: message".
//
// Each program defines contention::programName and an option table for getopt_long that
// holds helpOption and versionOption; takeStandardOption() deals with those two and with
// every option getopt_long rejects. From start-up on, memory that runs out ends the run with
// "program: out of memory" and exit status 1.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "standard_options.h"

namespace commandLine {

// The exit status of a usage error: a wrong option, a missing or extra operand.
inline constexpr int usageErrorStatus = 2;

// The exit statuses of the checkers, as diff and cmp give them: the input is right, it is
// wrong, or it could not be checked (a usage error, input that cannot be read or is no trace
// or table at all, a failed write, no memory).
inline constexpr int rightStatus = 0;
inline constexpr int wrongStatus = 1;
inline constexpr int troubleStatus = 2;

// The values getopt_long returns for --help and --version; outside the range of short options.
inline constexpr int helpOption = 0x100;
inline constexpr int versionOption = 0x101;

// The two entries of an option table for --help and --version.
inline constexpr option helpEntry{"help", no_argument, nullptr, helpOption};
inline constexpr option versionEntry{"version", no_argument, nullptr, versionOption};

// Parses the next option like getopt_long, with getopt_long's own messages turned off; the
// caller passes the short options without the leading ':' (it is added here).
int nextOption(int argc, char* const argv[], const char* shortOptions, const option* longOptions);

// Handles the result of nextOption() that the program's own options do not take: --help and
// --version print and exit 0, a rejected option is a usage error. Returns for nothing else
// (an unexpected value is reported as a usage error too).
[[noreturn]] void takeStandardOption(int result, int argc, char* const argv[],
                                     const programDescription& description);

// Prints the usage line and the help text on standard output and exits with status 0.
[[noreturn]] void exitWithHelp(const programDescription& description);

// Prints "program (lumaro-traces) VERSION" on standard output and exits with status 0.
[[noreturn]] void exitWithVersion();

// Prints "program: message", the usage line and a pointer to --help on standard error and
// exits with status 2.
[[noreturn]] void exitWithUsageError(const programDescription& description,
                                     std::string_view message);

// Prints "program: file:line: message" on standard error, the file's name as quotedName()
// shows it, and exits with the failure status (contention::setFailureStatus), after what
// standard output holds so far has been written out.
[[noreturn]] void failAt(std::string_view file, int64_t line, std::string_view message);

// The same for a checker's verdict that the input is wrong: exit status wrongStatus.
[[noreturn]] void wrongAt(std::string_view file, int64_t line, std::string_view message);

// A file name as messages and headings show it: as it is, unless it holds a control character
// or a byte that is no part of a UTF-8 character, which would split a message or reach the
// terminal as a command. Such a name is written in the quotes of the shell, as GNU tools
// write it, those bytes as $'\n', $'\033' and the like: "a", newline, "b" is 'a'$'\n''b'.
std::string quotedName(std::string_view name);

// A file of the command line as messages name it, before quotedName() shows it: "standard
// input" for "-", else the path as it is.
std::string_view inputName(std::string_view path);

// An argument of the command line as a message quotes it: 'x', or as quotedName() shows it
// when it holds a byte that a terminal must not see as it is.
std::string quotedArgument(std::string_view argument);

// Prints "program: file:line: message" on standard error as failAt() does, after what standard
// output holds so far, and returns: for a program that reports every fault of its input.
void reportAt(std::string_view file, int64_t line, std::string_view message);

}  // namespace commandLine
