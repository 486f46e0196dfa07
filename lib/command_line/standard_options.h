// --help and --version as GNU programs answer them, for every program of the project: the
// texts they print and the project's version. The companion programs parse them among their
// other options (command_line.h); the six simulators, which take no other argument, answer
// them with answerStandardOptions() and link nothing else of the command line.
#pragma once

#include <string>
#include <string_view>

namespace commandLine {

// What --help, --version and a usage error show of a program.
struct programDescription {
  std::string_view usage;  // the usage line after "Usage: ", such as "rtt-plot [--svg] [FILE...]"
  std::string_view help;   // the rest of the --help text: what it does, its options; ends in \n
};

// The project's version, as --version prints it.
std::string_view projectVersion();

// The usage line and the help text, as --help prints them.
std::string helpText(const programDescription& description);

// "program (lumaro-traces) VERSION" and a newline, as --version prints it.
std::string versionText(std::string_view program);

// For a program that takes no arguments: when an argument before any "--" is exactly --help
// or --version, prints the usage line "Usage: PROGRAM", whatItDoes and the lines of these two
// options, or the version line, on standard output and exits with status 0; the first of them
// counts. Returns for every other command line, whose arguments the program ignores. A help or
// version that cannot be written is reported as "program: cannot write standard output:
// reason" on standard error, with exit status 1.
void answerStandardOptions(int argc, char* const argv[], std::string_view program,
                           std::string_view whatItDoes);

}  // namespace commandLine
