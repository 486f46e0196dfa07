// backoff-exercises: a set of variants of the backoff exercise, one per student. Each variant
// is a random-number file and what pt1b-solver, pt1ab-solver and pt1c-solver print on it; the
// answers of all of them go into one table, and optionally into a Moodle quiz.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "backoff_quiz.h"
#include "backoff_variant.h"
#include "command_line.h"
#include "exercise_set.h"
#include "failure.h"
#include "generator_options.h"
#include "moodle_quiz.h"
#include "records.h"
#include "split_mix.h"

namespace contention {
const char* const programName = "backoff-exercises";
}

namespace {

constexpr commandLine::programDescription description{
    "backoff-exercises [--count N] [--seed S] [--values LO-HI] [--last-success MIN-MAX]\n"
    "                         [--moodle FILE] [--force] DIR",
    "Make a set of variants of the backoff exercise in DIR: in DIR/001, DIR/002, ... a\n"
    "random-number file Lumaro_part1_rn.txt and what pt1b-solver, pt1ab-solver and\n"
    "pt1c-solver print on it; the answers of every variant in DIR/answers.tsv.\n"
    "\n"
    "      --count N              make N variants (default: 30)\n"
    "      --seed S               draw from seed S, a number from 0 to 2^64 - 1 (default:\n"
    "                             one from the random device, written into answers.tsv)\n"
    "      --values LO-HI         the numbers of the files lie from LO to HI (default: 0-99)\n"
    "      --last-success MIN-MAX pt1b-solver's sixth success falls in a slot from MIN to\n"
    "                             MAX (default: 15-60)\n"
    "      --moodle FILE          write the variants as a Moodle XML quiz into FILE too\n"
    "      --force                replace DIR when it exists and is not empty\n"
    "      --help                 display this help and exit\n"
    "      --version              output version information and exit\n"};

enum : int {
  countOption = 0x200,
  seedOption,
  valuesOption,
  lastSuccessOption,
  moodleOption,
  forceOption
};

constexpr option longOptions[] = {{"count", required_argument, nullptr, countOption},
                                  {"seed", required_argument, nullptr, seedOption},
                                  {"values", required_argument, nullptr, valuesOption},
                                  {"last-success", required_argument, nullptr, lastSuccessOption},
                                  {"moodle", required_argument, nullptr, moodleOption},
                                  {"force", no_argument, nullptr, forceOption},
                                  commandLine::helpEntry,
                                  commandLine::versionEntry,
                                  {nullptr, 0, nullptr, 0}};

// The draws a variant may take before the rules count as impossible to meet.
constexpr int64_t mostDrawsPerVariant = 10000;

// The category of the quiz's questions.
constexpr std::string_view quizCategory = "Backoff variants";

struct invocation {
  int64_t count;
  uint64_t seed;
  exercises::variantRules rules;
  std::optional<std::string> moodleFile;
  bool force;
  std::string folder;
};

[[noreturn]] void usageError(const std::string& message) {
  commandLine::exitWithUsageError(description, message);
}

std::string quoted(const char* argument) { return commandLine::quotedArgument(argument); }

invocation parseArguments(int argc, char* argv[]) {
  invocation given{exercises::defaultCount, 0, {0, 99, 15, 60}, std::nullopt, false, {}};
  std::optional<uint64_t> seed;
  constexpr int64_t highestNumber = 2147483647;
  const auto lastSlot = static_cast<int64_t>(contention::pt1bSizes.slots) - 1;
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    switch (option) {
      case countOption: {
        const auto count = exercises::wholeNumberOf(optarg, 1, exercises::mostVariants);
        if (!count) {
          usageError("--count: " + quoted(optarg) + " is not a number from 1 to " +
                     std::to_string(exercises::mostVariants));
        }
        given.count = *count;
        break;
      }
      case seedOption:
        seed = exercises::seedOf(optarg);
        if (!seed) usageError("--seed: " + quoted(optarg) + " is not a number from 0 to 2^64 - 1");
        break;
      case valuesOption: {
        const auto values = exercises::rangeOf(optarg, 0, highestNumber);
        if (!values) {
          usageError("--values: " + quoted(optarg) +
                     " is not LO-HI with 0 <= LO <= HI <= " + std::to_string(highestNumber));
        }
        given.rules.lowestNumber = static_cast<int32_t>(values->low);
        given.rules.highestNumber = static_cast<int32_t>(values->high);
        break;
      }
      case lastSuccessOption: {
        const auto slots = exercises::rangeOf(optarg, 0, lastSlot);
        if (!slots) {
          usageError("--last-success: " + quoted(optarg) +
                     " is not MIN-MAX with 0 <= MIN <= MAX <= " + std::to_string(lastSlot));
        }
        given.rules.earliestLastSuccess = slots->low;
        given.rules.latestLastSuccess = slots->high;
        break;
      }
      case moodleOption: given.moodleFile = optarg; break;
      case forceOption: given.force = true; break;
      default: commandLine::takeStandardOption(option, argc, argv, description);
    }
  }
  if (optind == argc) usageError("missing operand DIR");
  if (argc - optind > 1) usageError("extra operand " + quoted(argv[optind + 1]));
  given.folder = argv[optind];
  given.seed = seed ? *seed : exercises::seedFromRandomDevice();
  return given;
}

// The first line of answers.tsv: the options that make the same set again.
std::string optionsLine(const invocation& given) {
  const exercises::variantRules& rules = given.rules;
  return "# backoff-exercises --seed " + std::to_string(given.seed) + " --count " +
         std::to_string(given.count) + " --values " + std::to_string(rules.lowestNumber) + "-" +
         std::to_string(rules.highestNumber) + " --last-success " +
         std::to_string(rules.earliestLastSuccess) + "-" + std::to_string(rules.latestLastSuccess) +
         "\n";
}

// Draws until a variant meets the rules and its file differs from every earlier one's.
exercises::backoffVariant nextVariant(exercises::splitMix64& generator, const invocation& given,
                                      std::unordered_set<uint64_t>& filesSeen, int64_t number) {
  for (int64_t draw = 0; draw < mostDrawsPerVariant; ++draw) {
    std::optional<exercises::backoffVariant> variant =
        exercises::drawBackoffVariant(generator, given.rules);
    if (variant && filesSeen.insert(exercises::numbersHash(variant->numbers)).second) {
      return std::move(*variant);
    }
  }
  const exercises::variantRules& rules = given.rules;
  throw exercises::setError(
      "no variant " + std::to_string(number) + " in " + std::to_string(mostDrawsPerVariant) +
      " draws: no file of numbers from " + std::to_string(rules.lowestNumber) + " to " +
      std::to_string(rules.highestNumber) + " puts pt1b-solver's sixth success in a slot from " +
      std::to_string(rules.earliestLastSuccess) + " to " + std::to_string(rules.latestLastSuccess) +
      " with a report of pt1c-solver, a file of at most " + std::to_string(exercises::mostNumbers) +
      " numbers and a file of its own");
}

void writeVariant(const exercises::pendingSet& set, const std::string& name,
                  const exercises::backoffVariant& variant) {
  set.makeFolder(name);
  set.writeFile(name + "/Lumaro_part1_rn.txt", exercises::numberFileText(variant.numbers));
  set.writeFile(name + "/pt1b-solver.txt", variant.pt1bTrace);
  set.writeFile(name + "/pt1ab-solver.txt", variant.pt1abTrace);
  set.writeFile(name + "/pt1c-solver.txt", variant.pt1cReport);
}

void makeSet(const invocation& given) {
  exercises::pendingSet set(given.folder, given.force);
  std::optional<exercises::pendingFile> quiz;
  if (given.moodleFile) {
    quiz.emplace(*given.moodleFile);
    quiz->append(exercises::quizStart(quizCategory));
  }
  exercises::splitMix64 generator{given.seed};
  std::unordered_set<uint64_t> filesSeen;
  std::string answers = optionsLine(given) + exercises::backoffAnswersHeader();
  for (int64_t number = 1; number <= given.count; ++number) {
    const exercises::backoffVariant variant = nextVariant(generator, given, filesSeen, number);
    const std::string name = exercises::variantName(number, given.count);
    writeVariant(set, name, variant);
    answers += exercises::backoffAnswersLine(name, variant);
    if (quiz) quiz->append(exercises::backoffQuestion(name, variant));
  }
  set.writeFile("answers.tsv", answers);
  if (quiz) quiz->append(exercises::quizEnd());
  set.commit();
  if (quiz) quiz->commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  const invocation given = parseArguments(argc, argv);
  try {
    makeSet(given);
  } catch (const exercises::setError& error) {
    contention::fail(error.what());
  }
  return 0;
}
