// backoff-explain: reads a trace of one of the five simulators, replays the run behind it from
// the random-number file and prints the trace again with the arithmetic of every line that
// records a decision. At the first line that breaks the program's rules it says which line was
// due and why, and stops with exit status 1. With --brief it marks many traces instead, one
// line each.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "failure.h"
#include "file_marking.h"
#include "line_notes.h"
#include "number_stream.h"
#include "output.h"
#include "show_level.h"
#include "slot_window_option.h"
#include "text_file.h"
#include "trace_page.h"
#include "trace_programs.h"
#include "trace_reader.h"
#include "trace_replay.h"

namespace contention {
const char* const programName = "backoff-explain";
}

namespace {

constexpr commandLine::programDescription description{
    "backoff-explain [--numbers FILE] [--exact] [--partial] [--label NAME]\n"
    "                       [--html [--slots FIRST-LAST]] PROGRAM [TRACE]\n"
    "  or:  backoff-explain --brief [OPTION]... PROGRAM TRACE...",
    "Check a trace line by line and show the arithmetic behind every line.\n"
    "\n"
    "PROGRAM is the program that printed the trace: pt1b-solver, pt1ab-solver,\n"
    "pt1c-solver, backoff-trace5 or backoff-trace6. TRACE is the trace file; without\n"
    "it, or with -, standard input is read.\n"
    "\n"
    "The trace is printed again as it came; each line that records a decision is\n"
    "followed by a tab, \"# \" and the reason. The first line that breaks the rules\n"
    "is reported on standard error with the line that was due.\n"
    "A trace that ends before the run does is wrong, unless --partial is given or\n"
    "the program is backoff-trace5, whose run has no end of its own.\n"
    "\n"
    "With --brief each TRACE is checked as if alone, the numbers replayed from the\n"
    "start for each, and gets one line on standard output: \"TRACE: OK\", or its first\n"
    "message, \"TRACE:LINE: ...\"; the exit status is the worst of the traces'.\n"
    "\n"
    "Exit status: 0 right, 1 wrong, 2 trouble (a usage error, a trace or numbers file\n"
    "that cannot be read, more slots than a page draws, a failed write).\n"
    "\n"
    "  --numbers FILE  the random-number file (default: Lumaro_part1_rn.txt)\n"
    "  --label NAME    call the trace NAME in messages and on the page, in place of\n"
    "                  its file's name or \"standard input\"\n"
    "  --exact         compare lines byte for byte; by default runs of blanks and tabs\n"
    "                  count as one blank and trailing blanks and a CR are ignored\n"
    "  --partial       accept a trace that stops after any whole line, as head cuts it\n"
    "  --brief         mark each TRACE with one line instead of explaining it\n"
    "  --show LEVEL    what the check tells: full (the default: the line that was due),\n"
    "                  hints (each wrong line and its reason in words, not the line\n"
    "                  due) or verdict (right or wrong, and the first wrong line)\n"
    "  --html          write the check as an HTML page that steps through the slots,\n"
    "                  with the chart of backoff-chart; messages and exit status stay\n"
    "  --slots FIRST-LAST  with --html: the slots shown, at most 1000 (either end may be\n"
    "                  left out); the lines before them are checked, not shown\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"};

constexpr int numbersOption = 'n';
constexpr int exactOption = 'x';
constexpr int partialOption = 'p';
constexpr int briefOption = 'b';
constexpr int htmlOption = 0x200;
constexpr int slotsOption = 0x201;
constexpr int showOption = 0x202;
constexpr int labelOption = 0x203;

const option longOptions[] = {{"numbers", required_argument, nullptr, numbersOption},
                              {"exact", no_argument, nullptr, exactOption},
                              {"partial", no_argument, nullptr, partialOption},
                              {"brief", no_argument, nullptr, briefOption},
                              {"html", no_argument, nullptr, htmlOption},
                              {"slots", required_argument, nullptr, slotsOption},
                              {"show", required_argument, nullptr, showOption},
                              {"label", required_argument, nullptr, labelOption},
                              commandLine::helpEntry,
                              commandLine::versionEntry,
                              {nullptr, 0, nullptr, 0}};

// Standard input, as the command line names it.
constexpr const char* standardInputName = "-";

struct invocation {
  const traceCheck::traceProgram* program;
  const char* traceName;
  const char* numbersName;
  traceCheck::lineComparison comparison;
  bool partial;  // the trace may stop after any whole line
  bool brief;    // mark the traces of markedTraces, one line each
  std::vector<std::string> markedTraces;
  bool html;                                // the check as a page
  std::optional<chart::slotWindow> window;  // the slots the page shows, with --slots
  commandLine::showLevel show;              // how much the check tells of what was due
  const char* label;  // the trace's name in messages and on the page, with --label
};

std::string programList() {
  std::string list;
  for (const traceCheck::traceProgram& program : traceCheck::tracePrograms) {
    list += list.empty() ? "" : ", ";
    list += program.name;
  }
  return list;
}

// --slots belongs to --html, and a page draws a trace of slots, which pt1c-solver does not print;
// --label names the one trace that is checked.
void checkPageOptions(const invocation& given) {
  if (given.window && !given.html) {
    commandLine::exitWithUsageError(description, "--slots needs --html");
  }
  if (given.label != nullptr && given.brief) {
    commandLine::exitWithUsageError(description,
                                    "--label names one trace; --brief marks many files");
  }
  if (given.html && given.brief) {
    commandLine::exitWithUsageError(description,
                                    "--html writes one page; --brief marks many files");
  }
  if (given.html && given.program->kind == traceCheck::traceKind::finalReport) {
    commandLine::exitWithUsageError(
        description, "--html shows a trace of slots; pt1c-solver prints only its report");
  }
}

invocation parseArguments(int argc, char* argv[]) {
  invocation given{nullptr,
                   standardInputName,
                   contention::file,
                   traceCheck::lineComparison::asWritten,
                   false,
                   false,
                   {},
                   false,
                   std::nullopt,
                   commandLine::showLevel::full,
                   nullptr};
  for (int option; (option = commandLine::nextOption(argc, argv, "", longOptions)) != -1;) {
    if (option == numbersOption) {
      given.numbersName = optarg;
    } else if (option == exactOption) {
      given.comparison = traceCheck::lineComparison::exact;
    } else if (option == partialOption) {
      given.partial = true;
    } else if (option == briefOption) {
      given.brief = true;
    } else if (option == htmlOption) {
      given.html = true;
    } else if (option == slotsOption) {
      const chart::windowOption parsed = chart::parseSlotWindow(optarg);
      if (!parsed.window) commandLine::exitWithUsageError(description, parsed.problem);
      given.window = parsed.window;
    } else if (option == labelOption) {
      given.label = optarg;
    } else if (option == showOption) {
      const commandLine::showOption parsed = commandLine::parseShowLevel(optarg);
      if (!parsed.level) commandLine::exitWithUsageError(description, parsed.problem);
      given.show = *parsed.level;
    } else {
      commandLine::takeStandardOption(option, argc, argv, description);
    }
  }
  if (optind == argc) commandLine::exitWithUsageError(description, "missing PROGRAM");
  given.program = traceCheck::programNamed(argv[optind]);
  if (given.program == nullptr) {
    commandLine::exitWithUsageError(description, "unknown program " +
                                                     commandLine::quotedArgument(argv[optind]) +
                                                     "; one of " + programList());
  }
  checkPageOptions(given);
  if (given.brief) {
    if (optind + 1 == argc) commandLine::exitWithUsageError(description, "missing TRACE to mark");
    given.markedTraces.assign(argv + optind + 1, argv + argc);
    return given;
  }
  if (optind + 1 < argc) given.traceName = argv[optind + 1];
  if (optind + 2 < argc) {
    commandLine::exitWithUsageError(
        description, "extra operand " + commandLine::quotedArgument(argv[optind + 2]));
  }
  return given;
}

// The numbers of the random-number file, taken by the simulators' own rules and messages. A
// word that is not a number, and a file that holds no number at all (empty, or blanks only),
// is handed to the replay, which decides whether the trace ends there as the program does; a
// failed read and an exhausted file are the stream's own business.
class fileNumbers : public traceCheck::numberSource {
 public:
  explicit fileNumbers(contention::numberStream& stream) : stream(stream) {}
  std::optional<traceCheck::numberTaken> take() override {
    if (!stream.reuseWarned) {
      const contention::numberWord word = contention::takeWord(stream);
      if (word.status == contention::wordStatus::number) {
        stream.numFromFile = word.value;
        return traceCheck::numberTaken{word.value, stream.wordsTaken, false};
      }
      if (word.status == contention::wordStatus::endOfFile && stream.wordsTaken == 0) {
        stopped = std::string(stream.name) + ": holds no numbers";
        return std::nullopt;
      }
      if (word.status != contention::wordStatus::endOfFile &&
          word.status != contention::wordStatus::readFailed) {
        stopped = contention::invalidWordMessage(stream, word);
        return std::nullopt;
      }
    }
    // The end of the file, or a failed read, is found again by the stream's own reader.
    const int32_t value = contention::readNumber(stream);
    return traceCheck::numberTaken{value, stream.wordsTaken, stream.reuseWarned};
  }
  std::string stopMessage() const override { return stopped; }

 private:
  contention::numberStream& stream;
  std::string stopped;
};

// How the trace may end: a run without end of its own may be cut anywhere, as may any trace
// with --partial; otherwise the trace follows the run to its end.
traceCheck::traceEnd traceEndOf(const invocation& given) {
  if (given.partial || traceCheck::runsWithoutEnd(*given.program)) {
    return traceCheck::traceEnd::atAnyLine;
  }
  return traceCheck::traceEnd::byItsRules;
}

// The note on standard error for a trace that obeys the rules but not to the end of its run.
void noteWhereTheTraceStops(const std::string& traceName, const invocation& given,
                            const traceCheck::replayResult& result) {
  constexpr std::string_view obeys = "; every line up to there follows the rules";
  if (!result.stoppedByNumbers.empty()) {
    contention::flushOutput();
    const std::string where =
        result.lines == 0 ? "the trace is empty, and the run stops before it prints a line: "
                          : "the trace stops after line " + std::to_string(result.lines) +
                                ", where the run stops: ";
    contention::warn(traceName + ": " + where + result.stoppedByNumbers +
                     (result.lines == 0 ? "" : std::string(obeys)));
  } else if (result.stoppedEarly) {
    contention::flushOutput();
    contention::warn(traceName + ": the trace stops after line " + std::to_string(result.lines) +
                     (traceCheck::runsWithoutEnd(*given.program) ? "; the run has no end of its own"
                                                                 : ", before the end of the run") +
                     std::string(obeys));
  }
}

// The notes on standard error for the form of the trace: lines that end with a CR alone; and
// what lines compared as written do not see: a byte-order mark before the first line, the
// run's last empty line missing or one more after it.
void noteFormOfTheTrace(const std::string& traceName, const traceCheck::replayResult& result,
                        std::string_view lineEndNote) {
  constexpr std::string_view exactly = "; with --exact it is a difference";
  if (!lineEndNote.empty()) {
    contention::flushOutput();
    contention::warn(traceName + ": " + std::string(lineEndNote));
  }
  if (result.byteOrderMark) {
    contention::flushOutput();
    contention::warn(traceName +
                     ": the file begins with a UTF-8 byte-order mark, EF BB BF, read as not there" +
                     std::string(exactly));
  }
  if (result.finalEmptyLineMissing) {
    contention::flushOutput();
    contention::warn(traceName +
                     ": the trace ends without the empty line that ends the run, read as there" +
                     std::string(exactly));
  }
  if (result.emptyLineAfterEnd != 0) {
    contention::flushOutput();
    contention::warn(traceName + ":" + std::to_string(result.emptyLineAfterEnd) +
                     ": an empty line after the end of the run, read as not there" +
                     std::string(exactly));
  }
}

// Prints each line as it came, and after it a tab, "# " and its note. A CR that ended the
// line stays at its end. A line the trace lacks is not printed: the output is the trace. The
// notes hold the arithmetic of every line: below the full level nothing is printed.
class printedExplanations : public traceCheck::explanationSink {
 public:
  explicit printedExplanations(commandLine::showLevel show) : show(show) {}
  void explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) override {
    if (line.atEnd == traceCheck::endLine::supplied || show != commandLine::showLevel::full) {
      return;
    }
    std::string_view text = line.text;
    const bool carriageReturn = text.ends_with('\r');
    if (carriageReturn) text.remove_suffix(1);
    char* at = contention::lineStart(text.size() + traceCheck::noteRoom + 8);
    at = contention::append(at, text);
    if (note.kind != traceCheck::noteKind::none) {
      at = contention::append(at, "\t# ");
      at = traceCheck::appendNote(at, note);
    }
    if (carriageReturn) *at++ = '\r';
    *at++ = '\n';
    contention::lineEnd(at);
  }

 private:
  commandLine::showLevel show;
};

contention::numberStream numbers{};
std::string numbersShown;  // the random-number file as messages name it; numbers.name is it
lines::lineReader trace{};

// Opens the random-number file, or ends the run with "cannot open FILE: why", or with what
// the file is when it is no text (an image, UTF-16 text).
void openNumbers(const char* name) {
  numbersShown = commandLine::quotedName(name);
  const std::string reason = lines::notTextReasonOfFile(name);
  if (!reason.empty()) {
    contention::fail(numbersShown + " is not a text file: " + reason +
                     "; the random-number file holds whole numbers separated by blanks");
  }
  const int error = contention::openNumberStream(numbers, name);
  if (error != 0) contention::fail("cannot open " + numbersShown + ": " + std::strerror(error));
  numbers.name = numbersShown.c_str();  // as the stream's own messages name the file
}

// What a wrong line is told at each level: the line due and why; the rule it breaks, in
// words; or only that it is the first wrong line.
std::string wrongLineMessage(const invocation& given, const traceCheck::traceFault& fault) {
  switch (given.show) {
    case commandLine::showLevel::full: return traceCheck::faultMessage(fault);
    case commandLine::showLevel::hints: return traceCheck::hintMessage(fault);
    case commandLine::showLevel::verdict: break;
  }
  return "the first wrong line";
}

// What the check says after the trace's lines: its notes and its fault on standard error, and
// the exit status.
int finishCheck(const invocation& given, const traceCheck::replayResult& result) {
  noteFormOfTheTrace(commandLine::quotedName(trace.name), result, lines::lineEndNote(trace));
  if (result.fault && result.emptyTrace) {
    commandLine::failAt(trace.name, 1,
                        "an empty file, not a trace of " + std::string(given.program->name));
  }
  if (!result.numbersAtFault.empty()) contention::fail(traceCheck::numbersFaultMessage(result));
  if (result.fault)
    commandLine::wrongAt(trace.name, result.fault->line, wrongLineMessage(given, *result.fault));
  noteWhereTheTraceStops(commandLine::quotedName(trace.name), given, result);
  contention::closeNumberStream(numbers);
  return contention::finishOutput();
}

// The check as a page: the same replay, up to the end of the window; the page is written
// before the messages, which stay as they are without --html.
int explainAsPage(const invocation& given) {
  using explain::pageLines;
  using explain::windowLines;
  using traceCheck::replayResult;
  pageLines page(given.window.value_or(chart::slotWindow{0, std::nullopt}), trace, given.show);
  windowLines traceLines(trace, page);
  fileNumbers taken(numbers);
  replayResult result = traceCheck::replayTrace(*given.program, traceLines, taken, page,
                                                {given.comparison, traceEndOf(given)});
  // Where the window ends the trace is not over: the lines after it are not the replay's.
  if (traceLines.stoppedAtWindow) {
    if (result.fault && result.fault->line > traceLines.taken) result.fault.reset();
    result.stoppedEarly = false;
  }
  std::string title = "backoff-explain: a trace of " + std::string(given.program->name) + ", " +
                      commandLine::quotedName(trace.name);
  if (given.show != commandLine::showLevel::full) {
    title += " (" + std::string(commandLine::showLevelName(given.show)) + ")";
  }
  contention::put(tracePage(
      page, {title, result.fault ? &*result.fault : nullptr, traceLines.taken, traceLines.last}));
  return finishCheck(given, result);
}

// Explains the trace of the file (or standard input for "-") and gives the exit status.
int explainTrace(const invocation& given, const std::string& traceName) {
  openNumbers(given.numbersName);
  lines::openInput(trace, traceName);
  if (given.label != nullptr) trace.name = given.label;
  lines::refuseNonText(trace);
  if (given.html) return explainAsPage(given);
  explain::readerLines traceLines(trace);
  fileNumbers taken(numbers);
  printedExplanations sink(given.show);
  const traceCheck::replayResult result = traceCheck::replayTrace(
      *given.program, traceLines, taken, sink, {given.comparison, traceEndOf(given)});
  return finishCheck(given, result);
}

// Each trace is explained as if alone, in a process of its own that opens the random-number
// file again, so the file must be one that can be read from its start again: a regular file,
// not a pipe. A trace's line is the message that ends its check, so the notes and the warning
// of an exhausted file, which do not make a trace wrong, are silenced.
int markTraces(const invocation& given) {
  // Looked at before it is opened: opening a FIFO would wait for a writer.
  struct stat status {};
  if (::stat(given.numbersName, &status) == 0 && !S_ISREG(status.st_mode)) {
    contention::fail(commandLine::quotedName(given.numbersName) +
                     ": not a regular file, which --brief reads from its start for each trace");
  }
  openNumbers(given.numbersName);  // a file that cannot be opened fails as without --brief
  contention::closeNumberStream(numbers);
  return commandLine::markFiles(given.markedTraces, [&given](const std::string& path) {
    contention::silenceWarnings();
    return explainTrace(given, path);
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  contention::setFailureStatus(commandLine::troubleStatus);
  const invocation given = parseArguments(argc, argv);
  if (given.brief) return markTraces(given);
  return explainTrace(given, given.traceName);
}
