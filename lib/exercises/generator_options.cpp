/*
 * Turns the text of the shared command-line options into checked values in a setOptions. The
 * number parsers return nullopt for bad text and leave the message to their caller; takeSetOption
 * and takeFolderOperand turn it into a usage error that quotes the argument. takeSetOption handles
 * one option at a time and reads getopt's optarg, while takeFolderOperand reads optind and so has
 * to run once the options are used up. It also fills in a missing seed, so seedAndCount belongs
 * after it.
 */
#include "generator_options.h"

#include <algorithm>
#include <charconv>

#include "class_handout.h"
#include "split_mix.h"

namespace exercises {
namespace {

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The digit check comes first because from_chars by itself would take a leading minus and stop
// quietly at trailing text. Digits too many for int64_t come back as an error, not a wrapped
// value.
std::optional<int64_t> wholeNumberOf(std::string_view text, int64_t lowest, int64_t highest) {
  if (!allDigits(text)) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Parsed as unsigned to reach the whole range: 18446744073709551615 is taken, 18446744073709551616
// overflows and gives nullopt.
std::optional<uint64_t> seedOf(std::string_view text) {
  if (!allDigits(text)) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<range> rangeOf(std::string_view text, int64_t lowest, int64_t highest) {
  // The first dash splits the text, so "5-10" gives 5 and 10. "-5-10" has an empty low part and
  // "5-10-20" a high part of "10-20"; both fail the digit check.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> low = wholeNumberOf(text.substr(0, dash), lowest, highest);
  const std::optional<int64_t> high = wholeNumberOf(text.substr(dash + 1), lowest, highest);
  if (!low || !high || *low > *high) return std::nullopt;
  return range{*low, *high};
}

}  // namespace exercises

namespace exercises {
namespace {

std::string quoted(const char* argument) { return commandLine::quotedArgument(argument); }

}  // namespace

void takeSetOption(int option, setOptions& given,
                   const commandLine::programDescription& description, int argc,
                   char* const argv[]) {
  switch (option) {
    case countOption: {
      const std::optional<int64_t> count = wholeNumberOf(optarg, 1, mostVariants);
      if (!count) {
        commandLine::exitWithUsageError(description, "--count: " + quoted(optarg) +
                                                         " is not a number from 1 to " +
                                                         std::to_string(mostVariants));
      }
      given.count = *count;
      // Tells a typed --count 30 from the default of 30.
      given.countGiven = true;
      return;
    }
    case seedOption:
      given.seed = seedOf(optarg);
      if (!given.seed) {
        commandLine::exitWithUsageError(
            description, "--seed: " + quoted(optarg) + " is not a number from 0 to 2^64 - 1");
      }
      return;
    case moodleOption: given.moodleFile = optarg; return;
    case forceOption: given.force = true; return;
    case classOption:
      if (!handOutsAvailable()) {
        commandLine::exitWithUsageError(
            description,
            "--class is not available in the workbench, which writes no zips: "
            "run the installed program");
      }
      given.classFile = optarg;
      return;
    default: commandLine::takeStandardOption(option, argc, argv, description);
  }
}

void takeFolderOperand(setOptions& given, const commandLine::programDescription& description,
                       int argc, char* const argv[]) {
  if (optind == argc) commandLine::exitWithUsageError(description, "missing operand DIR");
  if (argc - optind > 1) {
    commandLine::exitWithUsageError(description, "extra operand " + quoted(argv[optind + 1]));
  }
  given.folder = argv[optind];
  // A set is put in place by renaming, which needs a real last name in the path; "sets/.." has
  // none.
  if (given.folder.empty() || given.folder == "." || given.folder == ".." ||
      given.folder.ends_with("/.") || given.folder.ends_with("/..")) {
    commandLine::exitWithUsageError(description, "DIR " + quoted(given.folder.c_str()) +
                                                     " names no folder that can be replaced");
  }
  // Stored in the options, so that seedAndCount reports the drawn seed and the run can be
  // repeated.
  if (!given.seed) given.seed = seedFromRandomDevice();
}

std::string seedAndCount(const setOptions& given) {
  return "--seed " + std::to_string(given.seed.value_or(0)) + " --count " +
         std::to_string(given.count);
}

}  // namespace exercises
