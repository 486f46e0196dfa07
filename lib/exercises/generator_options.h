// The options the exercise generators share: the count, the seed, the quiz, --force and the
// set's folder, and the numbers and ranges of the command line.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"

namespace exercises {

// How many variants a set holds by default, and at most.
inline constexpr int64_t defaultCount = 30;
inline constexpr int64_t mostVariants = 1000000;

// A decimal number from lowest to highest, digits only; nullopt for anything else.
std::optional<int64_t> wholeNumberOf(std::string_view text, int64_t lowest, int64_t highest);

// A seed: a decimal number from 0 to 2^64 - 1.
std::optional<uint64_t> seedOf(std::string_view text);

// Two whole numbers "LOW-HIGH", each from lowest to highest, LOW not above HIGH.
struct range {
  int64_t low;
  int64_t high;
};
std::optional<range> rangeOf(std::string_view text, int64_t lowest, int64_t highest);

// The values getopt_long gives for the shared options; a generator's own begin at
// firstOwnOption.
enum setOptionValue : int {
  countOption = 0x200,
  seedOption,
  moodleOption,
  forceOption,
  classOption
};
inline constexpr int firstOwnOption = 0x300;

inline constexpr option countEntry{"count", required_argument, nullptr, countOption};
inline constexpr option seedEntry{"seed", required_argument, nullptr, seedOption};
inline constexpr option moodleEntry{"moodle", required_argument, nullptr, moodleOption};
inline constexpr option forceEntry{"force", no_argument, nullptr, forceOption};
inline constexpr option classEntry{"class", required_argument, nullptr, classOption};

// What the shared options ask for.
struct setOptions {
  int64_t count = defaultCount;
  std::optional<uint64_t> seed;
  std::optional<std::string> moodleFile;
  bool force = false;
  std::string folder;
  std::optional<std::string> classFile;  // Moodle's grading worksheet of --class
  bool countGiven = false;
};

// Takes a shared option, or gives it to commandLine::takeStandardOption; a value out of its
// range is a usage error, and so is --class in a build without hand-outs (the workbench's).
void takeSetOption(int option, setOptions& given,
                   const commandLine::programDescription& description, int argc,
                   char* const argv[]);

// Takes the one operand, the set's folder, after the options; and draws a seed from the random
// device when none was given.
void takeFolderOperand(setOptions& given, const commandLine::programDescription& description,
                       int argc, char* const argv[]);

// "--seed S --count N", the start of the options line of answers.tsv.
std::string seedAndCount(const setOptions& given);

}  // namespace exercises
