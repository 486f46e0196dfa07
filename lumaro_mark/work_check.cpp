/*
 * Judges a student's trace or time-out table by feeding it to the checkers' libraries and folding
 * what they report into one verdict. A trace goes from checkTraceOf through an optional cut to
 * replay, while a sink gathers the annotated lines; a table is split here and handed to its
 * checker line by line. Both hold checkerLock for the whole check, because the libraries share
 * state across the process. traceProgramByContent finds a trace's simulator by running
 * checkTraceOf on the candidates in turn, so it must be called without that lock held.
 */
#include "work_check.h"

#include <array>

#include "line_notes.h"
#include "table_cells.h"
#include "table_page.h"
#include "trace_checker.h"

namespace lumaroMark {
namespace {

struct partProgram {
  std::string_view part;
  const traceCheck::traceProgram* program;
};

// The order matters to traceProgramByContent, which returns the first program that judges the
// trace right and, between equally long partial matches, keeps the earlier one. rtt-table has no
// entry, so programOfPart gives nullptr for it.
constexpr std::array<partProgram, 5> partPrograms = {{{"pt1b", &traceCheck::pt1bSolver},
                                                      {"pt1ab", &traceCheck::pt1abSolver},
                                                      {"pt1c", &traceCheck::pt1cSolver},
                                                      {"trace5", &traceCheck::backoffTrace5},
                                                      {"trace6", &traceCheck::backoffTrace6}}};

// Keeps the first lines that obey the rules, each with its note after a tab and "# ", as
// backoff-explain prints them.
class keptExplanations : public traceCheck::explanationSink {
 public:
  void explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) override {
    if (++lines > explainedLines) return;
    std::string_view text = line.text;
    // A carriage return left before the tab would split the line from its note when shown.
    if (text.ends_with('\r')) text.remove_suffix(1);
    explained.append(text);
    if (note.kind != traceCheck::noteKind::none) explained += "\t# " + traceCheck::noteText(note);
    explained += '\n';
  }
  std::string explained;
  int64_t lines = 0;
};

// The line reader and the number list are made anew here, so each replay starts at the first line
// and the first number, whatever an earlier check consumed.
traceCheck::replayResult replay(const traceCheck::traceProgram& program, std::string_view trace,
                                const std::vector<int32_t>& numbers, strictness strict,
                                traceCheck::traceEnd end, traceCheck::explanationSink& sink) {
  traceCheck::stringLines lines(trace);
  traceCheck::listedNumbers taken(numbers);
  const traceCheck::lineComparison comparison = strict == strictness::exact
                                                    ? traceCheck::lineComparison::exact
                                                    : traceCheck::lineComparison::asWritten;
  return traceCheck::replayTrace(program, lines, taken, sink, {comparison, end});
}

// The trace up to the line before slot's header, the hyphen line that opens it: a trace of
// backoff-trace5 cut after slots slots. The whole trace when it does not reach that slot.
std::string_view cutBeforeSlot(std::string_view trace, int64_t slot) {
  // The newlines on both sides make this match a whole line, so that slot 1 is not found in the
  // header of slot 10.
  const std::string header = "\nChecking time slot: " + std::to_string(slot) + "\n";
  std::size_t at = trace.find(header);
  if (at == std::string_view::npos) {
    // A line cut off by the end of the output is not a line of the trace.
    const std::size_t lastNewline = trace.rfind('\n');
    return lastNewline == std::string_view::npos ? std::string_view()
                                                 : trace.substr(0, lastNewline + 1);
  }
  // Back to the start of the line before the header.
  const std::size_t opener = at == 0 ? std::string_view::npos : trace.rfind('\n', at - 1);
  // at is the newline that ends the hyphen line, so the newline found before it ends the last line
  // to keep. In "a\n---\nChecking time slot: 1\n" at is 5 and opener is 1, which leaves "a\n". The
  // test for 0 above keeps at - 1 from wrapping round to a search of the whole trace.
  return trace.substr(0, opener == std::string_view::npos ? 0 : opener + 1);
}

}  // namespace

// The mutex is not recursive: a thread that holds it must not call checkTraceOf, checkTableOf or
// traceProgramByContent, which lock it themselves.
std::mutex& checkerLock() {
  static std::mutex lock;
  return lock;
}

std::string_view partOfProgram(const traceCheck::traceProgram& program) {
  for (const partProgram& each : partPrograms) {
    if (each.program->name == program.name) return each.part;
  }
  return {};
}

const traceCheck::traceProgram* programOfPart(std::string_view part) {
  for (const partProgram& each : partPrograms) {
    if (each.part == part) return each.program;
  }
  return nullptr;
}

// The tests run from the most specific finding to the least, and each returns with its own
// message; right is set only after all of them have passed. slots counts only for a program that
// runs without end and is ignored for the others.
verdict checkTraceOf(const traceCheck::traceProgram& program, std::string_view trace,
                     const std::vector<int32_t>& numbers, strictness strict, int64_t slots) {
  const std::lock_guard<std::mutex> held(checkerLock());
  const bool endless = traceCheck::runsWithoutEnd(program);
  const std::string_view checked = endless && slots > 0 ? cutBeforeSlot(trace, slots) : trace;
  keptExplanations sink;
  const traceCheck::replayResult result =
      replay(program, checked, numbers, strict,
             endless ? traceCheck::traceEnd::atAnyLine : traceCheck::traceEnd::byItsRules, sink);
  verdict judged;
  judged.explained = std::move(sink.explained);
  judged.lastSlotClosed = result.statistics.lastSlotClosed;
  if (result.fault) {
    judged.firstWrong = "line " + std::to_string(result.fault->line) + ": " +
                        traceCheck::faultMessage(*result.fault);
    judged.firstWrongRule = result.fault->hint;
    judged.linesObeyed = result.fault->line - 1;
    return judged;
  }
  judged.linesObeyed = result.lines;
  if (result.stoppedEarly && !endless) {
    judged.firstWrong = "the trace stops after line " + std::to_string(result.lines) +
                        ", before the end of the run";
    return judged;
  }
  // Slots count from 0, so a check over 5 slots needs slot 4 closed. If slot 2 was the last one
  // closed, 3 < 5 holds and the message says that the trace stops in slot 3.
  if (endless && slots > 0 && result.statistics.lastSlotClosed + 1 < slots) {
    judged.firstWrong = "the trace stops in slot " +
                        std::to_string(result.statistics.lastSlotClosed + 1) + ", before slot " +
                        std::to_string(slots) + " that it is checked to";
    return judged;
  }
  // A program without end that is checked with slots 0 skips both tests above, so without this one
  // an empty trace would be judged right.
  if (result.lines == 0) {
    judged.firstWrong = "the trace is empty";
    return judged;
  }
  judged.right = true;
  return judged;
}

verdict checkTableOf(std::string_view table, const tableCheck::settings& settings,
                     strictness strict, const std::string* pageName) {
  const std::lock_guard<std::mutex> held(checkerLock());
  std::optional<rttExplain::tablePage> page;
  if (pageName != nullptr) page.emplace(*pageName, settings.gainText, commandLine::showLevel::full);
  // The caller's settings are copied because strict, not their own compare value, decides the
  // comparison.
  tableCheck::settings used = settings;
  used.compare = strict == strictness::exact ? tableCheck::comparison::exact
                                             : tableCheck::comparison::asWritten;
  tableCheck::tableChecker checker(used);
  verdict judged;
  int64_t lineNumber = 0;
  bool stopped = false;
  std::vector<tableCheck::fault> faults;
  // The view shrinks by a line and its newline each time, so a final newline does not produce an
  // extra empty line: "a\nb\n" is two lines.
  while (!table.empty() && !stopped) {
    ++lineNumber;
    const std::size_t newline = table.find('\n');
    std::string_view line = table.substr(0, newline);
    table.remove_prefix(newline == std::string_view::npos ? table.size() : newline + 1);
    tableCheck::lineVerdict taken{};
    // An overlong line never reaches the checker; a fault made here ends the loop in its place.
    if (line.size() > lines::longestLine) {
      taken.faults.push_back({lineNumber,
                              "line longer than " + std::to_string(lines::longestLine) + " bytes",
                              -1, true});
      taken.stop = true;
    } else {
      taken = checker.take(line, lineNumber);
    }
    if (page) page->take(line, lineNumber, taken, checker.rowsTaken());
    if (lineNumber <= explainedLines) {
      // The carriage return goes first and the length is cut afterwards, so even an overlong line
      // adds a bounded amount of text.
      judged.explained.append((line.ends_with('\r') ? line.substr(0, line.size() - 1) : line)
                                  .substr(0, lines::longestLine));
      if (!taken.note.empty()) judged.explained += "\t# " + taken.note;
      judged.explained += '\n';
    }
    faults.insert(faults.end(), taken.faults.begin(), taken.faults.end());
    stopped = taken.stop;
    if (faults.empty()) judged.linesObeyed = lineNumber;
  }
  // The checks at the end of the table run only when the input ran out by itself. After a stop the
  // rest was not read, so the page is closed without end faults.
  if (!stopped) {
    const std::vector<tableCheck::fault> atEnd = checker.finish(lineNumber);
    if (page) page->end(atEnd, checker.readRows());
    faults.insert(faults.end(), atEnd.begin(), atEnd.end());
  } else if (page) {
    page->end({}, checker.readRows());
  }
  // The page needs its end call before it is rendered, and is rendered only for a table with
  // faults; a right table leaves stepPage empty.
  if (page && !faults.empty()) judged.stepPage = page->page("The time-out table " + *pageName);
  if (lineNumber == 0 && faults.empty()) faults.push_back({0, "the table is empty", -1, true});
  if (faults.empty()) {
    judged.right = true;
    return judged;
  }
  judged.firstWrong = "line " + std::to_string(faults.front().line) + ": " + faults.front().message;
  judged.firstWrongRule = tableCheck::hintOf(faults.front());
  return judged;
}

const traceCheck::traceProgram* traceProgramByContent(std::string_view trace,
                                                      const std::vector<int32_t>& numbers) {
  const traceCheck::traceProgram* best = nullptr;
  int64_t bestLines = 0;
  for (const partProgram& each : partPrograms) {
    const verdict judged = checkTraceOf(*each.program, trace, numbers, strictness::asWritten);
    if (judged.right) return each.program;
    // The strict comparison leaves best at nullptr when no program has a single line obeyed, and
    // lets the earlier program win a tie.
    if (judged.linesObeyed > bestLines) {
      best = each.program;
      bestLines = judged.linesObeyed;
    }
  }
  return best;
}

bool looksLikeTimeoutTable(std::string_view text) {
  for (int lineNumber = 0; lineNumber < 3 && !text.empty(); ++lineNumber) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    // An overlong line settles the answer before any attempt to split it into cells.
    if (line.size() > lines::longestLine) return false;
    const std::vector<std::string_view> cells = rttTables::rowCellsOf(line).cells;
    if (rttTables::isStartRow(cells)) return true;
    if (line.find("EstimatedRTT") != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace lumaroMark
