// rtt-exercises: a set of variants of the time-out exercise, one per student. Each variant is
// a start EstimatedRTT, a start Deviation and a few samples, with the rtt-explain options that
// check it and the table that rtt-table's arithmetic gives; the answers of all of them go into
// one table, and optionally into a Moodle quiz.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "class_handout.h"
#include "command_line.h"
#include "exercise_set.h"
#include "failure.h"
#include "generator_options.h"
#include "rtt_quiz.h"
#include "rtt_variant.h"
#include "split_mix.h"
#include "table_cells.h"
#include "timeout_model.h"

namespace contention {
// The usage text and optionsLine() spell this name out themselves, so a new name has to be changed
// there too.
const char* const programName = "rtt-exercises";
}

namespace {

// The defaults quoted in this text are typed by hand: 0.125 and 3 repeat defaultGain and
// defaultSamples below, and have to be changed together with them.
constexpr commandLine::programDescription description{
    "rtt-exercises [--count N] [--seed S] [--gain G] [--deviation-gain H] [--samples K]\n"
    "                     [--moodle FILE] [--class WORKSHEET.csv] [--force] DIR",
    "Make a set of variants of the time-out exercise in DIR: in DIR/001, DIR/002, ... a\n"
    "start EstimatedRTT, a start Deviation and K samples, each with two decimals; the\n"
    "file options holds the rtt-explain options that check the variant, table.txt the\n"
    "table as rtt-table would write it. The answers of every variant go into\n"
    "DIR/answers.tsv.\n"
    "\n"
    "      --count N             make N variants (default: 30)\n"
    "      --seed S              draw from seed S, a number from 0 to 2^64 - 1 (default:\n"
    "                            one from the random device, written into answers.tsv)\n"
    "      --gain G              the gain of EstimatedRTT, in (0, 1] (default: 0.125)\n"
    "      --deviation-gain H    the gain of Deviation, in (0, 1] (default: G)\n"
    "      --samples K           K samples, and K rows, per variant (default: 3)\n"
    "      --moodle FILE         write the variants as a Moodle XML quiz into FILE too\n"
    "      --class WORKSHEET.csv a variant for each student of Moodle's grading\n"
    "                            worksheet, in its order (--count is the class size);\n"
    "                            DIR/class.tsv ties each variant to the student's email,\n"
    "                            DIR/handout.zip gives each student their options and\n"
    "                            exercise.txt through Moodle's \"Upload multiple feedback\n"
    "                            files in a zip\"\n"
    "      --force               replace DIR when it exists and is not empty\n"
    "      --help                display this help and exit\n"
    "      --version             output version information and exit\n"};

// Numbered from firstOwnOption on, so that the switch in parseArguments() can tell these three
// from the options it hands to takeSetOption().
enum : int { gainOption = exercises::firstOwnOption, deviationGainOption, samplesOption };

// The all-zero entry ends the list and has to stay last.
constexpr option longOptions[] = {
    exercises::countEntry,
    exercises::seedEntry,
    {"gain", required_argument, nullptr, gainOption},
    {"deviation-gain", required_argument, nullptr, deviationGainOption},
    {"samples", required_argument, nullptr, samplesOption},
    exercises::moodleEntry,
    exercises::classEntry,
    exercises::forceEntry,
    commandLine::helpEntry,
    commandLine::versionEntry,
    {nullptr, 0, nullptr, 0}};

// The gain of P3A.txt, as rtt-explain takes it for that table.
constexpr std::string_view defaultGain = "0.125";
constexpr int64_t defaultSamples = 3;

// The category of the quiz's questions.
constexpr std::string_view quizCategory = "Time-out variants";

// What the command line asks for: set holds what exercises handles itself (count, seed, folder,
// quiz, class), settings the numbers each variant is drawn with.
struct invocation {
  exercises::setOptions set;
  exercises::rttSettings settings;
};

// Does not return, so the callers below may dereference an optional right after testing it.
[[noreturn]] void usageError(const std::string& message) {
  commandLine::exitWithUsageError(description, message);
}

// A gain as rtt-explain reads it: a decimal in (0, 1].
std::string gainOf(std::string_view optionName, const char* text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  // The empty cell is tested first because the other tests dereference it. A zero is refused
  // however many decimals it is written with, and the upper bound is inclusive: 0.000 and 1.5 are
  // refused, 1 is accepted.
  if (!cell || cell->negative || cell->digits == 0 || rttTables::valueOf(*cell) > 1) {
    usageError("--" + std::string(optionName) + ": " + commandLine::quotedArgument(text) +
               " is not a gain in (0, 1] such as 0.125");
  }
  // The text goes back as typed, not as a number, so optionsLine() repeats the gain exactly: 0.50
  // stays 0.50.
  return text;
}

int64_t samplesOf(const char* text) {
  const std::optional<int64_t> samples =
      exercises::wholeNumberOf(text, 1, timeoutModel::mostIterations);
  if (!samples) {
    usageError("--samples: " + commandLine::quotedArgument(text) + " is not a number from 1 to " +
               std::to_string(timeoutModel::mostIterations));
  }
  return *samples;
}

invocation parseArguments(int argc, char* argv[]) {
  // The gain of Deviation starts empty, which stands for "not given"; optionsLine() relies on that
  // to leave the option out.
  invocation given{{}, {std::string(defaultGain), {}, defaultSamples}};
  // An own option given twice keeps its last value, since each case simply assigns.
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    switch (option) {
      case gainOption: given.settings.gain = gainOf("gain", optarg); break;
      case deviationGainOption:
        given.settings.deviationGain = gainOf("deviation-gain", optarg);
        break;
      case samplesOption: given.settings.samples = samplesOf(optarg); break;
      default: exercises::takeSetOption(option, given.set, description, argc, argv);
    }
  }
  // The folder is an operand, so it is taken only after the loop has consumed the options.
  exercises::takeFolderOperand(given.set, description, argc, argv);
  return given;
}

// The first line of answers.tsv: the options that make the same set again.
std::string optionsLine(const invocation& given) {
  const exercises::rttSettings& settings = given.settings;
  // With no gain or sample options given, the line ends in "--gain 0.125 --samples 3";
  // --deviation-gain appears only when the user set it.
  std::string line =
      "# rtt-exercises " + exercises::seedAndCount(given.set) + " --gain " + settings.gain;
  if (!settings.deviationGain.empty()) line += " --deviation-gain " + settings.deviationGain;
  return line + " --samples " + std::to_string(settings.samples) + "\n";
}

// Draws and writes the whole set; a null classSheet means that no class was given.
void makeSet(const invocation& given, const moodle::worksheet* classSheet) {
  // The seed must hold a value by now. All variants draw from this one generator in turn, so
  // variant 5 depends on the draws of the four before it: changing how many numbers a variant
  // takes, or the order of the callbacks, changes the set a seed gives.
  exercises::splitMix64 generator{*given.set.seed};
  const bool quiz = given.set.moodleFile.has_value();
  exercises::makeSet(
      {given.set.count, given.set.folder, given.set.force, given.set.moodleFile, quizCategory,
       optionsLine(given) + exercises::rttAnswersHeader(), classSheet},
      [&](int64_t /*number*/, const std::string& name) {
        const exercises::rttVariant variant = exercises::drawRttVariant(generator, given.settings);
        // Built once and used twice below, so the variant's folder and the student's handout hold
        // the same options.
        const std::string options = exercises::rttExplainOptions(variant, given.settings) + "\n";
        // The student is given the parameters and the exercise in words; the table is the
        // answer.
        return exercises::variantFiles{
            {{"options", options}, {"table.txt", exercises::rttTableText(variant)}},
            exercises::rttAnswersLines(name, variant),
            quiz ? exercises::rttQuestion(name, variant, given.settings) : std::string(),
            {{"options", options},
             {"exercise.txt", exercises::rttExerciseText(variant, given.settings)}}};
      });
}

}  // namespace

int main(int argc, char* argv[]) {
  invocation given = parseArguments(argc, argv);
  // Comes before makeSet() starts writing, so that a signal during the work is already handled.
  exercises::stopCleanlyOnSignals();
  try {
    // Lives until makeSet() returns, because makeSet() gets only a pointer to the worksheet inside
    // it.
    const std::optional<moodle::worksheet> classSheet = exercises::classOf(given.set);
    makeSet(given, classSheet ? &*classSheet : nullptr);
  } catch (const std::exception& error) {
    // Caught here, so that the set's temporary folder is removed before the program ends.
    exercises::endBySignalIfStopped();
    // Reached only when no signal stopped the run; the error is then reported as an ordinary
    // failure.
    contention::fail(error.what());
  }
  return 0;
}
