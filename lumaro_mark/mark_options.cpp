/*
 * Turns argv into one markOptions value or ends the process with a usage error. parseMarkOptions
 * fetches options in a loop and hands each to takeOption, which stores text as given and sends
 * numbers through positiveOf, wholeOf or mebibytesOf; only then are the required options and the
 * single operand checked. The shared state is getopt's globals: optarg belongs to the option just
 * fetched, so it is used before the next fetch, and optind points at the operands only once the
 * loop has ended.
 */
#include "mark_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "command_line.h"

namespace lumaroMark {
namespace {

// The synopsis comes first, then the help text. The defaults in the help are typed by hand and
// repeat the initialisers of markOptions (1 job, 100 MiB) and runLimits (5, 20, 8, 512, 16, 30),
// so a change to one needs the same change to the other.
constexpr commandLine::programDescription description{
    "lumaro-mark --set DIR [--rtt-set DIR] [--class CLASS.tsv]\n"
    "                   --worksheet WORKSHEET.csv --out OUT [--rubric FILE]\n"
    "                   [--jobs N] [--max-zip MiB] [LIMIT OPTION]...\n"
    "                   [--unsafe-no-sandbox] SUBMISSIONS\n"
    "  or:  lumaro-mark --check-sandbox",
    "Mark a class: every student's work, hand work and programs, against the\n"
    "student's own variant, into the grading worksheet and feedback for each.\n"
    "\n"
    "SUBMISSIONS is the platform's \"Download all submissions\" zip, the folder it\n"
    "unpacks to, or a folder with a sub-folder per student. Each student's variant\n"
    "comes from CLASS.tsv, by email. Traces and time-out tables are checked as the\n"
    "checkers check them; C, C++ and Python programs are compiled and run in a\n"
    "sandbox on the student's variant and on hidden variants made on the spot.\n"
    "Work right for another variant of the set, or for the example file, is\n"
    "reported as such.\n"
    "\n"
    "OUT receives worksheet.csv (the Grade and Feedback comments columns filled),\n"
    "feedback.zip (a page per student), summary.html, summary.tsv, results/ and\n"
    "junit.xml. Nothing is written outside OUT.\n"
    "\n"
    "Exit status: 0 when every student was marked, 2 for trouble (a usage error, an\n"
    "input that cannot be read, a student whose work could not be marked).\n"
    "\n"
    "  --set DIR            the set of backoff-exercises the class was given\n"
    "  --rtt-set DIR        the set of rtt-exercises the class was given\n"
    "  --class CLASS.tsv    who has which variant (default: DIR/class.tsv)\n"
    "  --worksheet FILE     the grading worksheet, as downloaded\n"
    "  --out OUT            the folder the outputs go into\n"
    "  --rubric FILE        \"part points [minimum-slots]\" a line; the parts are pt1b,\n"
    "                       pt1ab, pt1c, trace5, trace6, rtt-table (default: 2 2 2\n"
    "                       1 1 2 points, trace5 checked over 50 slots)\n"
    "  --jobs N             mark N students at once (default: 1)\n"
    "  --max-zip MiB        split feedback.zip past this size (default: 100)\n"
    "  --cpu-limit S        CPU seconds a run (default: 5)\n"
    "  --wall-limit S       wall-clock seconds a run (default: 20)\n"
    "  --output-limit MiB   standard output, and each file written (default: 8)\n"
    "  --memory-limit MiB   address space of a process (default: 512)\n"
    "  --process-limit N    processes of a box at once (default: 16)\n"
    "  --compile-limit S    CPU seconds to compile (default: 30)\n"
    "  --check-sandbox      run hostile probes in the sandbox and report; exit 0\n"
    "                       when they are contained, 2 with the fix when not\n"
    "  --unsafe-no-sandbox  run programs even where the sandbox cannot be made\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"};

// The values start at 0x200, above any single character, so they cannot collide with a character
// code such as the '?' getopt returns for an option it does not know.
enum optionValue : int {
  setOption = 0x200,
  rttSetOption,
  classOption,
  worksheetOption,
  outOption,
  rubricOption,
  jobsOption,
  maxZipOption,
  cpuLimitOption,
  wallLimitOption,
  outputLimitOption,
  memoryLimitOption,
  processLimitOption,
  compileLimitOption,
  checkSandboxOption,
  unsafeOption
};

// A null flag makes getopt hand back the fourth field, which takeOption switches on.
// required_argument is what guarantees that optarg is set in the cases that read it. The row of
// zeros ends the table and has to stay last.
const option longOptions[] = {{"set", required_argument, nullptr, setOption},
                              {"rtt-set", required_argument, nullptr, rttSetOption},
                              {"class", required_argument, nullptr, classOption},
                              {"worksheet", required_argument, nullptr, worksheetOption},
                              {"out", required_argument, nullptr, outOption},
                              {"rubric", required_argument, nullptr, rubricOption},
                              {"jobs", required_argument, nullptr, jobsOption},
                              {"max-zip", required_argument, nullptr, maxZipOption},
                              {"cpu-limit", required_argument, nullptr, cpuLimitOption},
                              {"wall-limit", required_argument, nullptr, wallLimitOption},
                              {"output-limit", required_argument, nullptr, outputLimitOption},
                              {"memory-limit", required_argument, nullptr, memoryLimitOption},
                              {"process-limit", required_argument, nullptr, processLimitOption},
                              {"compile-limit", required_argument, nullptr, compileLimitOption},
                              {"check-sandbox", no_argument, nullptr, checkSandboxOption},
                              {"unsafe-no-sandbox", no_argument, nullptr, unsafeOption},
                              commandLine::helpEntry,
                              commandLine::versionEntry,
                              {nullptr, 0, nullptr, 0}};

// Being noreturn, it lets the checks below carry on without an else: code after a failed check is
// never reached.
[[noreturn]] void usageError(const std::string& message) {
  commandLine::exitWithUsageError(description, message);
}

// A positive number of an option, at most highest.
double positiveOf(std::string_view option, const char* text, double highest) {
  const std::string_view word(text);
  double value = 0;
  // from_chars ignores the locale and skips no leading space. It stops at the first character that
  // does not fit, so "5s" yields 5 with end at the "s", and the comparison with the end of the
  // word refuses it.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // An error covers empty text and numbers too large for a double. isfinite is needed because
  // from_chars also reads "nan", which would pass both range comparisons, as each is false for it.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
      value <= 0 || value > highest) {
    // The cast makes the bound read 86400 instead of 86400.000000.
    usageError("--" + std::string(option) + ": " + commandLine::quotedArgument(text) +
               " is not a number above 0 and at most " +
               std::to_string(static_cast<int64_t>(highest)));
  }
  return value;
}

// Goes by the value, not the spelling: "4.0" and "1e2" pass as 4 and 100, while "2.5" is refused.
// As positiveOf has already refused 0 and below, the smallest result is 1.
int wholeOf(std::string_view option, const char* text, int highest) {
  const double value = positiveOf(option, text, highest);
  if (value != std::floor(value)) {
    usageError("--" + std::string(option) + ": " + commandLine::quotedArgument(text) +
               " is not a whole number");
  }
  // The value is whole and at most highest, itself an int, so the conversion cannot overflow.
  return static_cast<int>(value);
}

// Fractions are allowed: "0.5" gives 524288 bytes. The cap of 2^20 MiB makes the product at most
// 2^40, which a double holds exactly and uint64_t has room for.
uint64_t mebibytesOf(std::string_view option, const char* text) {
  constexpr double mostMebibytes = 1 << 20;
  return static_cast<uint64_t>(positiveOf(option, text, mostMebibytes) * (1 << 20));
}

// A repeated option overwrites the earlier value, so the last one wins. Numbers are checked as
// they are met, so a bad --jobs is reported before a missing --set. The names passed to the number
// readers serve only their messages and should match the spelling in longOptions.
void takeOption(int option, markOptions& given, int argc, char* argv[]) {
  constexpr double mostSeconds = 86400;
  constexpr int mostJobs = 256;
  constexpr int mostProcesses = 4096;
  switch (option) {
    case setOption: given.set = optarg; break;
    case rttSetOption: given.rttSet = optarg; break;
    case classOption: given.classFile = optarg; break;
    case worksheetOption: given.worksheet = optarg; break;
    case outOption: given.out = optarg; break;
    case rubricOption: given.rubricFile = optarg; break;
    case jobsOption: given.jobs = wholeOf("jobs", optarg, mostJobs); break;
    // Stays in MiB as a double, unlike the output and memory limits, which are converted to bytes
    // here.
    case maxZipOption: given.maxZipMiB = positiveOf("max-zip", optarg, 1 << 20); break;
    case cpuLimitOption:
      given.limits.cpuSeconds = positiveOf("cpu-limit", optarg, mostSeconds);
      break;
    case wallLimitOption:
      given.limits.wallSeconds = positiveOf("wall-limit", optarg, mostSeconds);
      break;
    case outputLimitOption: given.limits.outputBytes = mebibytesOf("output-limit", optarg); break;
    case memoryLimitOption: given.limits.memoryBytes = mebibytesOf("memory-limit", optarg); break;
    case processLimitOption:
      given.limits.processes = wholeOf("process-limit", optarg, mostProcesses);
      break;
    case compileLimitOption:
      given.limits.compileCpuSeconds = positiveOf("compile-limit", optarg, mostSeconds);
      break;
    case checkSandboxOption: given.checkSandbox = true; break;
    case unsafeOption: given.unsafeNoSandbox = true; break;
    // Whatever has no case above, --help and --version included, goes to the shared handler; argc
    // and argv are parameters for its sake alone.
    default: commandLine::takeStandardOption(option, argc, argv, description);
  }
}

}  // namespace

markOptions parseMarkOptions(int argc, char* argv[]) {
  markOptions given;
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    takeOption(option, given, argc, argv);
  }
  // This mode needs no class, so it returns before the required options are checked. The set,
  // worksheet, out and submissions may then be empty, and a caller has to look at checkSandbox
  // before using them.
  if (given.checkSandbox) {
    if (optind < argc) usageError("extra operand " + commandLine::quotedArgument(argv[optind]));
    return given;
  }
  // An empty string stands for "not given", so --set "" is reported as missing too. The optional
  // fields are not checked, since leaving them out is allowed.
  if (given.set.empty()) usageError("missing --set DIR");
  if (given.worksheet.empty()) usageError("missing --worksheet WORKSHEET.csv");
  if (given.out.empty()) usageError("missing --out OUT");
  // Has to precede the read of argv[optind]: with no operand left that is argv[argc], a null
  // pointer, which must not be assigned to a std::string.
  if (optind == argc) usageError("missing SUBMISSIONS");
  given.submissions = argv[optind];
  // Exactly one operand is taken. For "a b c" the message names b, the first one too many.
  if (optind + 1 < argc) {
    usageError("extra operand " + commandLine::quotedArgument(argv[optind + 1]));
  }
  return given;
}

}  // namespace lumaroMark
