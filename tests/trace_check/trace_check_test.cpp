// The checker catches faults: small traces written out by hand pass it, and each deliberate
// corruption of them is reported at the line where the trace first breaks a rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "failure.h"
#include "line_notes.h"
#include "trace_checker.h"

namespace contention {
// A const at namespace scope stays local to its file unless an earlier declaration makes it
// extern, so other files can use this definition only if such a declaration comes before it.
const char* const programName = "trace_checker_test";
}

namespace {

using traceCheck::traceEnd;
using traceCheck::traceProgram;

// The parentheses matter: with braces the string would hold the two characters with the codes 50
// and '-' instead of fifty hyphens.
const std::string hyphens(50, '-');

// A correct trace with what is needed to check it. The lines are kept without their newlines,
// which applyEdit and textOf add, so an empty string here stands for an empty line of the trace.
struct fixture {
  const char* name;
  traceProgram program;
  std::vector<int32_t> numbers;
  std::vector<std::string> lines;
};

void header(fixture& trace, int64_t slot) {
  trace.lines.push_back(hyphens);
  trace.lines.push_back("Checking time slot: " + std::to_string(slot));
}

// The empty line is an entry of its own, so it counts in the line numbers that the tests expect.
void closer(fixture& trace) {
  trace.lines.push_back(hyphens);
  trace.lines.push_back("");
}

// The line is built the same way for the fixtures and for the anchors of the corruption table, so
// an anchor matches its fixture line exactly. Two blanks stand before "collisions"; one of the
// cases removes one of them.
std::string backoffLine(int n, int64_t slot, int64_t c) {
  return "\tStation " + std::to_string(n) + ": backing off to slot " + std::to_string(slot) +
         "  collisions: " + std::to_string(c);
}

// The blank after the exclamation mark belongs to the line, and a case without it must be
// reported.
std::string successLine(int n) { return "\tStation " + std::to_string(n) + " Success! "; }

const std::string noAttempts = "\tNO ATTEMPTS";

// A slot: its header, the given lines, its closer.
void slot(fixture& trace, int64_t number, const std::vector<std::string>& lines) {
  header(trace, number);
  trace.lines.insert(trace.lines.end(), lines.begin(), lines.end());
  closer(trace);
}

// A success line with the closer that follows it within the slot.
std::vector<std::string> success(int n) { return {successLine(n), hyphens, ""}; }

// backoff-trace5 with the numbers 1 0 0 0 0 6, stopped after slot 11. Station 1 alone drew
// slot 1 and succeeds there; in slot 2 it meets the four others (count 4) and backs off with
// collision count 1; the file runs out in slot 3, and 6 is taken again from then on (c = 3:
// upper end 6 mod 7 = 6). Slots 8 and 11 see no attempts.
fixture fiveStations() {
  fixture trace{"five stations", traceCheck::backoffTrace5, {1, 0, 0, 0, 0, 6}, {}};
  // The draws of slot 0 take no number from the file: each station goes to slot 1 or 2 with
  // collision count 1. The first number is still unused when slot 2 begins.
  slot(trace, 0,
       {backoffLine(0, 2, 1), backoffLine(1, 1, 1), backoffLine(2, 2, 1), backoffLine(3, 2, 1),
        backoffLine(4, 2, 1)});
  slot(trace, 1, success(1));
  // Station 0 takes the number 1 with c = 2: the upper end is 1 mod 3 = 1, so slots 3 and 4 are
  // allowed and it goes to 4. The other four take the zeros, whose upper end is 0, and can go only
  // to slot 3. Station 1 has c = 1 because its success in slot 1 set its count back to 0.
  slot(trace, 2,
       {backoffLine(0, 4, 2), backoffLine(1, 3, 1), backoffLine(2, 3, 2), backoffLine(3, 3, 2),
        backoffLine(4, 3, 2)});
  // Station 1 takes the last number, 6, with c = 2: 6 mod 3 = 0 leaves only slot 4. Stations 2, 3
  // and 4 take 6 again with c = 3: the upper end is 6, so slots 4 to 10 are allowed, and they go
  // to 9, 6 and 10.
  slot(trace, 3,
       {backoffLine(1, 4, 2), backoffLine(2, 9, 3), backoffLine(3, 6, 3), backoffLine(4, 10, 3)});
  // Station 0, sent here from slot 2, meets station 1, sent here from slot 3. Both reach c = 3
  // with the number 6, so slots 5 to 11 are allowed. From here on the five stations have five
  // different slots and each succeeds alone.
  slot(trace, 4, {backoffLine(0, 5, 3), backoffLine(1, 7, 3)});
  slot(trace, 5, success(0));
  slot(trace, 6, success(3));
  slot(trace, 7, success(1));
  slot(trace, 8, {noAttempts});
  slot(trace, 9, success(2));
  slot(trace, 10, success(4));
  slot(trace, 11, {noAttempts});
  return trace;
}

// backoff-trace6 with the number 0: station 0 alone drew slot 1, succeeds there, and the run
// ends with the success's closer.
fixture sixStationsSuccess() {
  fixture trace{"six stations, a success", traceCheck::backoffTrace6, {0}, {}};
  slot(trace, 0,
       {backoffLine(0, 1, 1), backoffLine(1, 2, 1), backoffLine(2, 2, 1), backoffLine(3, 2, 1),
        backoffLine(4, 2, 1), backoffLine(5, 2, 1)});
  // The slot is put together by hand because slot() would add a second closer after the one in
  // success(), and this run ends at the first.
  header(trace, 1);
  for (const std::string& line : success(0)) trace.lines.push_back(line);
  return trace;
}

// backoff-trace6 with the number 0: stations 0 and 1 drew slot 1, and from slot 2 on all six
// collide together in every slot up to slot 9, after whose closer the run ends.
fixture sixStationsTenSlots() {
  fixture trace{"six stations, ten slots", traceCheck::backoffTrace6, {0}, {}};
  slot(trace, 0,
       {backoffLine(0, 1, 1), backoffLine(1, 1, 1), backoffLine(2, 2, 1), backoffLine(3, 2, 1),
        backoffLine(4, 2, 1), backoffLine(5, 2, 1)});
  // The number 0 gives the upper end 0 for every collision count, so each backoff goes to the very
  // next slot. That is how these two join the four stations waiting in slot 2.
  slot(trace, 1, {backoffLine(0, 2, 2), backoffLine(1, 2, 2)});
  for (int64_t t = 2; t <= 9; ++t) {
    std::vector<std::string> lines;
    lines.reserve(6);
    // Stations 0 and 1 have collided once more than the others, in slot 1. In slot 2 they reach
    // count 3 and the others 2; in slot 9 they reach 10 and the others 9. The target is t + 1 for
    // all six.
    for (int n = 0; n < 6; ++n) lines.push_back(backoffLine(n, t + 1, n < 2 ? t + 1 : t));
    slot(trace, t, lines);
  }
  return trace;
}

// The ways in which applyEdit changes the lines of a fixture. Each one also settles the line at
// which the checker has to report the fault.
enum class edit {
  none,
  replace,
  remove,
  insertAfter,
  swapWithNext,
  cutAfter,
  append,
  dropLastNewline
};

// One row of the table: a fixture, one edit of it and the way its run ended. The line of the
// expected fault is not written in the row but computed by applyEdit, so it follows when a fixture
// gains or loses lines.
struct corruption {
  const char* name;
  // A function and not a fixture, so that each test builds its own copy.
  fixture (*makeFixture)();
  traceEnd end;
  edit how;
  // Left empty for none, append and dropLastNewline, which do not look for a line.
  std::string anchor;  // a line that occurs once in the fixture
  // Needed for lines that occur more than once, such as hyphens and empty lines. It may be
  // negative: -1 from a slot header is the hyphens line above it.
  int offset;          // the edited line lies this many lines after the anchor
  // For cutAfter it is a mark instead: "valid" says that a trace may end there, and any other text
  // that it may not.
  std::string text;    // the new line of replace, insertAfter and append
};

struct editedTrace {
  std::string text;
  std::size_t faultLine;  // where the checker must report the fault, counted from 1; 0: none
};

// Gives the index, counted from 0, of the line to edit. The offset is added as an unsigned number,
// where a negative one wraps round to the right result: the header of slot 6 in the five-station
// fixture has index 47, and with -1 the result is 46, its hyphens.
std::size_t anchorIndex(const fixture& trace, const corruption& row) {
  const auto found = std::find(trace.lines.begin(), trace.lines.end(), row.anchor);
  EXPECT_NE(found, trace.lines.end()) << row.anchor;
  // std::find stops at the first match, so a line that occurs twice could edit the wrong slot.
  // successLine(1), for example, occurs in slots 1 and 7 of the five-station fixture and cannot
  // serve as an anchor.
  EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), row.anchor), 1) << row.anchor;
  return static_cast<std::size_t>(found - trace.lines.begin()) + row.offset;
}

// Edits a copy of the fixture's lines, joins them into the text for the checker and works out
// where the first fault must be. Indexes count from 0 and reported lines from 1, hence the + 1 and
// + 2 below.
editedTrace applyEdit(const fixture& trace, const corruption& row) {
  std::vector<std::string> lines = trace.lines;
  std::size_t faultLine = 0;
  bool lastNewline = true;
  switch (row.how) {
    case edit::none: break;
    case edit::replace: {
      std::size_t at = anchorIndex(trace, row);
      lines[at] = row.text;
      faultLine = at + 1;
      break;
    }
    case edit::remove: {
      std::size_t at = anchorIndex(trace, row);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
      // The line that followed the removed one has moved up into its place and is the first wrong
      // one. This holds as long as the two lines differ.
      faultLine = at + 1;
      break;
    }
    case edit::insertAfter: {
      std::size_t at = anchorIndex(trace, row);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, row.text);
      // The new line has the index at + 1, which is line at + 2. For a line written twice this is
      // the second copy, since the first is still right.
      faultLine = at + 2;
      break;
    }
    case edit::swapWithNext: {
      std::size_t at = anchorIndex(trace, row);
      std::swap(lines[at], lines[at + 1]);
      // The first of the two swapped lines already breaks the order, so the fault lies there and
      // not at the second.
      faultLine = at + 1;
      break;
    }
    case edit::cutAfter: {
      std::size_t at = anchorIndex(trace, row);
      // Keeps the line at index at as the last one.
      lines.resize(at + 1);
      faultLine = row.text == "valid" ? 0 : at + 2;
      break;
    }
    case edit::append:
      lines.push_back(row.text);
      faultLine = lines.size();
      break;
    case edit::dropLastNewline:
      // The fixtures end with the empty line of a closer. Without its newline nothing of that line
      // is left in the text, which then stops after the hyphens, so the fault is due at the number
      // of the empty line.
      faultLine = lines.size();
      lastNewline = false;
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    // Every line gets its newline except the last one under dropLastNewline.
    if (i + 1 < lines.size() || lastNewline) text += '\n';
  }
  return {text, faultLine};
}

// GoogleTest finds this function through the type of its argument and prints the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const corruption& row, std::ostream* out) { *out << row.name; }

class TraceChecker : public testing::TestWithParam<corruption> {};

TEST_P(TraceChecker, ReportsTheFirstLineThatBreaksARule) {
  const corruption& row = GetParam();
  const fixture trace = row.makeFixture();
  const editedTrace edited = applyEdit(trace, row);
  // The numbers and the program come from the unedited fixture, so the edit of the trace is the
  // only thing that can cause a fault.
  traceCheck::checkResult check =
      traceCheck::checkTrace(edited.text, trace.numbers, trace.program, row.end);
  if (edited.faultLine == 0) {
    EXPECT_EQ(check.fault, "");
  } else {
    EXPECT_TRUE(check.fault.starts_with("line " + std::to_string(edited.faultLine) + ": "))
        << "fault: " << check.fault;
  }
}

// The mark that applyEdit looks for in a cutAfter row. The cases accept a stopped trace that ends
// after a slot header, a backoff line, a success line or a whole closer, but not between the
// no-attempt line and its closer or between the hyphens and the empty line of a closer.
const std::string cutIsValid = "valid";

// The range cases lie just outside what the rules allow. Station 0 in slot 2 has the upper end 1
// mod 3 = 1 and may go to 3 or 4, so 5 is the first wrong slot; station 4 in slot 3 has 6 mod 7 =
// 6 and may go as far as 10, so 11 is wrong. The same cut before slot 9 appears twice: it is a
// fault when the run ended by its rules and none when it was stopped.
INSTANTIATE_TEST_SUITE_P(
    Corruptions, TraceChecker,
    testing::Values(
        corruption{"FiveStationsAsWritten", fiveStations, traceEnd::stoppedEarly, edit::none, "", 0,
                   ""},
        corruption{"SixStationsSuccessAsWritten", sixStationsSuccess, traceEnd::byItsRules,
                   edit::none, "", 0, ""},
        corruption{"SixStationsTenSlotsAsWritten", sixStationsTenSlots, traceEnd::byItsRules,
                   edit::none, "", 0, ""},
        corruption{"StoppedAfterABackoffLine", fiveStations, traceEnd::stoppedEarly, edit::cutAfter,
                   backoffLine(2, 9, 3), 0, cutIsValid},
        corruption{"StoppedAfterASlotHeader", fiveStations, traceEnd::stoppedEarly, edit::cutAfter,
                   "Checking time slot: 4", 0, cutIsValid},
        corruption{"StoppedAfterASuccessLine", fiveStations, traceEnd::stoppedEarly, edit::cutAfter,
                   "Checking time slot: 6", 1, cutIsValid},
        corruption{"HeaderWithAWrongSlot", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   "Checking time slot: 3", 0, "Checking time slot: 4"},
        corruption{"HeaderWithoutItsHyphens", fiveStations, traceEnd::stoppedEarly, edit::remove,
                   "Checking time slot: 6", -1, ""},
        corruption{"FirstSlotDrawBeyondSlotTwo", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(0, 2, 1), 0, backoffLine(0, 3, 1)},
        corruption{"FirstSlotDrawIntoSlotZero", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   backoffLine(2, 2, 1), 0, backoffLine(2, 0, 1)},
        corruption{"FirstSlotDrawWithCountZero", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(3, 2, 1), 0, backoffLine(3, 2, 0)},
        corruption{"BackoffBeyondTheRangeOfItsNumber", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(0, 4, 2), 0, backoffLine(0, 5, 2)},
        corruption{"BackoffIntoItsOwnSlot", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   backoffLine(2, 3, 2), 0, backoffLine(2, 2, 2)},
        corruption{"BackoffBeyondTheRangeOfTheReusedNumber", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(4, 10, 3), 0, backoffLine(4, 11, 3)},
        corruption{"WrongCollisionCount", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   backoffLine(2, 9, 3), 0, backoffLine(2, 9, 4)},
        corruption{"CollisionCountKeptAfterASuccess", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(1, 3, 1), 0, backoffLine(1, 3, 2)},
        corruption{"SuccessWhereTwoWereScheduled", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, backoffLine(0, 5, 3), 0, successLine(0)},
        corruption{"BackoffOfAStationAlone", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   "Checking time slot: 5", 1, backoffLine(0, 6, 4)},
        corruption{"SlotOneWinnerMissingInSlotTwo", fiveStations, traceEnd::stoppedEarly,
                   edit::remove, backoffLine(1, 3, 1), 0, ""},
        corruption{"MissingNoAttemptLine", fiveStations, traceEnd::stoppedEarly, edit::remove,
                   "Checking time slot: 8", 1, ""},
        corruption{"NoAttemptLineInASlotWithStations", fiveStations, traceEnd::stoppedEarly,
                   edit::insertAfter, backoffLine(1, 7, 3), 0, noAttempts},
        corruption{"StationsOutOfOrder", fiveStations, traceEnd::stoppedEarly, edit::swapWithNext,
                   backoffLine(2, 3, 2), 0, ""},
        corruption{"MissingBackoffLine", fiveStations, traceEnd::stoppedEarly, edit::remove,
                   backoffLine(3, 6, 3), 0, ""},
        corruption{"BackoffLineTwice", fiveStations, traceEnd::stoppedEarly, edit::insertAfter,
                   backoffLine(4, 10, 3), 0, backoffLine(4, 10, 3)},
        corruption{"MisspelledSuccessWord", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   "Checking time slot: 6", 1, "\tStation 3 Sucess! "},
        corruption{"SuccessWordWithoutItsBlank", fiveStations, traceEnd::stoppedEarly,
                   edit::replace, "Checking time slot: 6", 1, "\tStation 3 Success!"},
        corruption{"OneBlankBeforeCollisions", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   backoffLine(3, 6, 3), 0, "\tStation 3: backing off to slot 6 collisions: 3"},
        corruption{"SlotWithALeadingZero", fiveStations, traceEnd::stoppedEarly, edit::replace,
                   backoffLine(3, 6, 3), 0, "\tStation 3: backing off to slot 06  collisions: 3"},
        corruption{"CloserWithoutItsEmptyLine", fiveStations, traceEnd::stoppedEarly, edit::remove,
                   backoffLine(4, 10, 3), 2, ""},
        corruption{"StoppedBetweenNoAttemptsAndTheCloser", fiveStations, traceEnd::stoppedEarly,
                   edit::cutAfter, "Checking time slot: 8", 1, ""},
        corruption{"StoppedInsideTheCloser", fiveStations, traceEnd::stoppedEarly, edit::cutAfter,
                   backoffLine(4, 10, 3), 1, ""},
        corruption{"EndsInsideALine", fiveStations, traceEnd::stoppedEarly, edit::dropLastNewline,
                   "", 0, ""},
        corruption{"CloserAfterTheFinalSuccess", sixStationsSuccess, traceEnd::byItsRules,
                   edit::append, "", 0, hyphens},
        corruption{"FinalSuccessWithoutItsCloser", sixStationsSuccess, traceEnd::byItsRules,
                   edit::cutAfter, successLine(0), 0, ""},
        corruption{"SlotTenAfterSlotNine", sixStationsTenSlots, traceEnd::byItsRules, edit::append,
                   "", 0, hyphens},
        corruption{"EndsBeforeSlotNine", sixStationsTenSlots, traceEnd::byItsRules, edit::cutAfter,
                   "Checking time slot: 9", -2, ""},
        corruption{"StoppedRunCutAfterSlotEight", sixStationsTenSlots, traceEnd::stoppedEarly,
                   edit::cutAfter, "Checking time slot: 9", -2, cutIsValid},
        corruption{"BackoffBeyondSlotTen", sixStationsTenSlots, traceEnd::byItsRules, edit::replace,
                   backoffLine(5, 10, 9), 0, backoffLine(5, 11, 9)}),
    [](const testing::TestParamInfo<corruption>& info) { return info.param.name; });

// --- What a wrong line of backoff-trace5 is told about the stations' successes ---

struct reasonCase {
  corruption change;
  // Each entry is looked for on its own, so the order of the entries and the text between them are
  // not checked.
  std::vector<std::string> words;  // what the fault's reason must contain
};

void PrintTo(const reasonCase& row, std::ostream* out) { *out << row.change.name; }

class TraceCheckerReason : public testing::TestWithParam<reasonCase> {};

// Applies the edits of the table above but also looks at the wording: a station missing or sending
// at the wrong time is explained by an earlier success, with the line where that success stands.
TEST_P(TraceCheckerReason, NamesTheSuccessBehindTheLine) {
  const reasonCase& row = GetParam();
  const fixture trace = row.change.makeFixture();
  const editedTrace edited = applyEdit(trace, row.change);
  const traceCheck::checkResult check =
      traceCheck::checkTrace(edited.text, trace.numbers, trace.program, row.change.end);
  // The line is checked first because the words alone could also come from a fault reported
  // elsewhere.
  EXPECT_TRUE(check.fault.starts_with("line " + std::to_string(edited.faultLine) + ": "))
      << "fault: " << check.fault;
  for (const std::string& words : row.words) {
    EXPECT_NE(check.fault.find(words), std::string::npos) << "missing: " << words << "\n"
                                                          << check.fault;
  }
}

// Station 1 wins slot 1 (line 12); station 0 wins slot 5 (line 42) and sends no more.
INSTANTIATE_TEST_SUITE_P(
    Successes, TraceCheckerReason,
    testing::Values(
        reasonCase{{"WinnerOfSlotOneMissingInSlotTwo", fiveStations, traceEnd::stoppedEarly,
                    edit::remove, backoffLine(1, 3, 1), 0, ""},
                   {"station 1 is due again in slot 2: it succeeded in slot 1 (line 12)"}},
        reasonCase{
            {"FinishedStationSucceedsAgain", fiveStations, traceEnd::stoppedEarly, edit::replace,
             "Checking time slot: 6", 1, successLine(0)},
            {"station 3 is due", "station 0 succeeded in slot 5 (line 42)", "it sends no more"}},
        reasonCase{{"FinishedStationInASlotWithoutAttempts", fiveStations, traceEnd::stoppedEarly,
                    edit::replace, "Checking time slot: 8", 1, backoffLine(0, 9, 1)},
                   {"expected \"\\tNO ATTEMPTS\"", "station 0 succeeded in slot 5 (line 42)"}},
        reasonCase{{"SuccessSlotWithoutTheHyphensOfItsSecondCloser", fiveStations,
                    traceEnd::stoppedEarly, edit::remove, successLine(0), 3, ""},
                   {"closes with a second closer: the first, at lines 43 and 44"}}),
    [](const testing::TestParamInfo<reasonCase>& info) { return info.param.change.name; });

// --- The end of the trace and the numbers that stop a run ---

std::string textOf(const fixture& trace) {
  // Gives the whole trace with a newline after every line, the last one included. Only the lines
  // of the fixture are used.
  std::string text;
  for (const std::string& line : trace.lines) text += line + "\n";
  return text;
}

// Slot 9 is backoff-trace6's last slot: a line after its closer is told so.
TEST(TraceCheckerEnd, NoSlotAfterTheLastOne) {
  const fixture trace = sixStationsTenSlots();
  const traceCheck::checkResult check = traceCheck::checkTrace(
      textOf(trace) + hyphens + "\n", trace.numbers, trace.program, traceEnd::byItsRules);
  EXPECT_EQ(check.fault, "line " + std::to_string(trace.lines.size() + 1) +
                             ": expected the end of the trace, found \"" + hyphens +
                             "\": slot 9 is the last slot examined");
}

// A trace that ends before its run is told where the run stands; cut after any whole line it
// is right as far as it goes.
TEST(TraceCheckerEnd, TraceThatEndsBeforeItsRun) {
  fixture trace = sixStationsTenSlots();
  // Slot 9 has ten lines: two for the header, six backoff lines and two for the closer. Taking off
  // eight leaves 88 lines.
  trace.lines.resize(trace.lines.size() - 8);  // up to the header of slot 9
  const traceCheck::checkResult check =
      traceCheck::checkTrace(textOf(trace), trace.numbers, trace.program, traceEnd::byItsRules);
  EXPECT_EQ(check.fault, "line " + std::to_string(trace.lines.size() + 1) +
                             ": expected \"\\tStation 0: backing off to slot 10  collisions: 10\", "
                             "found the end of the trace: no success in slots 0 to 9; the run "
                             "goes on to its first success or to the end of slot 9");
  EXPECT_EQ(traceCheck::checkTrace(textOf(trace), trace.numbers, trace.program, traceEnd::atAnyLine)
                .fault,
            "");
}

// The outcome of a replay together with its fault as text; the text is empty when the replay found
// no fault.
struct replayedWithBadWord {
  traceCheck::replayResult result;
  std::string fault;
};

// Replays a trace against a number file that holds the first numbersBeforeTheWord numbers of the
// fixture and then a word that is not a number. The count must not exceed the numbers the fixture
// has. With 0 the very first backoff that needs a number meets the word.
replayedWithBadWord replayWithBadWord(const std::string& text, const fixture& trace,
                                      std::size_t numbersBeforeTheWord) {
  const std::vector<int32_t> numbers(
      trace.numbers.begin(),
      trace.numbers.begin() + static_cast<std::ptrdiff_t>(numbersBeforeTheWord));
  traceCheck::stringLines lines(text);
  traceCheck::listedNumbers taken(numbers, "numbers:1: word 2 \"x\" is not a decimal integer");
  traceCheck::ignoredExplanations sink;
  replayedWithBadWord replayed{
      traceCheck::replayTrace(trace.program, lines, taken, sink,
                              {traceCheck::lineComparison::exact, traceEnd::byItsRules}),
      ""};
  // The fault is there only when the replay found one, so it must be tested before it is read.
  if (replayed.result.fault) replayed.fault = traceCheck::faultMessage(*replayed.result.fault);
  return replayed;
}

// The program stops at a word that is not a number, where its backoff takes it: a trace that
// ends there is right, one that goes on is not.
TEST(TraceCheckerEnd, RunStoppedByAWordThatIsNotANumber) {
  const fixture trace = fiveStations();
  // Slot 2 draws the first number; the trace ends after slot 2's header.
  const auto header = std::find(trace.lines.begin(), trace.lines.end(), "Checking time slot: 2");
  // The end iterator is exclusive, so header + 1 keeps the header of slot 2 as the last line.
  const std::vector<std::string> before(trace.lines.begin(), header + 1);
  const std::string text = textOf({"", trace.program, {}, before});
  // Slot 0 takes no number and in slot 1 station 1 succeeds alone, so station 0 in slot 2 is the
  // first to meet the bad word. A trace that ends just before its line is therefore complete.
  const replayedWithBadWord stopped = replayWithBadWord(text, trace, 0);
  EXPECT_EQ(stopped.fault, "");
  EXPECT_FALSE(stopped.result.stoppedEarly);
  EXPECT_EQ(stopped.result.stoppedByNumbers, "numbers:1: word 2 \"x\" is not a decimal integer");

  // The added line is the one that stands here in the fixture and would be right with the number
  // 1. Only the bad word makes it a fault.
  const replayedWithBadWord goesOn =
      replayWithBadWord(text + backoffLine(0, 4, 2) + "\n", trace, 0);
  EXPECT_EQ(goesOn.fault,
            "expected the end of the trace, found \"\\tStation 0: backing off to slot 4  "
            "collisions: 2\": the run stops here, at a word of the random-number file that is "
            "not a number: numbers:1: word 2 \"x\" is not a decimal integer");
  // The word is now part of the fault, and the run does not count as one that its numbers stopped.
  EXPECT_EQ(goesOn.result.stoppedByNumbers, "");
}

// --- Ordinals ---

TEST(Ordinals, InFiguresAndInWords) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, and so do 111, 112, 113 and 1011: the
  // last two digits decide, not the last one alone. 21 to 23 and 101 to 102 show the other endings
  // coming back.
  const std::pair<int64_t, const char*> figures[] = {
      {1, "1st"},     {2, "2nd"},     {3, "3rd"},       {4, "4th"},
      {10, "10th"},   {11, "11th"},   {12, "12th"},     {13, "13th"},
      {14, "14th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"},
      {100, "100th"}, {101, "101st"}, {102, "102nd"},   {111, "111th"},
      {112, "112th"}, {113, "113th"}, {1011, "1011th"}, {2147483647, "2147483647th"}};
  for (const auto& [n, text] : figures) {
    std::array<char, 32> room{};
    const char* end = traceCheck::appendOrdinal(room.data(), n);
    // The length comes from the returned pointer, so the test does not need a terminating zero.
    // The longest text here has 12 characters and fits the room of 32.
    EXPECT_EQ(std::string(room.data(), static_cast<std::size_t>(end - room.data())), text);
  }
  EXPECT_EQ(traceCheck::ordinalWord(1), "first");
  EXPECT_EQ(traceCheck::ordinalWord(6), "sixth");
  EXPECT_EQ(traceCheck::ordinalWord(10), "tenth");
  // Beyond "tenth" the result goes over to figures.
  EXPECT_EQ(traceCheck::ordinalWord(11), "11th");
}

}  // namespace
