// rtt-explain: reads a time-out table, as rtt-table writes it or as a person works it by hand,
// and prints it again with the arithmetic behind every row. Each row is judged from the row
// above as written, so that a slip is counted once and the rows below it are judged by what
// they were computed from. Every wrong cell is reported on standard error with the value that
// was due, and the exit status is 1. With --brief it marks many tables instead, one line each.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "failure.h"
#include "file_marking.h"
#include "given_settings.h"
#include "line_reader.h"
#include "output.h"
#include "show_level.h"
#include "table_cells.h"
#include "table_check.h"
#include "table_page.h"
#include "text_file.h"
#include "timeout_model.h"

namespace contention {
const char* const programName = "rtt-explain";
}

namespace {

constexpr commandLine::programDescription description{
    "rtt-explain [--gain G] [--deviation-gain H] [--deviation D]\n"
    "                   [--estimate E] [--samples S1,S2,...] [--threshold T]\n"
    "                   [--rows N] [--decimals N] [--exact] [--html] [TABLE]\n"
    "  or:  rtt-explain --brief [OPTION]... TABLE...",
    "Check a time-out table row by row and show the arithmetic behind every cell.\n"
    "\n"
    "TABLE is the table, as rtt-table writes it or as worked by hand; without it, or\n"
    "with -, standard input is read. Each row is judged from the row above as\n"
    "written:\n"
    "  Difference = SampleRTT - EstimatedRTT(above)\n"
    "  EstimatedRTT = EstimatedRTT(above) + G x Difference\n"
    "  Deviation = Deviation(above) + H x (|Difference| - Deviation(above))\n"
    "  Timeout = EstimatedRTT + 4 x Deviation\n"
    "and the table ends with the first row whose Timeout is not above T.\n"
    "\n"
    "The table is printed again as it came, each row followed by a tab, \"# \" and its\n"
    "arithmetic. Every wrong cell is reported on standard error with the value that\n"
    "was due. A cell is right when some careful working gives it: the formula from\n"
    "the cells it depends on as written (any value that rounds or cuts to them) or\n"
    "from their values due, rounded or cut to its decimals; or within half a unit\n"
    "of its last decimal of the exact value (rtt-table's or the real-number one).\n"
    "No cell is judged coarser than N decimals (--decimals, default 2).\n"
    "\n"
    "Exit status: 0 right, 1 wrong, 2 trouble (a usage error, a table that cannot be\n"
    "read or is no time-out table at all, a failed write).\n"
    "\n"
    "With --brief each TABLE is checked as if alone and gets one line on standard\n"
    "output: \"TABLE: OK\", or its first message, \"TABLE:LINE: ...\"; the exit status\n"
    "is the worst of the tables'.\n"
    "\n"
    "  --gain G            the gain of EstimatedRTT, in (0, 1]\n"
    "  --deviation-gain H  the gain of Deviation (default: G)\n"
    "  --deviation D       row 0's Deviation\n"
    "  --estimate E        row 0's EstimatedRTT (default: 4.0)\n"
    "  --samples S1,...    the samples of rows 1, 2, ...; the last one for every\n"
    "                      later row (default: 1.0)\n"
    "  --threshold T       the Timeout that ends the table (default: 4.0)\n"
    "  --rows N            the table has exactly N rows after row 0 instead\n"
    "  --decimals N        read a cell with fewer than N decimals at N (default: 2)\n"
    "  --exact             compare each line byte for byte with what rtt-table writes\n"
    "  --brief             mark each TABLE with one line instead of explaining it\n"
    "  --show LEVEL        what the check tells: full (the default: the values due),\n"
    "                      hints (each wrong cell and its reason in words, not the\n"
    "                      value due) or verdict (right or wrong, and the first\n"
    "                      wrong line)\n"
    "  --html              write the check as an HTML page that steps through the\n"
    "                      rows, with the plot of rtt-plot; messages and exit\n"
    "                      status stay\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "For a TABLE named P3A.txt, P3B.txt or P3C.txt, G and D default to rtt-table's\n"
    "values for it (0.125 and 0.5, 0.125 and 1.5, 0.25 and 0.5), for each TABLE\n"
    "with --brief; for any other table --gain and --deviation are needed.\n"};

enum optionValue : int {
  gainOption = 0x200,
  deviationGainOption,
  deviationOption,
  estimateOption,
  samplesOption,
  thresholdOption,
  rowsOption,
  decimalsOption,
  exactOption,
  briefOption,
  htmlOption,
  showOption
};

const option longOptions[] = {{"gain", required_argument, nullptr, gainOption},
                              {"deviation-gain", required_argument, nullptr, deviationGainOption},
                              {"deviation", required_argument, nullptr, deviationOption},
                              {"estimate", required_argument, nullptr, estimateOption},
                              {"samples", required_argument, nullptr, samplesOption},
                              {"threshold", required_argument, nullptr, thresholdOption},
                              {"rows", required_argument, nullptr, rowsOption},
                              {"decimals", required_argument, nullptr, decimalsOption},
                              {"exact", no_argument, nullptr, exactOption},
                              {"brief", no_argument, nullptr, briefOption},
                              {"html", no_argument, nullptr, htmlOption},
                              {"show", required_argument, nullptr, showOption},
                              commandLine::helpEntry,
                              commandLine::versionEntry,
                              {nullptr, 0, nullptr, 0}};

// Standard input, as the command line names it.
constexpr const char* standardInputName = "-";

using tableCheck::givenNumber;

// rtt-table's three tables: the gain and the start of Deviation that each name stands for.
struct namedTable {
  std::string_view name;
  std::string_view gain;
  std::string_view deviation;
};
constexpr std::array<namedTable, 3> namedTables = {
    {{"P3A.txt", "0.125", "0.5"}, {"P3B.txt", "0.125", "1.5"}, {"P3C.txt", "0.25", "0.5"}}};

constexpr std::string_view defaultEstimate = "4.0";
constexpr std::string_view defaultSample = "1.0";
constexpr std::string_view defaultThreshold = "4.0";

// What the command line asks for; a number left out is nullopt.
struct invocation {
  std::optional<givenNumber> gain;
  std::optional<givenNumber> deviationGain;
  std::optional<givenNumber> deviation;
  std::optional<givenNumber> estimate;
  std::vector<givenNumber> samples;
  std::optional<givenNumber> threshold;
  int64_t rows;
  int decimals = tableCheck::defaultCoarsestDecimals;
  bool exact;
  bool html;  // the check as a page
  std::string tableName;
  bool brief;  // mark the tables of markedTables, one line each
  std::vector<std::string> markedTables;
  commandLine::showLevel show = commandLine::showLevel::full;  // what the check tells of the due
};

[[noreturn]] void usageError(const std::string& message) {
  commandLine::exitWithUsageError(description, message);
}

givenNumber numberOf(std::string_view optionName, std::string_view text) {
  const std::optional<givenNumber> number = tableCheck::givenNumberOf(text);
  if (!number) {
    usageError("--" + std::string(optionName) + ": '" + std::string(text) +
               "' is not a number such as 0.125 (at most " + std::to_string(rttTables::mostDigits) +
               " digits)");
  }
  return *number;
}

givenNumber gainOf(std::string_view optionName, std::string_view text) {
  givenNumber gain = numberOf(optionName, text);
  if (!(gain.value > 0 && gain.value <= 1)) {
    usageError("--" + std::string(optionName) + ": the gain " + gain.text + " is outside (0, 1]");
  }
  return gain;
}

givenNumber deviationOf(std::string_view text) {
  givenNumber deviation = numberOf("deviation", text);
  if (deviation.value < 0) usageError("--deviation: a negative deviation, " + deviation.text);
  return deviation;
}

std::vector<givenNumber> samplesOf(std::string_view text) {
  std::vector<givenNumber> samples;
  while (true) {
    const std::size_t comma = text.find(',');
    samples.push_back(numberOf("samples", text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return samples;
}

int64_t rowsOf(std::string_view text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  if (!cell || cell->negative || cell->decimals != 0 || cell->digits < 1 ||
      cell->digits > timeoutModel::mostIterations) {
    usageError("--rows: '" + std::string(text) + "' is not a number of rows from 1 to " +
               std::to_string(timeoutModel::mostIterations));
  }
  return cell->digits;
}

int decimalsOf(std::string_view text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  if (!cell || cell->negative || cell->decimals != 0 || cell->digits > rttTables::mostDecimals) {
    usageError("--decimals: '" + std::string(text) + "' is not a number of decimals from 0 to " +
               std::to_string(rttTables::mostDecimals));
  }
  return static_cast<int>(cell->digits);
}

commandLine::showLevel showLevelOf(std::string_view text) {
  const commandLine::showOption parsed = commandLine::parseShowLevel(text);
  if (!parsed.level) usageError(parsed.problem);
  return *parsed.level;
}

invocation parseArguments(int argc, char* argv[]) {
  invocation given{};
  given.tableName = standardInputName;
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    switch (option) {
      case gainOption: given.gain = gainOf("gain", optarg); break;
      case deviationGainOption: given.deviationGain = gainOf("deviation-gain", optarg); break;
      case deviationOption: given.deviation = deviationOf(optarg); break;
      case estimateOption: given.estimate = numberOf("estimate", optarg); break;
      case samplesOption: given.samples = samplesOf(optarg); break;
      case thresholdOption: given.threshold = numberOf("threshold", optarg); break;
      case rowsOption: given.rows = rowsOf(optarg); break;
      case decimalsOption: given.decimals = decimalsOf(optarg); break;
      case exactOption: given.exact = true; break;
      case briefOption: given.brief = true; break;
      case htmlOption: given.html = true; break;
      case showOption: given.show = showLevelOf(optarg); break;
      default: commandLine::takeStandardOption(option, argc, argv, description);
    }
  }
  if (given.brief && given.html) usageError("--html writes one page; --brief marks many files");
  if (given.brief) {
    if (optind == argc) usageError("missing TABLE to mark");
    given.markedTables.assign(argv + optind, argv + argc);
    return given;
  }
  if (optind < argc) given.tableName = argv[optind];
  if (optind + 1 < argc)
    usageError("extra operand " + commandLine::quotedArgument(argv[optind + 1]));
  return given;
}

// The table rtt-table writes under the name's last path component, if any.
const namedTable* tableNamed(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const namedTable& table : namedTables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// rtt-table writes every value of its table, however large, and a cell is read with at most
// rttTables::mostDigits digits: options whose table has a longer cell are refused.
void refuseLongCells(const timeoutModel::parameters& model) {
  const timeoutModel::table exact = timeoutModel::computeTable(model);
  for (int64_t i = 0; i <= exact.lastRow; ++i) {
    const timeoutModel::row& row = exact.rows[static_cast<std::size_t>(i)];
    for (const float value :
         {row.sampleRTT, row.estimatedRTT, row.deviation, row.difference, row.timeout}) {
      if (!rttTables::decimalOf(timeoutModel::fixedText(value, 4))) {
        usageError("the table of these options has a cell of more than " +
                   std::to_string(rttTables::mostDigits) + " digits in row " + std::to_string(i) +
                   ", " + timeoutModel::fixedText(value, 4) + ", more than a cell is read with");
      }
    }
  }
}

// The settings of the check: the numbers given, else those the name stands for, else the
// defaults; a gain or start of Deviation that none of them gives is a usage error.
tableCheck::settings settingsOf(const invocation& given, const std::string& tableName) {
  const namedTable* named = tableName == standardInputName ? nullptr : tableNamed(tableName);
  const auto required = [&](const std::optional<givenNumber>& number, std::string_view optionName,
                            std::string_view fromName) {
    if (number) return *number;
    if (named == nullptr) {
      // Among the many tables of --brief, the message names the one.
      const std::string table = given.brief ? " for " + commandLine::quotedArgument(tableName) : "";
      usageError("missing --" + std::string(optionName) + table +
                 ": only a table named P3A.txt, P3B.txt or P3C.txt gives it");
    }
    return numberOf(optionName, fromName);
  };
  const givenNumber gain = required(given.gain, "gain", named ? named->gain : "");
  const givenNumber deviation =
      required(given.deviation, "deviation", named ? named->deviation : "");
  const givenNumber deviationGain = given.deviationGain.value_or(gain);
  const givenNumber estimate = given.estimate.value_or(numberOf("estimate", defaultEstimate));
  const givenNumber threshold = given.threshold.value_or(numberOf("threshold", defaultThreshold));
  const std::vector<givenNumber> samples =
      given.samples.empty() ? std::vector<givenNumber>{numberOf("samples", defaultSample)}
                            : given.samples;

  tableCheck::settings settings = tableCheck::settingsOfGiven(
      gain, deviationGain, deviation, estimate, threshold, samples, given.rows);
  settings.coarsestDecimals = given.decimals;
  refuseLongCells(settings.model);
  settings.compare =
      given.exact ? tableCheck::comparison::exact : tableCheck::comparison::asWritten;
  return settings;
}

// The reader is large (its buffer), so it lives here once rather than on the stack.
lines::lineReader table{};

// Prints the line as it came and, when it has one, its note after a tab and "# "; a CR that
// ended the line stays at its end, so that taking the notes away gives the table back.
void printLine(const lines::line& next, std::string_view note) {
  std::string_view text = next.text;
  const bool carriageReturn = text.ends_with('\r');
  if (carriageReturn) text.remove_suffix(1);
  std::string printed(text);
  if (!note.empty()) printed.append("\t# ").append(note);
  if (carriageReturn) printed += '\r';
  if (next.terminated) printed += '\n';
  contention::put(printed);
}

// The faults as the level of --show tells them: with the values due (full), each in words
// without them (hints), or only the first wrong line (verdict); trouble is told in full, for
// it is about the file. wrongSeen is whether a wrong line was told before.
std::vector<tableCheck::fault> shownFaults(const std::vector<tableCheck::fault>& faults,
                                           commandLine::showLevel show, bool& wrongSeen) {
  std::vector<tableCheck::fault> shown;
  for (const tableCheck::fault& found : faults) {
    tableCheck::fault told = found;
    if (!found.trouble && show == commandLine::showLevel::hints) {
      told.message = tableCheck::hintOf(found);
    } else if (!found.trouble && show == commandLine::showLevel::verdict) {
      if (wrongSeen) continue;
      told.message = "the first wrong line";
      told.cell = -1;
    }
    wrongSeen = wrongSeen || !found.trouble;
    shown.push_back(std::move(told));
  }
  return shown;
}

// What a line shows at the level of --show: its arithmetic only in full, since it holds the
// values due; its faults as shownFaults() tells them.
tableCheck::lineVerdict shownVerdict(tableCheck::lineVerdict verdict, commandLine::showLevel show,
                                     bool& wrongSeen) {
  if (show != commandLine::showLevel::full) verdict.note.clear();
  verdict.faults = shownFaults(verdict.faults, show, wrongSeen);
  return verdict;
}

// Reports the faults and gives the status they make: wrong, or trouble for input that is no
// time-out table at all.
int report(const std::vector<tableCheck::fault>& faults) {
  int status = commandLine::rightStatus;
  for (const tableCheck::fault& found : faults) {
    commandLine::reportAt(table.name, found.line, found.message);
    status =
        std::max(status, found.trouble ? commandLine::troubleStatus : commandLine::wrongStatus);
  }
  return status;
}

// What was read where the table is not in the usual form, on standard error; the notes do not
// make a table wrong, and --brief leaves them out.
void reportNotes(const std::vector<tableCheck::fault>& notes, bool brief) {
  if (brief) return;
  for (const tableCheck::fault& note : notes) {
    commandLine::reportAt(table.name, note.line, "note: " + note.message);
  }
}

// Explains the table of the file (or standard input for "-") and gives the exit status; with
// --html the check is written as a page instead.
int explainTable(const invocation& given, const std::string& tableName) {
  const tableCheck::settings settings = settingsOf(given, tableName);
  tableCheck::tableChecker checker(settings);
  lines::openInput(table, tableName);
  lines::refuseNonText(table);
  std::optional<rttExplain::tablePage> page;
  if (given.html) page.emplace(table.name, settings.gainText, given.show);
  int verdictStatus = commandLine::rightStatus;
  lines::line next{};
  bool stopped = false;
  bool wrongSeen = false;
  // A page is written for any table the check reads, also one that stops at a line too long
  // to read: that line is shown cut, with its fault.
  while (!stopped && (page ? lines::takeLine(table, next) : lines::nextLine(table, next))) {
    tableCheck::lineVerdict verdict{};
    if (next.tooLong) {
      verdict.faults.push_back({table.lineNumber,
                                "line longer than " + std::to_string(lines::longestLine) + " bytes",
                                -1, true});
      verdict.stop = true;
    } else {
      verdict = shownVerdict(checker.take(next.text, table.lineNumber), given.show, wrongSeen);
    }
    if (page) {
      page->take(next.text, table.lineNumber, verdict, checker.rowsTaken());
    } else {
      printLine(next, verdict.note);
    }
    reportNotes(verdict.notes, given.brief);
    verdictStatus = std::max(verdictStatus, report(verdict.faults));
    stopped = verdict.stop;
  }
  const std::vector<tableCheck::fault> atEnd =
      stopped ? std::vector<tableCheck::fault>{}
              : shownFaults(checker.finish(table.lineNumber), given.show, wrongSeen);
  if (page) page->end(atEnd, checker.readRows());
  verdictStatus = std::max(verdictStatus, report(atEnd));
  if (!lines::lineEndNote(table).empty() && !given.brief) {
    commandLine::reportAt(table.name, 1, "note: " + std::string(lines::lineEndNote(table)));
  }
  lines::closeInput(table);
  if (page) {
    contention::put(
        page->page("rtt-explain: the time-out table " + commandLine::quotedName(table.name)));
  }
  const int status = contention::finishOutput();
  return std::max(verdictStatus, status);
}

// Each table is explained as if alone, in a process of its own, with the parameters its name
// gives. A table whose parameters nothing gives is a usage error before any table is marked.
int markTables(const invocation& given) {
  for (const std::string& tableName : given.markedTables) settingsOf(given, tableName);
  return commandLine::markFiles(
      given.markedTables, [&given](const std::string& path) { return explainTable(given, path); });
}

}  // namespace

int main(int argc, char* argv[]) {
  contention::setFailureStatus(commandLine::troubleStatus);
  const invocation given = parseArguments(argc, argv);
  if (given.brief) return markTables(given);
  return explainTable(given, given.tableName);
}
