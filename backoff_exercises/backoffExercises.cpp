// backoff-exercises: a set of variants of the backoff exercise, one per student. Each variant
// is a random-number file and what pt1b-solver, pt1ab-solver and pt1c-solver print on it; the
// answers of all of them go into one table, and optionally into a Moodle quiz.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <unordered_set>

#include "backoff_quiz.h"
#include "backoff_variant.h"
#include "class_handout.h"
#include "command_line.h"
#include "exercise_set.h"
#include "failure.h"
#include "generator_options.h"
#include "records.h"
#include "split_mix.h"

namespace contention {
// The other programs here define the same constant, each with its own name, and optionsLine spells
// this name out again in the line it writes.
const char* const programName = "backoff-exercises";
}

namespace {

// The first string is the usage, the second the text of --help. The defaults for --values and
// --last-success stand here as plain text and again as numbers in parseArguments, so a change to
// one needs the other.
constexpr commandLine::programDescription description{
    "backoff-exercises [--count N] [--seed S] [--values LO-HI] [--last-success MIN-MAX]\n"
    "                         [--moodle FILE] [--class WORKSHEET.csv] [--force] DIR",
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
    "      --class WORKSHEET.csv  a variant for each student of Moodle's grading\n"
    "                             worksheet, in its order (--count is the class size);\n"
    "                             DIR/class.tsv ties each variant to the student's email,\n"
    "                             DIR/handout.zip gives each student their\n"
    "                             Lumaro_part1_rn.txt through Moodle's \"Upload multiple\n"
    "                             feedback files in a zip\"\n"
    "      --force                replace DIR when it exists and is not empty\n"
    "      --help                 display this help and exit\n"
    "      --version              output version information and exit\n"};

// Numbering starts at firstOwnOption to keep these two values apart from those that takeSetOption
// handles; parseArguments tells its own options from the shared ones by value alone.
enum : int { valuesOption = exercises::firstOwnOption, lastSuccessOption };

// With a null flag field, getopt_long returns the last field of an entry, which is what
// parseArguments compares. The entry of zeros ends the table and must stay last.
constexpr option longOptions[] = {exercises::countEntry,
                                  exercises::seedEntry,
                                  {"values", required_argument, nullptr, valuesOption},
                                  {"last-success", required_argument, nullptr, lastSuccessOption},
                                  exercises::moodleEntry,
                                  exercises::classEntry,
                                  exercises::forceEntry,
                                  commandLine::helpEntry,
                                  commandLine::versionEntry,
                                  {nullptr, 0, nullptr, 0}};

// The draws a variant may take before the rules count as impossible to meet.
constexpr int64_t mostDrawsPerVariant = 10000;

// The category of the quiz's questions.
constexpr std::string_view quizCategory = "Backoff variants";

// The shared option code fills set; valuesOf and lastSuccessOf fill rules.
struct invocation {
  exercises::setOptions set;
  exercises::variantRules rules;
};

// Because this never returns, valuesOf and lastSuccessOf may dereference their range right after
// the check.
[[noreturn]] void usageError(const std::string& message) {
  commandLine::exitWithUsageError(description, message);
}

std::string quoted(const char* argument) { return commandLine::quotedArgument(argument); }

// Works on a copy of the rules and changes only the two number bounds, so --values and
// --last-success can come in either order. With the defaults, 10-50 gives numbers from 10 to 50
// and leaves the slots at 15 to 60. The upper limit is the largest int32_t, so the casts below
// lose nothing.
exercises::variantRules valuesOf(const char* text, exercises::variantRules rules) {
  constexpr int64_t highestNumber = 2147483647;
  const auto values = exercises::rangeOf(text, 0, highestNumber);
  if (!values) {
    usageError("--values: " + quoted(text) +
               " is not LO-HI with 0 <= LO <= HI <= " + std::to_string(highestNumber));
  }
  rules.lowestNumber = static_cast<int32_t>(values->low);
  rules.highestNumber = static_cast<int32_t>(values->high);
  return rules;
}

exercises::variantRules lastSuccessOf(const char* text, exercises::variantRules rules) {
  // Slots count from 0, so the last one is one less than their number.
  const auto lastSlot = static_cast<int64_t>(contention::pt1bSizes.slots) - 1;
  const auto slots = exercises::rangeOf(text, 0, lastSlot);
  if (!slots) {
    usageError("--last-success: " + quoted(text) +
               " is not MIN-MAX with 0 <= MIN <= MAX <= " + std::to_string(lastSlot));
  }
  rules.earliestLastSuccess = slots->low;
  rules.latestLastSuccess = slots->high;
  return rules;
}

invocation parseArguments(int argc, char* argv[]) {
  // In order: lowest number, highest number, earliest and latest slot of the sixth success. An
  // option not given leaves its pair as it is here.
  invocation given{{}, {0, 99, 15, 60}};
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    if (option == valuesOption) {
      given.rules = valuesOf(optarg, given.rules);
    } else if (option == lastSuccessOption) {
      given.rules = lastSuccessOf(optarg, given.rules);
    } else {
      exercises::takeSetOption(option, given.set, description, argc, argv);
    }
  }
  // Has to follow the loop: only when nextOption has returned -1 are the options used up and the
  // operands left.
  exercises::takeFolderOperand(given.set, description, argc, argv);
  return given;
}

// The first line of answers.tsv: the options that make the same set again.
std::string optionsLine(const invocation& given) {
  const exercises::variantRules& rules = given.rules;
  // With the default rules the line ends in " --values 0-99 --last-success 15-60". The newline
  // belongs to it, since makeSet puts the table's header straight after.
  return "# backoff-exercises " + exercises::seedAndCount(given.set) + " --values " +
         std::to_string(rules.lowestNumber) + "-" + std::to_string(rules.highestNumber) +
         " --last-success " + std::to_string(rules.earliestLastSuccess) + "-" +
         std::to_string(rules.latestLastSuccess) + "\n";
}

// Draws until a variant meets the rules and its file differs from every earlier one's.
exercises::backoffVariant nextVariant(exercises::splitMix64& generator,
                                      const exercises::variantRules& rules,
                                      std::unordered_set<uint64_t>& filesSeen, int64_t number) {
  for (int64_t draw = 0; draw < mostDrawsPerVariant; ++draw) {
    std::optional<exercises::backoffVariant> variant =
        exercises::drawBackoffVariant(generator, rules);
    // The order of the two tests matters: only a variant that meets the rules has its hash
    // recorded. insert gives false for a hash already seen, and the loop draws again. Two
    // different files with the same hash would cost one more draw, but a repeated file cannot get
    // through.
    if (variant && filesSeen.insert(exercises::numbersHash(variant->numbers)).second) {
      return std::move(*variant);
    }
  }
  // Reached only when every draw was refused; main catches it and reports the message.
  throw exercises::setError(
      "no variant " + std::to_string(number) + " in " + std::to_string(mostDrawsPerVariant) +
      " draws: no file of numbers from " + std::to_string(rules.lowestNumber) + " to " +
      std::to_string(rules.highestNumber) + " puts pt1b-solver's sixth success in a slot from " +
      std::to_string(rules.earliestLastSuccess) + " to " + std::to_string(rules.latestLastSuccess) +
      " with a report of pt1c-solver, a file of at most " + std::to_string(exercises::mostNumbers) +
      " numbers and a file of its own");
}

void makeSet(const invocation& given, const moodle::worksheet* classSheet) {
  // The seed must hold a value by now. One generator serves the whole set, so a variant depends on
  // all draws before it, refused ones included; an extra draw anywhere changes the variants after
  // it.
  exercises::splitMix64 generator{*given.set.seed};
  std::unordered_set<uint64_t> filesSeen;
  const bool quiz = given.set.moodleFile.has_value();
  // The callback holds references to the generator and filesSeen, which live only as long as this
  // function, so it must not be kept beyond the call.
  exercises::makeSet(
      {given.set.count, given.set.folder, given.set.force, given.set.moodleFile, quizCategory,
       optionsLine(given) + exercises::backoffAnswersHeader(), classSheet},
      [&](int64_t number, const std::string& name) {
        exercises::backoffVariant variant = nextVariant(generator, given.rules, filesSeen, number);
        exercises::checkWithReplay(variant);
        // The answer line and the quiz question read the variant, so they are built before its
        // texts are moved out below. Without --moodle the question stays empty.
        exercises::variantFiles made{
            {},
            exercises::backoffAnswersLine(name, variant),
            quiz ? exercises::backoffQuestion(name, variant) : std::string(),
            {}};
        std::string numbers = exercises::numberFileText(variant.numbers);
        // The student is given the numbers alone; the outputs are the answers.
        made.handOut = {{"Lumaro_part1_rn.txt", numbers}};
        // The hand-out above has already copied the numbers, so they can be moved here; swapping
        // the two assignments would hand out an empty file.
        made.files = {{"Lumaro_part1_rn.txt", std::move(numbers)},
                      {"pt1b-solver.txt", std::move(variant.pt1bTrace)},
                      {"pt1ab-solver.txt", std::move(variant.pt1abTrace)},
                      {"pt1c-solver.txt", std::move(variant.pt1cReport)}};
        return made;
      });
}

}  // namespace

int main(int argc, char* argv[]) {
  invocation given = parseArguments(argc, argv);
  exercises::stopCleanlyOnSignals();
  try {
    const std::optional<moodle::worksheet> classSheet = exercises::classOf(given.set);
    // The pointer is null when there is no class; otherwise it points into classSheet, which
    // outlives the call.
    makeSet(given, classSheet ? &*classSheet : nullptr);
  } catch (const std::exception& error) {
    // Caught here, so that the set's temporary folder is removed before the program ends.
    exercises::endBySignalIfStopped();
    // Comes second, so that a run stopped by a signal ends by that signal and is not reported as
    // an error.
    contention::fail(error.what());
  }
  return 0;
}
