// Tests of backoff-chart: golden charts of real traces compared byte for byte, every event
// mark of a picture checked against the trace's own lines, and the input it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "expected_trace.h"
#include "run_program.h"
#include "svg_check.h"

namespace {

const std::string program = BACKOFF_CHART;
const std::string chartDirectory = CHART_TEST_DIR;

std::string chartFile(const std::string& name) {
  std::ifstream in(chartDirectory + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in) ADD_FAILURE() << "cannot read " << name;
  return content.str();
}

// Runs backoff-chart on a trace given as a file named "trace" in a fresh directory.
harness::runResult chartOf(const std::string& trace, std::vector<std::string> arguments = {}) {
  harness::scratchDirectory directory;
  directory.write("trace", trace);
  arguments.emplace_back("trace");
  return harness::runIn(directory, program, arguments);
}

// One event as the trace's lines say it, and as a picture's marks say it.
struct mark {
  std::string kind;  // collision, success or idle
  int64_t station;   // -1 for idle
  int64_t slot;
  int64_t next;  // collisions only, else 0
  int64_t collisions;
  auto operator<=>(const mark&) const = default;
};

// The events of a trace of whole slots, read with patterns of the trace's lines.
std::vector<mark> marksOfTrace(const std::string& trace) {
  static const std::regex header("Checking time slot: ([0-9]+)");
  static const std::regex backoff(
      "\tStation ([0-9]+): backing off to slot ([0-9]+)  "
      "collisions: ([0-9]+)");
  static const std::regex success(
      "\tStation ([0-9]+) Success! .*|Station ([0-9]+) has "
      "successfully transmitted");
  std::vector<mark> marks;
  std::istringstream lines(trace);
  std::string line;
  int64_t slot = -1;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, header)) {
      slot = std::stoll(match[1]);
    } else if (std::regex_match(line, match, backoff)) {
      marks.push_back(
          {"collision", std::stoll(match[1]), slot, std::stoll(match[2]), std::stoll(match[3])});
    } else if (std::regex_match(line, match, success)) {
      marks.push_back({"success", std::stoll(match[match[1].matched ? 1 : 2]), slot, 0, 0});
    } else if (line == "\tNO ATTEMPTS") {
      marks.push_back({"idle", -1, slot, 0, 0});
    }
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

int64_t numberOf(const svgCheck::elementAttributes& element, const std::string& name) {
  const auto found = element.find(name);
  return found == element.end() ? -1 : std::stoll(found->second);
}

// The events of a picture: the elements of the three event classes.
std::vector<mark> marksOfPicture(const std::string& picture) {
  std::vector<mark> marks;
  for (const auto& element : svgCheck::elementsOfClass(picture, "collision")) {
    marks.push_back({"collision", numberOf(element, "data-station"), numberOf(element, "data-slot"),
                     numberOf(element, "data-next"), numberOf(element, "data-collisions")});
  }
  for (const auto& element : svgCheck::elementsOfClass(picture, "success")) {
    EXPECT_EQ(element.count("data-next"), 0U);
    marks.push_back(
        {"success", numberOf(element, "data-station"), numberOf(element, "data-slot"), 0, 0});
  }
  for (const auto& element : svgCheck::elementsOfClass(picture, "idle")) {
    marks.push_back({"idle", -1, numberOf(element, "data-slot"), 0, 0});
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

// A picture of the trace has exactly the trace's events and is a valid picture.
void expectPictureOfTrace(const std::string& trace, const std::string& what) {
  const harness::runResult run = chartOf(trace, {"--svg"});
  ASSERT_EQ(run.exitStatus, 0) << what << ": " << run.err;
  EXPECT_EQ(run.err, "") << what;
  const std::vector<mark> expected = marksOfTrace(trace);
  ASSERT_FALSE(expected.empty()) << what;
  EXPECT_EQ(marksOfPicture(run.out), expected) << what;
  svgCheck::expectValidPicture(run.out, what);
}

// The trace up to its last whole slot: what lies from the hyphens of the last header on goes.
std::string wholeSlotsOf(const std::string& trace) {
  const std::size_t lastHeader = trace.rfind("\nChecking time slot: ");
  const std::size_t hyphens = trace.rfind('\n', lastHeader - 1);
  return trace.substr(0, hyphens + 1);
}

const std::string workedExample = harness::golden("pt1b/worked-example.out");

struct goldenChart {
  const char* name;
  std::string trace;
  std::vector<std::string> arguments;
  const char* expected;  // relative to tests/backoff_chart
};

class GoldenChart : public testing::TestWithParam<goldenChart> {};

// The worked example as text and SVG, a window of it (the stations waiting from slot 2 on
// show it in slot 3), and a trace of backoff-trace5 kept in a file. The SVG charts are the
// pictures of docs/, which the README shows: they must be what backoff-chart draws now.
TEST_P(GoldenChart, MatchesByteForByte) {
  const goldenChart& each = GetParam();
  const harness::runResult run = chartOf(each.trace, each.arguments);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  SCOPED_TRACE("tools/make-pictures draws the pictures of docs/ again");
  harness::expectSameBytes(run.out, chartFile(each.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Chart, GoldenChart,
    testing::Values(goldenChart{"WorkedExample", workedExample, {}, "golden/worked-example.chart"},
                    goldenChart{"WorkedExampleSvg",
                                workedExample,
                                {"--svg"},
                                "../../docs/worked-example-chart.svg"},
                    goldenChart{"WorkedExampleSlots3To7",
                                workedExample,
                                {"--slots", "3-7"},
                                "golden/worked-example-slots-3-7.chart"},
                    goldenChart{"GeneratorTrace",
                                chartFile("traces/trace5-slots-0-30.out"),
                                {},
                                "golden/trace5-slots-0-30.chart"},
                    goldenChart{"GeneratorTraceSvg",
                                chartFile("traces/trace5-slots-0-30.out"),
                                {"--svg"},
                                "../../docs/backoff-trace5-chart.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

// pt1ab-solver prints the same run as pt1b-solver with other success lines: the same chart.
TEST(Chart, TwoLineSuccessReportsGiveTheSameChart) {
  for (const char* option : {"--svg", "--slots=0-"}) {
    const harness::runResult fromPt1b = chartOf(workedExample, {option});
    const harness::runResult fromPt1ab =
        chartOf(harness::golden("pt1ab/worked_example.out"), {option});
    EXPECT_EQ(fromPt1ab.exitStatus, 0) << fromPt1ab.err;
    EXPECT_EQ(fromPt1ab.out, fromPt1b.out) << option;
  }
}

// Every backoff line has its collision mark with its next slot and count, every success line
// its success mark, every no-attempt line its idle mark, and nothing else is an event.
TEST(Chart, MarksMatchTheTraceLines) {
  const std::vector<std::pair<std::string, std::string>> traces = {
      {"pt1b worked example", workedExample},
      {"pt1ab worked example", harness::golden("pt1ab/worked_example.out")},
      {"pt1b sixth by station 0", harness::golden("pt1b/sixth-by-station-0.out")},
      {"pt1b sixth by station 4", harness::golden("pt1b/sixth-by-station-4.out")},
      {"pt1ab station 0 first", harness::golden("pt1ab/station0_first_station5_last.out")},
      {"backoff-trace5 file", chartFile("traces/trace5-slots-0-30.out")},
  };
  for (const auto& [what, trace] : traces) expectPictureOfTrace(trace, what);
}

const std::string exampleNumbers = chartFile("../../examples/Lumaro_part1_rn.txt");

// Live runs of the generator traces, which differ from run to run: backoff-trace6 whole, and
// the whole slots of what backoff-trace5 wrote before its reader went away.
TEST(Chart, MarksMatchLiveGeneratorTraces) {
  for (int run = 0; run < 3; ++run) {
    const harness::runResult trace6 = harness::runWithNumbers(BACKOFF_TRACE6, exampleNumbers);
    ASSERT_EQ(trace6.exitStatus, 0);
    expectPictureOfTrace(trace6.out, "backoff-trace6 run " + std::to_string(run));

    harness::scratchDirectory directory;
    directory.write(harness::randomNumberFile, exampleNumbers);
    const harness::runResult trace5 = harness::runUntilStopped(
        directory, BACKOFF_TRACE5, {harness::stopWay::closePipe, 30000, false});
    expectPictureOfTrace(wholeSlotsOf(trace5.out), "backoff-trace5 run " + std::to_string(run));
  }
}

// The first count lines of a trace and, when the trace goes on, the first bytes of the next.
std::string firstLines(const std::string& trace, int count, std::size_t bytes = 0) {
  std::size_t end = 0;
  for (int line = 0; line < count; ++line) end = trace.find('\n', end) + 1;
  return trace.substr(0, std::min(end + bytes, trace.size()));
}

int linesOf(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The number of the trace's last slot header.
std::string lastSlotOf(const std::string& trace) {
  const std::string header = "Checking time slot: ";
  const std::size_t at = trace.rfind(header) + header.size();
  return trace.substr(at, trace.find('\n', at) - at);
}

const std::string pt1abExample = harness::golden("pt1ab/worked_example.out");
const std::string trace5File = chartFile("traces/trace5-slots-0-30.out");

// Without the empty line that ends the last closer, the last slot has all its lines: it is
// drawn as in the whole trace, and the summary names the last success (pt1b's sixth, the only
// one of backoff-trace6's run); standard error says where the trace stops.
TEST(Chart, TraceWithoutItsLastEmptyLineDrawsItsLastSlot) {
  const harness::runResult trace6 = harness::runWithNumbers(BACKOFF_TRACE6, exampleNumbers);
  ASSERT_EQ(trace6.exitStatus, 0);
  for (const auto& [what, trace] :
       {std::pair{"pt1b", workedExample}, std::pair{"pt1ab", pt1abExample},
        std::pair{"backoff-trace6", trace6.out}}) {
    ASSERT_TRUE(trace.ends_with(harness::slotCloser())) << what;
    const std::string cut = trace.substr(0, trace.size() - 1);
    const std::string lastSlot = "slot " + lastSlotOf(trace);
    for (const char* option : {"--svg", "--slots=0-"}) {
      const harness::runResult run = chartOf(cut, {option});
      EXPECT_EQ(run.exitStatus, 0) << what;
      harness::expectSameBytes(run.out, chartOf(trace, {option}).out);
      EXPECT_EQ(run.err, "backoff-chart: trace:" + std::to_string(linesOf(cut)) +
                             ": the trace stops after this line, before the end of " + lastSlot +
                             ", whose events are all there\n")
          << what;
    }
  }
}

// A trace cut in the middle of a slot, as by a program that failed on a bad number or by
// head: the lines up to the cut, and the first bytes of the next line.
struct cutTrace {
  const char* name;
  const std::string* trace;
  int lines;
  std::size_t bytes;
  int64_t cutSlot;   // the slot marked as cut, or -1 when every slot drawn is whole
  const char* note;  // what standard error says after "backoff-chart: trace:", or ""
};

class CutTrace : public testing::TestWithParam<cutTrace> {};

// Every event whose line is whole has its mark, a slot the trace stops within is marked as
// cut (and its due stations as unseen), and the summary claims nothing about the cut slot.
TEST_P(CutTrace, DrawsEveryPrintedEventAndMarksTheCut) {
  const cutTrace& each = GetParam();
  const std::string trace = firstLines(*each.trace, each.lines, each.bytes);
  const std::string note =
      std::string(each.note).empty() ? "" : "backoff-chart: trace:" + std::string(each.note) + "\n";

  const harness::runResult picture = chartOf(trace, {"--svg"});
  EXPECT_EQ(picture.exitStatus, 0);
  EXPECT_EQ(picture.err, note);
  EXPECT_EQ(marksOfPicture(picture.out), marksOfTrace(firstLines(*each.trace, each.lines)));
  const auto cuts = svgCheck::elementsOfClass(picture.out, "cut");
  if (each.cutSlot < 0) {
    EXPECT_TRUE(cuts.empty());
  } else {
    ASSERT_EQ(cuts.size(), 1U);
    EXPECT_EQ(numberOf(cuts[0], "data-slot"), each.cutSlot);
    EXPECT_NE(picture.out.find("<title>Slot " + std::to_string(each.cutSlot) +
                               ": the trace stops within this slot"),
              std::string::npos);
  }
  svgCheck::expectValidPicture(picture.out, each.name);

  const harness::runResult text = chartOf(trace);
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.err, note);
  std::smatch match;
  static const std::regex channelRow("\nchannel +([^\n]*)\n");
  ASSERT_TRUE(std::regex_search(text.out, match, channelRow));
  EXPECT_EQ(match[1].str().back() == '?', each.cutSlot >= 0) << match[1];
  const bool explained =
      text.out.find("\nchannel: ? the trace stops within this slot") != std::string::npos;
  EXPECT_EQ(explained, each.cutSlot >= 0);
  static const std::regex noSuccess("station [0-9]: no success([^\n]*)\n");
  for (auto at = std::sregex_iterator(text.out.begin(), text.out.end(), noSuccess);
       at != std::sregex_iterator(); ++at) {
    const std::string claim = (*at)[1];
    if (each.cutSlot >= 0) {
      EXPECT_TRUE(claim.ends_with("; the trace stops within slot " + std::to_string(each.cutSlot)))
          << claim;
      EXPECT_EQ(claim.find(" to " + std::to_string(each.cutSlot)), std::string::npos) << claim;
    } else {
      EXPECT_EQ(claim.find("stops"), std::string::npos) << claim;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chart, CutTrace,
    testing::Values(
        cutTrace{"SlotZeroHeader", &workedExample, 2, 0, 0,
                 "2: the trace stops after this line, within slot 0, which the chart marks as cut"},
        cutTrace{"MiddleOfSlotZerosFirstLine", &workedExample, 2, 27, 0,
                 "3: the trace stops in the middle of this line, within slot 0, which the chart "
                 "marks as cut"},
        cutTrace{"Pt1bHeaderOfSlot6", &workedExample, 41, 0, 6,
                 "41: the trace stops after this line, within slot 6, which the chart marks as "
                 "cut"},
        cutTrace{"Pt1bFirstBackoffOfSlot6", &workedExample, 42, 0, 6,
                 "42: the trace stops after this line, within slot 6, which the chart marks as "
                 "cut"},
        cutTrace{"Pt1bMiddleOfSecondBackoff", &workedExample, 42, 40, 6,
                 "43: the trace stops in the middle of this line, within slot 6, which the chart "
                 "marks as cut"},
        cutTrace{"Pt1bHyphensOfCloser", &workedExample, 44, 0, -1,
                 "44: the trace stops after this line, before the end of slot 6, whose events are "
                 "all there"},
        cutTrace{"Pt1bHyphensOfHeader", &workedExample, 46, 0, -1,
                 "46: the trace stops after this line, after the whole slot 6"},
        cutTrace{"Pt1bNoAttemptLine", &workedExample, 48, 0, -1,
                 "48: the trace stops after this line, before the end of slot 7, whose events are "
                 "all there"},
        cutTrace{"Pt1bFinalSuccessLine", &workedExample, 58, 0, 9,
                 "58: the trace stops after this line, within slot 9, which the chart marks as "
                 "cut"},
        cutTrace{"Pt1bMiddleOfFinalHyphens", &workedExample, 58, 30, 9,
                 "59: the trace stops in the middle of this line, within slot 9, which the chart "
                 "marks as cut"},
        cutTrace{"Pt1abFirstLineOfReport", &pt1abExample, 13, 0, 1,
                 "13: the trace stops after this line, within slot 1, which the chart marks as "
                 "cut"},
        cutTrace{"Pt1abMiddleOfReport", &pt1abExample, 13, 20, 1,
                 "14: the trace stops in the middle of this line, within slot 1, which the chart "
                 "marks as cut"},
        cutTrace{"Pt1abWholeReport", &pt1abExample, 14, 0, 1,
                 "14: the trace stops after this line, within slot 1, which the chart marks as "
                 "cut"},
        cutTrace{"GeneratorSuccessLine", &trace5File, 34, 0, 4,
                 "34: the trace stops after this line, within slot 4, which the chart marks as "
                 "cut"},
        cutTrace{"GeneratorHyphensOfSuccessCloser", &trace5File, 35, 0, -1,
                 "35: the trace stops after this line, before the end of slot 4, whose events are "
                 "all there"},
        // Where backoff-trace6's run ends, after the closer of its success: nothing to say.
        cutTrace{"GeneratorSuccessCloser", &trace5File, 36, 0, -1, ""},
        cutTrace{"GeneratorHyphensAfterSuccessCloser", &trace5File, 37, 0, -1,
                 "37: the trace stops after this line, after the whole slot 4"},
        cutTrace{"GeneratorMiddleOfHeader", &trace5File, 39, 10, -1,
                 "40: the trace stops in the middle of this line, after the whole slot 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut of a trace after its first header, at the end of a line or in the middle of the
// next, is drawn with exit status 0: every event whose line is whole has its mark, at most the
// last slot is cut, and standard error has the one note at most. A line cut in the middle is
// not read, so the chart is the one of the cut at its start.
TEST(Chart, EveryCutIsDrawn) {
  for (const auto& [what, trace] :
       {std::pair{"pt1b", &workedExample}, std::pair{"pt1ab", &pt1abExample},
        std::pair{"backoff-trace5", &trace5File}}) {
    const int lines = std::min(linesOf(*trace), 60);
    for (int count = 2; count <= lines; ++count) {
      SCOPED_TRACE(testing::Message() << what << " cut after line " << count);
      const harness::runResult run = chartOf(firstLines(*trace, count), {"--svg"});
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(marksOfPicture(run.out), marksOfTrace(firstLines(*trace, count)));
      EXPECT_LE(svgCheck::elementsOfClass(run.out, "cut").size(), 1U);
      EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1);
      const std::string cutWithinLine = firstLines(*trace, count, 5);
      if (cutWithinLine.ends_with('\n')) continue;  // the next line is shorter
      const harness::runResult withinLine = chartOf(cutWithinLine, {"--svg"});
      EXPECT_EQ(withinLine.exitStatus, 0);
      EXPECT_EQ(withinLine.out, run.out);
      EXPECT_TRUE(withinLine.err.find(": the trace stops in the middle of this line, ") !=
                  std::string::npos)
          << withinLine.err;
    }
  }
}

// The text chart of a slot cut after its first backoff line: the station whose attempt was due
// but whose line is missing is unseen, the channel's cell is cut, the legend says both, and
// the summary names only the whole slots.
TEST(Chart, CutSlotAsText) {
  const harness::runResult run = chartOf(firstLines(workedExample, 42));
  EXPECT_EQ(run.exitStatus, 0);
  harness::expectSameBytes(run.out, chartFile("golden/worked-example-cut-in-slot-6.chart"));
  const harness::runResult picture = chartOf(firstLines(workedExample, 42), {"--svg"});
  const auto unseen = svgCheck::elementsOfClass(picture.out, "unseen");
  ASSERT_EQ(unseen.size(), 1U);
  EXPECT_EQ(numberOf(unseen[0], "data-station"), 2);
  EXPECT_EQ(numberOf(unseen[0], "data-slot"), 6);
}

// A window that ends with a whole slot is drawn as from the whole trace, whatever comes after;
// one that reaches the cut draws it; one past the end is refused.
TEST(Chart, CutTraceAndWindow) {
  const std::string cutInSlotSix = firstLines(workedExample, 42);
  for (const char* window : {"0-5", "2-5"}) {
    const harness::runResult run = chartOf(cutInSlotSix, {"--slots", window});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "") << window;
    EXPECT_EQ(run.out, chartOf(workedExample, {"--slots", window}).out) << window;
  }
  const harness::runResult closerOfSix = chartOf(firstLines(workedExample, 44), {"--slots", "3-6"});
  EXPECT_EQ(closerOfSix.err, "");
  EXPECT_EQ(closerOfSix.out, chartOf(workedExample, {"--slots", "3-6"}).out);

  const harness::runResult reachesTheCut = chartOf(cutInSlotSix, {"--slots", "3-8"});
  EXPECT_EQ(reachesTheCut.exitStatus, 0);
  EXPECT_TRUE(reachesTheCut.out.starts_with("slot        3  4  5  6\n")) << reachesTheCut.out;
  EXPECT_EQ(reachesTheCut.err,
            "backoff-chart: trace:42: the trace stops after this line, within slot 6, which the "
            "chart marks as cut\n");

  const harness::runResult pastTheEnd = chartOf(cutInSlotSix, {"--slots", "7-"});
  EXPECT_EQ(pastTheEnd.exitStatus, 1);
  EXPECT_EQ(pastTheEnd.out, "");
  EXPECT_EQ(pastTheEnd.err,
            "backoff-chart: trace: the trace ends at slot 6, before slot 7 where the window "
            "begins\n");
}

// A trace of slots 0 to last in which nobody ever sends after slot 0.
std::string quietTrace(int64_t last) {
  std::string trace =
      harness::slotHeader(0) + harness::backoffLine(0, last + 5, 1) + harness::slotCloser();
  for (int64_t slot = 1; slot <= last; ++slot) {
    trace += harness::slotHeader(slot) + harness::noAttemptLine + harness::slotCloser();
  }
  return trace;
}

// A trace saved with CRLF line ends draws as the trace it is, text and picture.
TEST(Chart, CarriageReturnsAtLineEnds) {
  std::string withCarriageReturns;
  for (const char c : workedExample) {
    if (c == '\n') withCarriageReturns += '\r';
    withCarriageReturns += c;
  }
  for (const char* option : {"--svg", "--slots=0-"}) {
    const harness::runResult run = chartOf(withCarriageReturns, {option});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, chartOf(workedExample, {option}).out) << option;
  }
}

// A trace saved by an editor that writes a UTF-8 byte-order mark before its first line draws as
// the trace it is, as backoff-explain reads it; a mark anywhere else is a byte of its line.
TEST(Chart, ByteOrderMarkBeforeTheFirstLine) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const char* option : {"--svg", "--slots=0-"}) {
    const harness::runResult run = chartOf(mark + workedExample, {option});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, chartOf(workedExample, {option}).out) << option;
  }
  const std::size_t secondLine = workedExample.find('\n') + 1;
  std::string markInside = workedExample;
  markInside.insert(secondLine, mark);
  EXPECT_EQ(chartOf(markInside, {}).exitStatus, 1);
}

// The trace with every line changed by edit, its newline kept.
template <typename lineEdit>
std::string eachLineEdited(const std::string& trace, lineEdit edit) {
  std::string edited;
  std::size_t start = 0;
  while (start < trace.size()) {
    const std::size_t end = trace.find('\n', start);
    edited += edit(trace.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return edited;
}

std::string withoutTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(" \t") + 1);
  return line;
}

// Each tab turned into the blanks up to the next tab stop, as an editor does.
std::string tabsAsBlanks(const std::string& line, std::size_t tabStop) {
  std::string blanks;
  for (const char c : line) {
    if (c != '\t') {
      blanks += c;
    } else {
      blanks.append(tabStop - blanks.size() % tabStop, ' ');
    }
  }
  return blanks;
}

// A trace saved by an editor that trims trailing blanks or turns tabs into blanks, or both,
// draws byte for byte as the program's own, as text and picture, of every kind of trace.
// A run of backoff-trace6 that ends at a success, whose line has a trailing blank: about one
// run in twelve ends at slot 9 without one, so twenty runs all but surely give one.
std::string trace6RunWithSuccess() {
  for (int run = 0; run < 20; ++run) {
    const harness::runResult trace6 = harness::runWithNumbers(BACKOFF_TRACE6, exampleNumbers);
    EXPECT_EQ(trace6.exitStatus, 0);
    if (trace6.out.find(" Success! \n") != std::string::npos) return trace6.out;
  }
  ADD_FAILURE() << "twenty runs of backoff-trace6 without a success";
  return "";
}

TEST(Chart, TracesAsEditorsSaveThem) {
  const std::string trace6 = trace6RunWithSuccess();
  const std::vector<std::pair<std::string, std::string>> traces = {
      {"pt1b worked example", workedExample},
      {"pt1b sixth by station 0", harness::golden("pt1b/sixth-by-station-0.out")},
      {"pt1ab worked example", pt1abExample},
      {"pt1ab station 0 first", harness::golden("pt1ab/station0_first_station5_last.out")},
      {"backoff-trace5 file", trace5File},
      {"backoff-trace6 run", trace6},
  };
  const std::vector<std::pair<std::string, std::string (*)(const std::string&)>> edits = {
      {"trailing blanks trimmed",
       [](const std::string& line) { return withoutTrailingBlanks(line); }},
      {"tabs to blanks", [](const std::string& line) { return tabsAsBlanks(line, 8); }},
      {"tabs to blanks, stops of 4", [](const std::string& line) { return tabsAsBlanks(line, 4); }},
      {"both",
       [](const std::string& line) { return withoutTrailingBlanks(tabsAsBlanks(line, 8)); }},
  };
  for (const auto& [what, trace] : traces) {
    for (const auto& [editName, edit] : edits) {
      const std::string edited = eachLineEdited(trace, edit);
      ASSERT_NE(edited, trace) << what << ", " << editName;
      for (const char* option : {"--svg", "--slots=0-"}) {
        SCOPED_TRACE(testing::Message() << what << ", " << editName << ", " << option);
        const harness::runResult run = chartOf(edited, {option});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        harness::expectSameBytes(run.out, chartOf(trace, {option}).out);
      }
    }
  }
}

int64_t pictureWidth(const std::string& picture) {
  std::smatch match;
  static const std::regex width("<svg [^>]*width=\"([0-9]+)\"");
  if (!std::regex_search(picture, match, width)) return -1;
  return std::stoll(match[1]);
}

// Where an arc leaves the window, the slot it goes to is written after its arrow, within the
// picture, not centred over an arc that may start at the grid's end. (The picture is rendered
// with DejaVu Sans, whose characters at the labels' 13 pixels are at most 8.3 pixels wide.)
constexpr int64_t labelCharacterWidth = 9;  // 8.3 pixels, rounded up

TEST(Chart, SlotBeyondTheWindowFitsThePicture) {
  // Twelve slots, wider than the narrowest picture; in the last, station 0 collides and tries
  // again in slot 20, beyond the trace's end.
  std::string trace =
      harness::slotHeader(0) + harness::backoffLine(0, 11, 1) + harness::slotCloser();
  for (int64_t slot = 1; slot <= 10; ++slot) {
    trace += harness::slotHeader(slot) + harness::noAttemptLine + harness::slotCloser();
  }
  trace += harness::slotHeader(11) + harness::backoffLine(0, 20, 2) + harness::slotCloser();
  const harness::runResult run = chartOf(trace, {"--svg"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto targets = svgCheck::elementsOfClass(run.out, "backoff-target");
  ASSERT_FALSE(targets.empty());
  for (const auto& target : targets) {
    EXPECT_EQ(target.at("text-anchor"), "start");
    const int64_t slotTextWidth = 7 * labelCharacterWidth;  // "slot 20"
    EXPECT_LE(std::stoll(target.at("x")) + slotTextWidth, pictureWidth(run.out));
  }
  svgCheck::expectValidPicture(run.out, "a window whose arcs leave it");
}

// The word "slot" above the row labels ends clear of the first slot number, however wide:
// six digits at 15 pixels take 57 pixels, centred on the column.
TEST(Chart, SlotWordClearOfWideSlotNumbers) {
  const harness::runResult run = chartOf(quietTrace(100001), {"--svg", "--slots", "100000-"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto labels = svgCheck::elementsOfClass(run.out, "row-label");
  const auto numbers = svgCheck::elementsOfClass(run.out, "slot-number");
  ASSERT_FALSE(labels.empty());
  ASSERT_FALSE(numbers.empty());
  const int64_t wordEnd = std::stoll(labels.front().at("x"));
  const int64_t numberLeft = std::stoll(numbers.front().at("x")) - 57 / 2;
  EXPECT_GE(numberLeft - wordEnd, 8);
}

// A chart holds 1000 slots: the whole of a trace of 1000, a window of 1000 of a longer one.
TEST(Chart, ThousandSlotsAtMost) {
  EXPECT_EQ(chartOf(quietTrace(999)).exitStatus, 0);
  const harness::runResult longTrace = chartOf(quietTrace(1000));
  EXPECT_EQ(longTrace.exitStatus, 1);
  EXPECT_EQ(longTrace.out, "");
  EXPECT_EQ(longTrace.err,
            "backoff-chart: trace: more than 1000 slots to draw; choose a window with --slots "
            "FIRST-LAST\n");
  const harness::runResult window = chartOf(quietTrace(1000), {"--svg", "--slots", "1-1000"});
  EXPECT_EQ(window.exitStatus, 0);
  EXPECT_EQ(svgCheck::elementsOfClass(window.out, "idle").size(), 1000U);
  // Drawn in blocks of 50 slots, one below the other, the picture stays narrow enough to
  // render: in one row its 1000 columns would be 44000 pixels wide.
  EXPECT_EQ(svgCheck::elementsOfClass(window.out, "slot-block").size(), 19U);
  EXPECT_LE(pictureWidth(window.out), 2500);
  svgCheck::expectValidPicture(window.out, "a window of 1000 slots");
  EXPECT_EQ(chartOf(quietTrace(1200), {"--slots", "150-"}).exitStatus, 1);
}

// Without a window the chart reads the trace to its end; with one it stops after the window.
TEST(Chart, WindowStopsTheReading) {
  const std::string trace = quietTrace(30) + "not a trace\n";
  EXPECT_EQ(chartOf(trace, {"--slots", "2-9"}).exitStatus, 0);
  EXPECT_EQ(chartOf(trace).exitStatus, 1);
}

struct badInput {
  const char* name;
  std::string trace;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string err;
};

const std::string usage =
    "Usage: backoff-chart [--svg] [--slots FIRST-LAST] [TRACE]\n"
    "Try 'backoff-chart --help' for more information.\n";

std::string slotZeroWith(const std::string& line) {
  return harness::slotHeader(0) + line + harness::slotCloser();
}

class BadInput : public testing::TestWithParam<badInput> {};

TEST_P(BadInput, IsRefusedWithItsMessage) {
  const badInput& bad = GetParam();
  const harness::runResult run = chartOf(bad.trace, bad.arguments);
  EXPECT_EQ(run.exitStatus, bad.exitStatus);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, bad.err);
}

INSTANTIATE_TEST_SUITE_P(
    Chart, BadInput,
    testing::Values(
        badInput{"EmptyTrace", "", {}, 1, "backoff-chart: trace: holds no slot of a trace\n"},
        badInput{"OnlyTheFirstHyphens",
                 harness::dashes,
                 {},
                 1,
                 "backoff-chart: trace: holds no slot of a trace\n"},
        badInput{"CutInTheFirstHeader",
                 harness::dashes + "Checking ti",
                 {},
                 1,
                 "backoff-chart: trace: holds no slot of a trace\n"},
        badInput{"NotATrace",
                 "hello\nworld\n",
                 {},
                 1,
                 "backoff-chart: trace:1: expected the hyphens of a slot header: not a trace of "
                 "pt1b-solver, pt1ab-solver, backoff-trace5 or backoff-trace6\n"},
        badInput{"BinaryBytes",
                 harness::dashes + std::string("\0\xff\x01\n", 4),
                 {},
                 1,
                 "backoff-chart: trace:2: expected \"Checking time slot: 0\"\n"},
        badInput{"MegabyteLine",
                 std::string(1 << 20, 'x') + "\n",
                 {},
                 1,
                 "backoff-chart: trace:1: line longer than 4096 bytes\n"},
        badInput{"UnknownLine",
                 slotZeroWith("\tStation 0 sends\n"),
                 {},
                 1,
                 "backoff-chart: trace:3: not a line of a trace\n"},
        badInput{"SlotsOutOfOrder",
                 slotZeroWith("\tNO ATTEMPTS\n") + harness::slotHeader(2),
                 {},
                 1,
                 "backoff-chart: trace:7: expected \"Checking time slot: 1\", not slot 2\n"},
        badInput{"StationBeyondTheRecords",
                 slotZeroWith(harness::backoffLine(6, 1, 1)),
                 {},
                 1,
                 "backoff-chart: trace:3: station 6 is not one of stations 0 to 5\n"},
        badInput{"StationsOutOfOrder",
                 slotZeroWith(harness::backoffLine(2, 1, 1) + harness::backoffLine(1, 1, 1)),
                 {},
                 1,
                 "backoff-chart: trace:4: station 1 after station 2 in the same slot\n"},
        badInput{"BackoffIntoThePast",
                 slotZeroWith(harness::backoffLine(0, 0, 1)),
                 {},
                 1,
                 "backoff-chart: trace:3: backoff to slot 0, which is not after slot 0\n"},
        badInput{"WindowPastTheEnd",
                 workedExample,
                 {"--slots", "10-20"},
                 1,
                 "backoff-chart: trace: the trace ends at slot 9, before slot 10 where the "
                 "window begins\n"},
        badInput{"WindowBackwards",
                 workedExample,
                 {"--slots", "9-3"},
                 2,
                 "backoff-chart: invalid slot window '9-3': LAST comes before FIRST\n" + usage},
        badInput{"WindowNotANumber",
                 workedExample,
                 {"--slots", "a-3"},
                 2,
                 "backoff-chart: invalid slot window 'a-3': FIRST is not a slot number from 0 "
                 "to 999999999999\n" +
                     usage},
        badInput{"WindowEndTooLarge",
                 workedExample,
                 {"--slots", "3-9999999999999"},
                 2,
                 "backoff-chart: invalid slot window '3-9999999999999': LAST is not a slot "
                 "number from 0 to 999999999999\n" +
                     usage},
        badInput{"ReportOfPt1c",
                 harness::golden("pt1c/worked_example.out"),
                 {},
                 1,
                 "backoff-chart: trace:1: expected the hyphens of a slot header: not a trace of "
                 "pt1b-solver, pt1ab-solver, backoff-trace5 or backoff-trace6\n"},
        badInput{"WindowWithoutHyphen",
                 workedExample,
                 {"--slots", "3"},
                 2,
                 "backoff-chart: invalid slot window '3': expected FIRST-LAST\n" + usage},
        badInput{"WindowTooWide",
                 workedExample,
                 {"--slots", "0-1000"},
                 2,
                 "backoff-chart: invalid slot window '0-1000': a chart holds at most 1000 "
                 "slots\n" +
                     usage},
        badInput{"UnknownOption",
                 workedExample,
                 {"--colour"},
                 2,
                 "backoff-chart: unrecognized option '--colour'\n" + usage},
        badInput{"TwoTraces",
                 workedExample,
                 {"other"},
                 2,
                 "backoff-chart: extra operand 'trace'\n" + usage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Chart, MissingFile) {
  harness::scratchDirectory directory;
  const harness::runResult run = harness::runIn(directory, program, {"missing"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "backoff-chart: cannot open missing: No such file or directory\n");
}

// Standard input is read for - and without TRACE; the tests' standard input is empty.
TEST(Chart, StandardInput) {
  harness::scratchDirectory directory;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-"}}) {
    const harness::runResult run = harness::runIn(directory, program, arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "backoff-chart: standard input: holds no slot of a trace\n");
  }
}

TEST(Chart, HelpAndVersion) {
  harness::scratchDirectory directory;
  const harness::runResult help = harness::runIn(directory, program, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: backoff-chart [--svg] [--slots FIRST-LAST] [TRACE]\n"));
  const harness::runResult version = harness::runIn(directory, program, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "backoff-chart (lumaro-traces) " LUMARO_VERSION "\n");
}

TEST(Chart, WriteErrorIsReported) {
  harness::scratchDirectory directory;
  directory.write("trace", workedExample);
  const harness::runResult run =
      harness::runIn(directory, program, {"trace"}, harness::outputTarget::devFull);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "backoff-chart: cannot write standard output: No space left on device\n");
}

}  // namespace
