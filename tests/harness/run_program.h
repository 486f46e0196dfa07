// Runs a real program of the project in a fresh temporary directory and captures what it
// writes, byte for byte, so that tests compare whole outputs.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace harness {

// What one run of a program left behind.
struct runResult {
  int exitStatus;   // the exit status, or -1 when the program did not exit normally
  int termSignal;   // the signal that ended the program, or 0
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// The name under which the simulators look for their numbers in the working directory.
inline constexpr const char* randomNumberFile = "Lumaro_part1_rn.txt";

// A fresh, empty working directory that is removed with everything in it on destruction.
struct scratchDirectory {
  scratchDirectory();
  ~scratchDirectory();
  scratchDirectory(const scratchDirectory&) = delete;
  scratchDirectory& operator=(const scratchDirectory&) = delete;

  // Writes a file of the given content into the directory.
  void write(const std::string& name, const std::string& content) const;
  // Reads a file of the directory whole.
  std::string read(const std::string& name) const;

  std::filesystem::path path;
};

// Where standard output of the program goes.
enum class outputTarget { capture, devFull, closed };

// Runs program (an absolute path) with the given arguments in directory, standard input
// from /dev/null, and waits for it to end.
runResult runIn(const scratchDirectory& directory, const std::string& program,
                const std::vector<std::string>& arguments = {},
                outputTarget target = outputTarget::capture);

// Runs program in a fresh directory holding only the random-number file with this content.
runResult runWithNumbers(const std::string& program, const std::string& numbers,
                         outputTarget target = outputTarget::capture);

// How a test stops a program that runs until it is stopped from outside.
enum class stopWay { closePipe, sigterm, sigint };

struct stopRule {
  stopWay way;
  std::size_t afterBytes;  // stop once at least this many bytes of standard output arrived
  bool sigpipeIgnored;     // the program starts with SIGPIPE ignored instead of its default
};

// Runs program in directory with the given arguments, standard input from /dev/null and
// standard output into a pipe that the test reads in whole chunks, so that what arrives is
// cut only between two writes of the program. Once rule.afterBytes have arrived it stops the
// program: closePipe closes the reading end, and out holds what was read until then; a signal
// is sent to the program, and out holds all it wrote until it ended. A program that ends by
// itself first is waited for as by runIn. Throws when no output arrives for a minute.
runResult runUntilStopped(const scratchDirectory& directory, const std::string& program,
                          const stopRule& rule, const std::vector<std::string>& arguments = {});

// Reads a file of the source tree's golden outputs (tests/golden/NAME) whole.
std::string golden(const std::string& name);

// The lines of a text, without their newlines.
std::vector<std::string> linesOf(const std::string& text);

// The lines, each followed by a newline.
std::string joinedLines(const std::vector<std::string>& lines);

// Every regular file under folder, by its path relative to folder, with its bytes.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder);

}  // namespace harness
