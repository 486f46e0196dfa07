/*
 * Turns a computed variant into its row of answers and its cloze question, and has the trace
 * replay confirm the variant's outputs. Row and question take stations and slots from the same
 * success records and times from slotTimeText(), so the two cannot disagree. For the feedback, the
 * replay of the pt1b trace hands its lines and notes to a sink, which keeps them up to the first
 * success and then lays them out. A replay that finds a fault ends in std::logic_error, here and
 * in checkWithReplay().
 */
#include "backoff_quiz.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "float_text.h"
#include "line_notes.h"
#include "moodle_quiz.h"
#include "trace_checker.h"
#include "trace_programs.h"
#include "trace_replay.h"

namespace exercises {
namespace {

// The tab stops of a terminal, where the trace is read: its lines are shown as they stand there.
constexpr std::size_t terminalTabWidth = 8;

// The lines of the feedback: each line of the trace up to the first success, and after a line
// that records a decision "# " and its note, as backoff-explain prints them; without tabs, and
// the notes in one column two blanks after the longest line with a note, whatever the width of
// its slots.
class firstLinesExplained : public traceCheck::explanationSink {
 public:
  // Returns nothing, so it cannot tell the replay to stop: once the first success is stored, later
  // lines are passed over instead. The flag is set after the line is stored, which keeps the
  // success line itself in the feedback.
  void explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) override {
    if (done) return;
    // Tabs are expanded before storing, so that the size of the text is its width on the screen
    // and text() can align the notes by counting characters.
    lines.push_back(
        {tabsExpanded(line.text, terminalTabWidth),
         note.kind == traceCheck::noteKind::none ? std::string() : traceCheck::noteText(note)});
    done = note.kind == traceCheck::noteKind::success;
  }

  std::string text() const {
    std::size_t noteColumn = 0;
    for (const explainedLine& each : lines) {
      // A line without a note does not widen the column and is not padded below. Any padded line
      // was measured here, so the unsigned subtraction in the second pass gives at least 2 and
      // cannot wrap.
      if (!each.note.empty()) noteColumn = std::max(noteColumn, each.text.size());
    }
    noteColumn += 2;
    std::string out;
    for (const explainedLine& each : lines) {
      out += each.text;
      if (!each.note.empty()) {
        out.append(noteColumn - each.text.size(), ' ').append("# ").append(each.note);
      }
      out += '\n';
    }
    return out;
  }

 private:
  struct explainedLine {
    std::string text;
    std::string note;
  };
  std::vector<explainedLine> lines;
  bool done = false;
};

// Replays the whole pt1b trace although the sink keeps just its beginning, so a fault reported
// after the first success also prevents the question.
std::string explainedFirstLines(const backoffVariant& variant) {
  traceCheck::stringLines lines(variant.pt1bTrace);
  traceCheck::listedNumbers numbers(variant.numbers);
  firstLinesExplained sink;
  const traceCheck::replayResult replayed = traceCheck::replayTrace(
      traceCheck::pt1bSolver, lines, numbers, sink,
      {traceCheck::lineComparison::exact, traceCheck::traceEnd::byItsRules});
  // The trace was computed by the same rules the replay checks: a fault is a fault of this
  // program, not of the variant.
  if (replayed.fault) {
    throw std::logic_error("the replay rejects a variant's trace at line " +
                           std::to_string(replayed.fault->line) + ": " +
                           traceCheck::faultMessage(*replayed.fault));
  }
  return sink.text();
}

std::string numbersListed(const std::vector<int32_t>& numbers) {
  std::string out;
  for (const int32_t number : numbers) {
    // The blank goes before a number unless it is the first, so the list has none at its end, and
    // no numbers give an empty text.
    if (!out.empty()) out += ' ';
    out += std::to_string(number);
  }
  return out;
}

std::string exactAnswer(int64_t value) {
  return numericalAnswer(std::to_string(value), exactTolerance);
}

// Goes through the printed text instead of multiplying the slot, because the student copies what
// the program prints. Slot 19532 is 1000038.4 microseconds, printed as 1.00004e+06, so the answer
// is 1000040; the exact product would lie outside the tolerance of 0.05.
std::string timeAnswer(int64_t slot) {
  return numericalAnswer(plainNumber(slotTimeText(slot)), timeTolerance);
}

void checkOutput(std::string_view output, const backoffVariant& variant,
                 const traceCheck::traceProgram& program) {
  const traceCheck::checkResult result =
      traceCheck::checkTrace(output, variant.numbers, program, traceCheck::traceEnd::byItsRules);
  if (!result.fault.empty()) {
    throw std::logic_error("the replay of " + std::string(program.name) +
                           " rejects a variant's output at " + result.fault);
  }
}

}  // namespace

// The three outputs are checked against the same numbers, each by its own program's rules; the
// first fault throws, and the outputs after it are not looked at.
void checkWithReplay(const backoffVariant& variant) {
  checkOutput(variant.pt1bTrace, variant, traceCheck::pt1bSolver);
  checkOutput(variant.pt1abTrace, variant, traceCheck::pt1abSolver);
  checkOutput(variant.pt1cReport, variant, traceCheck::pt1cSolver);
}

std::string backoffAnswersHeader() {
  return "variant\tfirst_success_station\tfirst_success_slot\tfirst_success_time\t"
         "sixth_success_station\tsixth_success_slot\tsixth_success_time\t"
         "pt1c_station\tpt1c_slot\tpt1c_time\n";
}

// The order of the successes and of the three fields must match backoffAnswersHeader(). Times stay
// as printed here, exponent included, unlike those in the question.
std::string backoffAnswersLine(std::string_view name, const backoffVariant& variant) {
  std::string line(name);
  for (const success& each : {variant.firstSuccess, variant.sixthSuccess, variant.pt1cSuccess}) {
    line += '\t' + std::to_string(each.station) + '\t' + std::to_string(each.slot) + '\t' +
            slotTimeText(each.slot);
  }
  return line + '\n';
}

std::string plainNumber(std::string_view printed) {
  // Text that cannot be read as a number counts as 0 and raises no error, so a caller must pass a
  // printed number.
  const double value = contention::generalFloatValue(printed).value_or(0);
  std::array<char, contention::fixedFloatRoom> room{};
  return {room.data(), contention::appendShortestFixedFloat(room.data(), value)};
}

// Asks for less than answers.tsv holds: the station of the sixth success and the time of the pt1c
// success appear there but not here.
std::string backoffQuestion(std::string_view name, const backoffVariant& variant) {
  const std::string html =
      "<p>Variant " + htmlEscaped(name) + ". The random-number file Lumaro_part1_rn.txt holds " +
      std::to_string(variant.numbers.size()) + " numbers, in this order:</p>\n<p><code>" +
      numbersListed(variant.numbers) +
      "</code></p>\n"
      "<p>pt1b-solver and pt1ab-solver: six stations with one packet each.</p>\n<ul>\n"
      "<li>The first success of the run: station " +
      exactAnswer(variant.firstSuccess.station) + " in slot " +
      exactAnswer(variant.firstSuccess.slot) + ", at " + timeAnswer(variant.firstSuccess.slot) +
      " microseconds (slot &times; 51.2, as pt1ab-solver prints it).</li>\n"
      "<li>The sixth success, which ends the run, is in slot " +
      exactAnswer(variant.sixthSuccess.slot) +
      ".</li>\n</ul>\n"
      "<p>pt1c-solver: five stations that keep sending. The last of them first succeeds as "
      "station " +
      exactAnswer(variant.pt1cSuccess.station) + " in slot " +
      exactAnswer(variant.pt1cSuccess.slot) +
      ".</p>\n"
      "<p>Type a time with a point as the decimal separator: 204.8, not 204,8.</p>\n";
  const std::string feedback = "<p>The first lines of pt1b-solver's trace, explained:</p>\n" +
                               preformatted(explainedFirstLines(variant));
  return clozeQuestion(name, html, feedback);
}

}  // namespace exercises
