// The sets a class is marked against, as the exercise generators write them: a folder per
// variant ("001", "002", ...), each with the random-number file of the backoff exercise or the
// options of the time-out exercise, and the example file the package installs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "table_check.h"

namespace lumaroMark {

// A random-number file: its numbers as the simulators take them.
struct numbersFile {
  std::string name;              // the variant's folder name, or "example"
  std::vector<int32_t> numbers;  // in the file's order
  std::string text;              // the file's bytes, copied into a program's box
};

// A variant of the time-out exercise: what its table is checked with.
struct timeoutVariant {
  std::string name;
  tableCheck::settings settings;
};

struct backoffSet {
  std::vector<numbersFile> variants;  // in the order of their names
};

struct timeoutSet {
  std::vector<timeoutVariant> variants;
};

// The numbers of a file's text: its words up to the first that is not a whole number in
// the range of a 32-bit integer.
std::vector<int32_t> numbersOf(std::string_view text);

// Reads the variants of a backoff set; nullopt with the reason in problem when the folder
// cannot be read or holds no variant.
std::optional<backoffSet> readBackoffSet(const std::filesystem::path& folder, std::string& problem);

// Reads the variants of a time-out set, each from its options file.
std::optional<timeoutSet> readTimeoutSet(const std::filesystem::path& folder, std::string& problem);

// The check settings of rtt-explain options as a variant's options file holds them
// ("--gain 0.125 --deviation 0.50 --estimate 3.25 --samples 1.00,2.00 --rows 2"); nullopt
// for options that are not of that form.
std::optional<tableCheck::settings> settingsOfOptions(std::string_view options);

// The settings rtt-table's table of that name (P3A.txt, P3B.txt, P3C.txt) is checked with.
std::optional<tableCheck::settings> namedTableSettings(std::string_view fileName);

// The tables rtt-table writes, in its order.
inline constexpr const char* timeoutTableNames[] = {"P3A.txt", "P3B.txt", "P3C.txt"};

// The example random-number file the package installs, looked for beside the program: in the
// documentation folder of an installed program, in the source tree's examples/ for one in the
// build folder. nullopt when neither holds it.
std::optional<numbersFile> exampleNumbers();

// A variant's numbers file, as every set names it.
inline constexpr const char* numbersFileName = "Lumaro_part1_rn.txt";

// A file read whole, up to limit bytes; nullopt when it cannot be read or is longer.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace lumaroMark
