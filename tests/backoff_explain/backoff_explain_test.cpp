// backoff-explain on real traces of the five simulators: every real trace explains with exit
// status 0 and comes back unchanged once the notes are cut off; each corruption of one is
// reported at exactly its line; bad input gets one message and exit status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expected_trace.h"
#include "line_text.h"
#include "run_program.h"
#include "trace_checker.h"
#include "trace_runs.h"

namespace {

// Runs the simulators and backoff-explain as separate processes in scratch directories and
// compares exit status, standard output and standard error with what is due. A typical check goes
// through a workshop: the number file is written, a simulator's output is captured, edited or left
// alone, and then explained with the options under test. Tables of rows drive the parameterised
// suites, a row holding its program, numbers, edit and expected message. Lines are counted from 1
// in rows and messages but from 0 in vectors. The generators' output differs from run to run, so
// edits of their traces start from texts written by hand.
const std::string explainer = BACKOFF_EXPLAIN;

// The name serves as the PROGRAM argument of the explainer and as the prefix of the program's own
// messages; path is what gets executed. Rows hold pointers to the five objects below, and tests
// compare addresses, as in row.program == &trace6. A copy of trace6 would therefore be run instead
// of being replaced by the hand-written trace.
struct simulator {
  const char* name;
  std::string path;
};

const simulator pt1b{"pt1b-solver", PT1B_SOLVER};
const simulator pt1ab{"pt1ab-solver", PT1AB_SOLVER};
const simulator pt1c{"pt1c-solver", PT1C_SOLVER};
// The two generators draw values of their own besides reading the file. This one has stations 0 to
// 4 and no end of its own, so a trace of it has to be stopped; the next has stations 0 to 5 and
// ends at its first success or at the end of slot 9.
const simulator trace5{"backoff-trace5", BACKOFF_TRACE5};
const simulator trace6{"backoff-trace6", BACKOFF_TRACE6};

// In pt1b-solver the target is slot + 1 + (r mod 2^c). Slot 0 takes 1 1 3 3 0 1 and sends station
// 4 to slot 1 and the others to slot 2. There 3 0 3 1 2 give slots 6, 3, 6, 4 and 5. Stations 0
// and 2 collide again in slot 6, and 1 and 2 send them to slots 8 and 9. Slot 7 is idle, slot 9
// has the sixth success, and the trace has 60 lines. Line numbers in the tables below rest on
// this.
const std::string workedExample = "1 1 3 3 0 1 3 0 3 1 2 1 2\n";

// Reads in binary mode so that the comparison sees the bytes as stored. A file that cannot be
// opened gives an empty string, so a wrong name shows up as a failed comparison in the caller and
// not as an error here.
std::string readGolden(const std::string& name) {
  std::ifstream in(std::string(EXPLAIN_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The explanation with every note cut off: what the trace held, byte for byte.
std::string withoutNotes(const std::string& explained) {
  // A CR that ends a line stays in the line's text here, because lines are split at newlines.
  // Tests with CR LF traces therefore need their own way of cutting.
  std::vector<std::string> lines = harness::linesOf(explained);
  for (std::string& line : lines) {
    // A note starts with tab, number sign and blank. Trace lines hold tabs of their own, for
    // example before a success marker, so a tab alone would cut too early.
    const std::size_t note = line.find("\t# ");
    // Erases to the end of the line, which also takes a CR that follows the note.
    if (note != std::string::npos) line.erase(note);
  }
  // Every line gets a newline, so a trace that came without its last one does not compare equal;
  // LastLineWithoutItsNewline adds it to the expected text for that reason.
  return harness::joinedLines(lines);
}

// A directory with the random-number file, where a simulator's trace is made and explained.
struct workshop {
  // The number file has to exist before traceOf or explain runs, since both the simulator and the
  // explainer look for it by its fixed name in their working directory.
  explicit workshop(const std::string& numbers) {
    directory.write(harness::randomNumberFile, numbers);
  }
  std::string traceOf(const simulator& program) const {
    harness::runResult run = harness::runIn(directory, program.path);
    // This expectation is not fatal: after a failed run the test goes on with whatever output
    // there was, and the simulator's own message is in the failure text.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }
  harness::runResult explain(const std::vector<std::string>& arguments,
                             const std::string& trace) const {
    // The trace goes to the same file at each call, so one workshop can explain several variants
    // in turn. The number file is left as it was, and each process reads it from its start.
    directory.write("trace", trace);
    std::vector<std::string> all = arguments;
    // The trace is the last operand, so the caller's arguments must end with the program's name,
    // with options before it.
    all.push_back("trace");
    return harness::runIn(directory, explainer, all);
  }
  // Shared by the simulator and the explainer: the explainer finds the numbers the trace was made
  // with because both run here.
  harness::scratchDirectory directory;
};

// --- Every real trace explains ---

struct realRun {
  // Only has to be unique for one program, since the test name joins the program's name and this
  // one.
  const char* name;
  const simulator* program;
  std::string numbers;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, pointers included, which says nothing to a reader and can
// change between runs. The other PrintTo functions here serve the same purpose for their rows.
void PrintTo(const realRun& run, std::ostream* out) { *out << run.name; }

// The number files of the simulators' own tests and of examples/.
std::vector<realRun> realRuns() {
  std::vector<realRun> runs;
  // The path climbs three directories from the golden directory to reach examples/.
  std::ifstream example(std::string(EXPLAIN_GOLDEN_DIR) + "/../../../examples/Lumaro_part1_rn.txt");
  std::ostringstream exampleNumbers;
  exampleNumbers << example.rdbuf();
  // Together 110 words: 17 written out, 8 + 80 zeros, four times the largest 32-bit signed integer
  // and one last number. They belong to one run, so changing a single word or the count of zeros
  // shifts each later draw to another station.
  const std::string lastFirstSuccessIn99999 = "0 1 1 1 1  0 1 1 1  1 0 1 1  1 1 0 1  " +
                                              harness::repeated("0", 8 + 5 * 16) +
                                              harness::repeated("2147483647", 4) + "99972\n";
  // Ninety-six zeros make six stations collide in slots 0 to 15, each time moving on by one slot.
  // The 17th collision, in slot 16, then spreads them: 3 gives 16 + 1 + 3 = 20, and 19515 gives
  // 19532. That last slot lies at 1000038.4 microseconds, where a time printed with six
  // significant digits changes to 1.00004e+06.
  const std::string slotTimes =
      harness::repeated("0", 6 * 16) + "3 19514 19515 49983 99981 99982\n";
  // Six number files on each of three programs make 18 rows; two files for pt1c-solver alone and
  // three for pt1b-solver alone bring the table to 23.
  for (const simulator* program : {&pt1b, &pt1ab, &pt1c}) {
    runs.push_back({"WorkedExample", program, workedExample});
    runs.push_back({"Examples", program, exampleNumbers.str()});
    runs.push_back({"Zeros", program, "0\n"});
    runs.push_back({"StationZeroFirst", program, "0 1 1 1 1 1  0 1 2 3 3  0 1"});
    runs.push_back({"SlotTimes", program, slotTimes});
    runs.push_back({"PastTheLastSlot", program, lastFirstSuccessIn99999});
  }
  runs.push_back({"Pt1cWorkedExample", &pt1c, "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n"});
  runs.push_back({"Pt1cSecondSuccesses", &pt1c, "0 1 1 1 1  0 2 3 3  3 2 4  3 1  3 2\n"});
  // These names double as golden file names, so the hyphens have to stay here; they are taken out
  // when the test name is built.
  for (const char* name : {"sixth-by-station-5", "sixth-by-station-4", "sixth-by-station-0"}) {
    runs.push_back({name, &pt1b, harness::golden(std::string("pt1b/") + name + ".txt")});
  }
  return runs;
}

class ExplainRealTrace : public testing::TestWithParam<realRun> {};

// The trace and its explanation come from the same number file, so any disagreement is between the
// simulator's rules and the explainer's. Cutting the notes off then shows that explaining added
// text and changed none.
TEST_P(ExplainRealTrace, ExplainsExactlyAndGivesTheTraceBack) {
  const realRun& row = GetParam();
  workshop shop(row.numbers);
  const std::string trace = shop.traceOf(*row.program);
  // With --exact, lines are compared byte for byte, so a real trace has to match down to its tabs,
  // double blanks and trailing blanks.
  harness::runResult run = shop.explain({"--exact", row.program->name}, trace);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  harness::expectSameBytes(withoutNotes(run.out), trace);
  // Standard error holds nothing, or the warning of a file that ran out.
  if (!run.err.empty()) {
    // Only the start is compared, because the rest depends on how many words the row's file has
    // and on its last word.
    EXPECT_TRUE(run.err.starts_with("backoff-explain: Lumaro_part1_rn.txt: out of numbers"))
        << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ExplainRealTrace, testing::ValuesIn(realRuns()),
                         [](const testing::TestParamInfo<realRun>& info) {
                           // GoogleTest accepts letters, digits and underscores in a parameter
                           // name and demands unique names. The program's name is put in front
                           // because the same row name appears for several programs.
                           std::string name =
                               std::string(info.param.program->name) + "_" + info.param.name;
                           // For example pt1b-solver with sixth-by-station-5 becomes
                           // pt1bsolver_sixthbystation5.
                           std::erase(name, '-');
                           return name;
                         });

// The generator traces differ from run to run: several runs on each sample file.
TEST(ExplainGeneratorTrace, ExplainsExactlyAndGivesTheTraceBack) {
  for (const traceRuns::numberFile& file : traceRuns::sampleFiles()) {
    workshop shop(traceRuns::fileText(file.numbers));
    // One run shows one set of draws. Repeating it lets the explainer meet different targets from
    // the same numbers, which it must accept as long as each lies in its range.
    for (int i = 0; i < 5; ++i) {
      const std::string trace = shop.traceOf(trace6);
      harness::runResult run = shop.explain({"--exact", trace6.name}, trace);
      EXPECT_EQ(run.exitStatus, 0) << file.name << "\n" << run.err;
      EXPECT_EQ(withoutNotes(run.out), trace) << file.name;
    }
    // backoff-trace5 never ends by itself, so its output is taken until the harness closes the
    // pipe. What comes back has to end with a whole line, since --exact reports a line cut in the
    // middle as a fault.
    harness::runResult stopped = harness::runUntilStopped(
        shop.directory, trace5.path, {harness::stopWay::closePipe, 100'000, false});
    // No --partial is given, and the exit status is still 0: this program's run has no end, so
    // stopping after any whole line is no fault.
    harness::runResult run = shop.explain({"--exact", trace5.name}, stopped.out);
    EXPECT_EQ(run.exitStatus, 0) << file.name << "\n" << run.err;
    EXPECT_EQ(withoutNotes(run.out), stopped.out) << file.name;
    // The stopping point is not known beforehand, so the note is checked only up to its line
    // number.
    EXPECT_NE(run.err.find("backoff-explain: trace: the trace stops after line "),
              std::string::npos)
        << run.err;
  }
}

// --- The notes ---

struct goldenExplanation {
  const char* name;  // golden/NAME.explained
  const simulator* program;
  std::string numbers;
};

void PrintTo(const goldenExplanation& row, std::ostream* out) { *out << row.name; }

class ExplainNotes : public testing::TestWithParam<goldenExplanation> {};

// Compares the notes themselves, where the real-trace test above cuts them off. The golden files
// hold the full wording, so a changed note has to be changed there as well.
TEST_P(ExplainNotes, MatchesByteForByte) {
  const goldenExplanation& row = GetParam();
  workshop shop(row.numbers);
  // The inner call runs first and makes the trace that the explainer is then given. No option is
  // passed, so this goes through the default comparison.
  harness::runResult run = shop.explain({row.program->name}, shop.traceOf(*row.program));
  EXPECT_EQ(run.exitStatus, 0);
  // These number files are long enough for their runs: a file that ran out would bring a warning
  // here.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, readGolden(std::string(row.name) + ".explained"));
}

INSTANTIATE_TEST_SUITE_P(Golden, ExplainNotes,
                         testing::Values(goldenExplanation{"pt1b-worked-example", &pt1b,
                                                           workedExample},
                                         goldenExplanation{"pt1ab-station0-first", &pt1ab,
                                                           "0 1 1 1 1 1  0 1 2 3 3  0 1"},
                                         goldenExplanation{"pt1c-worked-example", &pt1c,
                                                           "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n"}),
                         [](const testing::TestParamInfo<goldenExplanation>& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// A generator trace written out by hand: backoff-trace6 with the numbers 5 3 7 0, where
// stations 0, 3 and 5 drew slot 1 and the others slot 2.
const std::string handTrace6 =
    "--------------------------------------------------\n"
    "Checking time slot: 0\n"
    "\tStation 0: backing off to slot 1  collisions: 1\n"
    "\tStation 1: backing off to slot 2  collisions: 1\n"
    "\tStation 2: backing off to slot 2  collisions: 1\n"
    "\tStation 3: backing off to slot 1  collisions: 1\n"
    "\tStation 4: backing off to slot 2  collisions: 1\n"
    "\tStation 5: backing off to slot 1  collisions: 1\n"
    "--------------------------------------------------\n"
    "\n"
    "--------------------------------------------------\n"
    "Checking time slot: 1\n"
    "\tStation 0: backing off to slot 4  collisions: 2\n"
    "\tStation 3: backing off to slot 2  collisions: 2\n"
    "\tStation 5: backing off to slot 3  collisions: 2\n"
    "--------------------------------------------------\n"
    "\n";

TEST(ExplainNotesByHand, GeneratorTrace) {
  // The first draws need no number from the file. In slot 1 station 0 takes 5, and 5 mod 3 = 2
  // allows slots 2 to 4; station 3 takes 3, and 3 mod 3 = 0 allows slot 2 only; station 5 takes 7,
  // and 7 mod 3 = 1 allows slots 2 and 3. The hand-written draws 4, 2 and 3 fit these ranges.
  workshop shop("5 3 7 0\n");
  harness::runResult run = shop.explain({"--partial", trace6.name}, handTrace6);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, readGolden("trace6-by-hand.explained"));
  EXPECT_EQ(run.err,
            "backoff-explain: trace: the trace stops after line 17, before the end of the run; "
            "every line up to there follows the rules\n");
}

// A backoff-trace5 trace written out by hand: station 0 wins slot 1 and goes to slot 2 with the
// others; station 2 wins slot 4 and goes back to slot 2, which has passed.
TEST(ExplainNotesByHand, WinnersOfTrace5) {
  workshop shop("1 0 2 2 2 2 2\n");
  // Accepted without --partial even though it stops, because backoff-trace5 goes on for ever; the
  // note then says so in place of naming a missing end.
  harness::runResult run =
      shop.explain({"--exact", trace5.name}, readGolden("trace5-by-hand.trace"));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, readGolden("trace5-by-hand.explained"));
  EXPECT_EQ(run.err,
            "backoff-explain: trace: the trace stops after line 38; the run has no end of its "
            "own; "
            "every line up to there follows the rules\n");
}

// --- Corrupted traces ---

enum class edit { replace, remove, insertBefore, swapWithNext, cutInside, append };

// One edit of a right trace together with the report it must cause. The line is both where the
// edit is made and where the fault must be found, so an edit has to show at its own line and not
// at a later one.
struct corruption {
  const char* name;
  const simulator* program;
  std::string numbers;
  edit how;
  std::size_t line;     // the edited line, counted from 1
  std::string text;     // the new line of replace, insertBefore and append
  std::string message;  // standard error after "backoff-explain: trace:LINE: "
};

void PrintTo(const corruption& row, std::ostream* out) { *out << row.name; }

// Returns the edited text and leaves the original alone. The line must exist, and for swapWithNext
// the one after it too; nothing here checks that.
std::string corrupted(const std::string& trace, const corruption& row) {
  std::vector<std::string> lines = harness::linesOf(trace);
  // Signed, because iterator arithmetic takes a signed distance. It is worked out for every kind
  // of edit but used only by remove and insertBefore.
  const auto at = static_cast<std::ptrdiff_t>(row.line - 1);
  switch (row.how) {
    case edit::replace: lines[row.line - 1] = row.text; break;
    case edit::remove: lines.erase(lines.begin() + at); break;
    case edit::insertBefore: lines.insert(lines.begin() + at, row.text); break;
    // Touches two lines, but the fault is due at the first: the line found there belongs to the
    // next station.
    case edit::swapWithNext: std::swap(lines[row.line - 1], lines[row.line]); break;
    // The row's line number plays no part in this edit; it has to be one more than the trace's
    // length for the message to match. The worked example has 60 lines, hence 61 in
    // LineAfterTheEnd.
    case edit::append: lines.push_back(row.text); break;
    // Returns from inside the switch, since joining the lines again would put back the newline
    // that is being cut off.
    case edit::cutInside: {
      lines.resize(row.line);
      std::string text = harness::joinedLines(lines);
      // Takes off the newline and half of the last line. Station 2's line in slot 0 has 48
      // characters, so 24 remain, which is the text ending in "backing off " that the expected
      // message quotes.
      text.resize(text.size() - 1 - lines.back().size() / 2);
      return text;
    }
  }
  return harness::joinedLines(lines);
}

class ExplainCorruptedTrace : public testing::TestWithParam<corruption> {};

// Checks three things for a corruption: the status, the single message at its line, and an output
// that stops just before that line.
TEST_P(ExplainCorruptedTrace, FailsAtTheLineWithTheLineDue) {
  const corruption& row = GetParam();
  workshop shop(row.numbers);
  // A fresh backoff-trace6 run would have other draws at other lines, so its rows edit the
  // hand-written text, which fits the numbers 5 3 7 0.
  const std::string trace = row.program == &trace6 ? handTrace6 : shop.traceOf(*row.program);
  // The second option only names the default number file, so it stands for the default comparison.
  // The faults in this table are wrong in both modes and must read the same in both.
  for (const char* comparison : {"--exact", "--numbers=Lumaro_part1_rn.txt"}) {
    SCOPED_TRACE(comparison);
    harness::runResult run = shop.explain({comparison, row.program->name}, corrupted(trace, row));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "backoff-explain: trace:" + std::to_string(row.line) + ": " + row.message + "\n");
    // The lines before it are explained.
    std::vector<std::string> before = harness::linesOf(trace);
    // The lines are taken from the unedited trace, which holds because no edit changes anything
    // before its own line.
    before.resize(row.line - 1);
    EXPECT_EQ(withoutNotes(run.out), harness::joinedLines(before));
  }
}

// Parentheses are needed: with braces the string would be made from a list of two characters, not
// from a count and a character.
const std::string hyphens(50, '-');

// What a wrong or missing report of pt1c-solver's worked example is told.
const std::string pt1cReportDue =
    "the report is due: slot 9, station 2, 460.8 micro seconds; first successes: station 0 in "
    "slot 3, station 1 in slot 1, station 2 in slot 9, station 3 in slot 7, station 4 in slot 5; "
    "station 2 is the last of the five";

// Expected messages quote lines with tabs written as \t, so a tab in a row's text appears as a
// backslash and a t in its message. SlotBeyond64Bits uses 2^64 + 1, which would wrap to 1, the
// very slot due, if the number were reduced to 64 bits. For drawn lines the slot due is a range,
// such as 2..4, because the file fixes only how far the draw may go.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplainCorruptedTrace,
    testing::Values(
        corruption{"WrongSlot", &pt1b, workedExample, edit::replace, 19,
                   "\tStation 1: backing off to slot 4  collisions: 2",
                   "expected \"\\tStation 1: backing off to slot 3  collisions: 2\", found "
                   "\"\\tStation 1: backing off to slot 4  collisions: 2\": slot 2, collision 2, "
                   "the 8th number of the file, 0: 2 + 1 + (0 mod 4) = 3"},
        corruption{"WrongCount", &pt1b, workedExample, edit::replace, 20,
                   "\tStation 2: backing off to slot 6  collisions: 3",
                   "expected \"\\tStation 2: backing off to slot 6  collisions: 2\", found "
                   "\"\\tStation 2: backing off to slot 6  collisions: 3\": slot 2, collision 2, "
                   "the 9th number of the file, 3: 2 + 1 + (3 mod 4) = 6"},
        corruption{"MissingLine", &pt1b, workedExample, edit::remove, 7, "",
                   "expected \"\\tStation 4: backing off to slot 1  collisions: 1\", found "
                   "\"\\tStation 5: backing off to slot 2  collisions: 1\": station 4 is due: the "
                   "line found is station 5's, the one due after it; stations are examined in "
                   "increasing number, 0 to 5"},
        corruption{
            "ExtraLine", &pt1b, workedExample, edit::insertBefore, 9,
            "\tStation 6: backing off to slot 2  collisions: 1",
            "expected \"" + hyphens +
                "\", found \"\\tStation 6: backing off to slot 2  "
                "collisions: 1\": the slot's stations are done: a line of hyphens and an empty "
                "line close it"},
        corruption{"SwappedPair", &pt1b, workedExample, edit::swapWithNext, 18, "",
                   "expected \"\\tStation 0: backing off to slot 6  collisions: 2\", found "
                   "\"\\tStation 1: backing off to slot 3  collisions: 2\": station 0 is due: the "
                   "line found is station 1's, the one due after it; stations are examined in "
                   "increasing number, 0 to 5"},
        corruption{"WrongText", &pt1b, workedExample, edit::replace, 13,
                   "\tStation 4 Success! \t\t<==== \tSolution Part1a",
                   "expected \"\\tStation 4 Success! \\t\\t<==== \\tSolution Part1b\", found "
                   "\"\\tStation 4 Success! \\t\\t<==== \\tSolution Part1a\": \"Part1a\" where "
                   "the marker has \"Part1b\": success 1 of 6 takes the ordinary marker "
                   "\"\\t\\t<==== \\tSolution Part1b\""},
        corruption{"CutInsideALine", &pt1b, workedExample, edit::cutInside, 5, "",
                   "expected \"\\tStation 2: backing off to slot 2  collisions: 1\", found "
                   "\"\\tStation 2: backing off \" with no end of line: the trace is cut inside "
                   "it: slot 0, collision 1, the 3rd number of the file, 3: 0 + 1 + (3 mod 2) = 2"},
        corruption{"LineAfterTheEnd", &pt1b, workedExample, edit::append, 61,
                   "Checking time slot: 10",
                   "expected the end of the trace, found \"Checking time slot: 10\": the sixth "
                   "success ended the run"},
        corruption{"SlotBackwards", &pt1b, workedExample, edit::replace, 12,
                   "Checking time slot: 0",
                   "expected \"Checking time slot: 1\", found \"Checking time slot: 0\": the slots "
                   "come one after another"},
        corruption{"SlotBeyond64Bits", &pt1b, workedExample, edit::replace, 12,
                   "Checking time slot: 18446744073709551617",
                   "expected \"Checking time slot: 1\", found \"Checking time slot: "
                   "18446744073709551617\": the slots come one after another"},
        corruption{"ReportOfAnotherSlot", &pt1ab, workedExample, edit::replace, 14,
                   "in slot number 2 which is 102.4 micro seconds\t\t<====\tSolution Part1a and "
                   "Partb ",
                   "expected \"in slot number 1 which is 51.2 micro seconds\\t\\t<====\\tSolution "
                   "Part1a and Partb \", found \"in slot number 2 which is 102.4 micro "
                   "seconds\\t\\t<====\\tSolution Part1a and Partb \": 1 x 51.2 = 51.2, printed "
                   "with at most six significant digits"},
        corruption{"ReportOfAnotherStation", &pt1c, "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n",
                   edit::replace, 6, "Station 1 has successfully transmitted",
                   "expected \"Station 2 has successfully transmitted\", found \"Station 1 has "
                   "successfully transmitted\": " +
                       pt1cReportDue},
        corruption{"DrawOutsideItsRange", &trace6, "5 3 7 0\n", edit::replace, 13,
                   "\tStation 0: backing off to slot 5  collisions: 2",
                   "expected \"\\tStation 0: backing off to slot 2..4  collisions: 2\", found "
                   "\"\\tStation 0: backing off to slot 5  collisions: 2\": slot 1, collision 2, "
                   "the 1st number of the file, 5: 1 + 1 + b, b in 0..(5 mod 3) = 0..2"},
        corruption{"StationLineWithoutItsTab", &pt1b, workedExample, edit::replace, 3,
                   "Station 0: backing off to slot 2  collisions: 1",
                   "expected \"\\tStation 0: backing off to slot 2  collisions: 1\", found "
                   "\"Station 0: backing off to slot 2  collisions: 1\": only the blanks differ: a "
                   "blank or tab is missing where the line due has one, or stands where it has "
                   "none"},
        corruption{"DrawnLineWithoutABlank", &trace6, "5 3 7 0\n", edit::replace, 13,
                   "\tStation 0: backing off to slot 4  collisions:2",
                   "expected \"\\tStation 0: backing off to slot 2..4  collisions: 2\", found "
                   "\"\\tStation 0: backing off to slot 4  collisions:2\": only the blanks "
                   "differ: a blank or tab is missing where the line due has one, or stands where "
                   "it has none"},
        corruption{"SlotWithALeadingZero", &pt1b, workedExample, edit::replace, 12,
                   "Checking time slot: 01",
                   "expected \"Checking time slot: 1\", found \"Checking time slot: 01\": a "
                   "number is written with a leading zero, which the programs never write"},
        corruption{"DrawnSlotWithALeadingZero", &trace6, "5 3 7 0\n", edit::replace, 13,
                   "\tStation 0: backing off to slot 04  collisions: 2",
                   "expected \"\\tStation 0: backing off to slot 2..4  collisions: 2\", found "
                   "\"\\tStation 0: backing off to slot 04  collisions: 2\": a number is written "
                   "with a leading zero, which the programs never write"},
        corruption{"FirstDrawIntoSlotThree", &trace6, "5 3 7 0\n", edit::replace, 4,
                   "\tStation 1: backing off to slot 3  collisions: 1",
                   "expected \"\\tStation 1: backing off to slot 1..2  collisions: 1\", found "
                   "\"\\tStation 1: backing off to slot 3  collisions: 1\": first draw: slot 1 or "
                   "2"}),
    [](const testing::TestParamInfo<corruption>& info) { return info.param.name; });

// --- Student mistakes ---

// A wrong solution's trace: the real trace as the wrong program prints it, at least up to the
// first line where the two part.
using wrongSolution = std::vector<std::string> (*)(const std::vector<std::string>& real);

std::vector<std::string> replaced(const std::vector<std::string>& real, std::size_t line,
                                  const std::string& text) {
  std::vector<std::string> lines = real;
  lines[line - 1] = text;
  return lines;
}

// Used to cut a trace short. A count larger than the trace would add empty lines instead, so it
// must not exceed the length.
std::vector<std::string> firstLines(const std::vector<std::string>& real, std::size_t count) {
  std::vector<std::string> lines = real;
  lines.resize(count);
  return lines;
}

// Every "Station N" of the trace as "Station N+1".
std::vector<std::string> numberedFromOne(const std::vector<std::string>& real) {
  // Works on a copy, and the numbers stay as long as they were, so every line keeps its place and
  // only the station numbers differ.
  std::vector<std::string> lines = real;
  const std::string station = "Station ";
  for (std::string& line : lines) {
    const std::size_t at = line.find(station);
    if (at == std::string::npos) continue;
    // The character right after "Station " is the number. Adding one to the character is enough
    // because stations go from 0 to 5, so no carry into a second digit arises.
    const std::size_t digit = at + station.size();
    line[digit] = static_cast<char>(line[digit] + 1);
  }
  return lines;
}

// Unlike a corruption, a row may change many lines; the line given is the first that is wrong, and
// what follows it is not looked at.
struct studentMistake {
  const char* name;
  const simulator* program;
  std::string numbers;
  // A plain function pointer, so the lambdas in the table cannot capture anything; what they need
  // has to be a constant at namespace scope or come in as the real trace.
  wrongSolution printed;
  std::size_t line;     // the first wrong line
  std::string message;  // standard error after "backoff-explain: trace:LINE: "
  bool cutShort;        // the trace is right as far as it goes: --partial accepts it
};

void PrintTo(const studentMistake& row, std::ostream* out) { *out << row.name; }

class ExplainStudentMistake : public testing::TestWithParam<studentMistake> {};

// Runs each wrong trace in both comparison modes, then once more with --partial, to tell a trace
// that merely stops early from one that holds a wrong line.
TEST_P(ExplainStudentMistake, GetsTheLineAndTheReason) {
  const studentMistake& row = GetParam();
  workshop shop(row.numbers);
  const std::string real = row.program == &trace6 ? handTrace6 : shop.traceOf(*row.program);
  const std::string printed = harness::joinedLines(row.printed(harness::linesOf(real)));
  for (const char* comparison : {"--exact", "--numbers=Lumaro_part1_rn.txt"}) {
    SCOPED_TRACE(comparison);
    harness::runResult run = shop.explain({comparison, row.program->name}, printed);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "backoff-explain: trace:" + std::to_string(row.line) + ": " + row.message + "\n");
    // Taken from the wrong trace itself, since that is what the student handed in; everything
    // before its first wrong line must come back explained.
    std::vector<std::string> before = harness::linesOf(printed);
    before.resize(row.line - 1);
    EXPECT_EQ(withoutNotes(run.out), harness::joinedLines(before));
    harness::runResult partial =
        shop.explain({comparison, "--partial", row.program->name}, printed);
    // --partial forgives a missing end and nothing else, so it turns the status to 0 just for the
    // rows marked as cut short.
    EXPECT_EQ(partial.exitStatus, row.cutShort ? 0 : 1) << partial.err;
  }
}

const std::string pt1bSixthByStation5 = harness::golden("pt1b/sixth-by-station-5.txt");
const std::string pt1cWorkedExample = "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n";
const std::string largeSlotTimes =
    harness::repeated("0", 6 * 16) + "3 19514 19515 49983 99981 99982\n";

// The messages differ by cause: a wrong slot brings the arithmetic with its number, a wrong
// station brings the order of examination, a wrong marker brings the count of successes, and a
// trace that ends too soon brings how far the run had got.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplainStudentMistake,
    testing::Values(
        // r mod 2^(c+1) for r mod 2^c: station 2 reads 3 in slot 0.
        studentMistake{
            "WrongModulus", &pt1b, workedExample,
            [](const std::vector<std::string>& real) {
              return replaced(real, 5, "\tStation 2: backing off to slot 4  collisions: 1");
            },
            5,
            "expected \"\\tStation 2: backing off to slot 2  collisions: 1\", found "
            "\"\\tStation 2: backing off to slot 4  collisions: 1\": slot 0, collision 1, "
            "the 3rd number of the file, 3: 0 + 1 + (3 mod 2) = 2",
            false},
        studentMistake{
            "ForgottenPlusOne", &pt1b, workedExample,
            [](const std::vector<std::string>& real) {
              // Station 0 reads 1, so the right target is 0 + 1 + 1 = 2 and leaving out the + 1
              // gives slot 1.
              return replaced(real, 3, "\tStation 0: backing off to slot 1  collisions: 1");
            },
            3,
            "expected \"\\tStation 0: backing off to slot 2  collisions: 1\", found "
            "\"\\tStation 0: backing off to slot 1  collisions: 1\": slot 0, collision 1, "
            "the 1st number of the file, 1: 0 + 1 + (1 mod 2) = 2",
            false},
        // Stations 5 down to 0, each taking the next number: 1 1 3 3 0 1.
        studentMistake{"StationsInDecreasingOrder", &pt1b, workedExample,
                       [](const std::vector<std::string>& real) {
                         std::vector<std::string> lines = real;
                         // The numbers 1 1 3 3 0 1 in the order of reading, each as 1 + (r mod 2).
                         // The fifth, 0, gives slot 1 and now goes to station 1 instead of station
                         // 4.
                         const int targets[] = {2, 2, 2, 2, 1, 2};
                         for (int i = 0; i < 6; ++i) {
                           lines[2 + i] = "\tStation " + std::to_string(5 - i) +
                                          ": backing off to slot " + std::to_string(targets[i]) +
                                          "  collisions: 1";
                         }
                         return lines;
                       },
                       3,
                       "expected \"\\tStation 0: backing off to slot 2  collisions: 1\", found "
                       "\"\\tStation 5: backing off to slot 2  collisions: 1\": station 0 is due: "
                       "stations are examined in increasing number, 0 to 5",
                       false},
        studentMistake{"StationsNumberedFromOne", &pt1b, workedExample, numberedFromOne, 3,
                       "expected \"\\tStation 0: backing off to slot 2  collisions: 1\", found "
                       "\"\\tStation 1: backing off to slot 2  collisions: 1\": station 0 is due: "
                       "stations are numbered from 0, 0 to 5",
                       false},
        // Station 1 examined before station 0 in slot 2, taking station 0's number.
        studentMistake{"StationOneBeforeStationZero", &pt1b, workedExample,
                       [](const std::vector<std::string>& real) {
                         std::vector<std::string> lines = real;
                         lines[17] = "\tStation 1: backing off to slot 6  collisions: 2";
                         lines[18] = "\tStation 0: backing off to slot 3  collisions: 2";
                         return lines;
                       },
                       18,
                       "expected \"\\tStation 0: backing off to slot 6  collisions: 2\", found "
                       "\"\\tStation 1: backing off to slot 6  collisions: 2\": station 0 is due: "
                       "stations are examined in increasing number, 0 to 5",
                       false},
        studentMistake{"StopsAtTheFifthSuccess", &pt1b, workedExample,
                       [](const std::vector<std::string>& lines) { return firstLines(lines, 55); },
                       56,
                       "expected \"" + hyphens +
                           "\", found the end of the trace: success 5 of 6 in slot 8; the run "
                           "goes on to the sixth",
                       true},
        // Its loop ends at the fifth success, which it marks as the last.
        studentMistake{
            "FinalMarkerOnTheFifthSuccess", &pt1b, pt1bSixthByStation5,
            [](const std::vector<std::string>& real) {
              std::vector<std::string> lines = real;
              lines = firstLines(lines, 55);
              return replaced(lines, 53, "\tStation 4 Success! \t\t<====\tSolution Part1b ");
            },
            53,
            "expected \"\\tStation 4 Success! \\t\\t<==== \\tSolution Part1b\", found "
            "\"\\tStation 4 Success! \\t\\t<====\\tSolution Part1b \": success 5 of 6 "
            "takes \"\\t\\t<==== \\tSolution Part1b\": the final marker is for the sixth",
            false},
        studentMistake{"OrdinaryMarkerOnTheSixthSuccess", &pt1b, workedExample,
                       [](const std::vector<std::string>& real) {
                         // The two markers differ in their blanks and tabs alone: the ordinary one
                         // has a blank before its second tab, the final one has a blank at its
                         // end.
                         return replaced(real, 58,
                                         "\tStation 2 Success! \t\t<==== \tSolution Part1b");
                       },
                       58,
                       "expected \"\\tStation 2 Success! \\t\\t<====\\tSolution Part1b \", found "
                       "\"\\tStation 2 Success! \\t\\t<==== \\tSolution Part1b\": success 6 of 6 "
                       "takes \"\\t\\t<====\\tSolution Part1b \": the ordinary marker is for the "
                       "successes before the sixth",
                       false},
        studentMistake{"ReportedSixthSuccessWithTheOrdinaryMarker", &pt1ab, workedExample,
                       [](const std::vector<std::string>& real) {
                         return replaced(real, 64,
                                         "in slot number 9 which is 460.8 micro seconds\t\t<==== "
                                         "\tSolution Part1b");
                       },
                       64,
                       "expected \"in slot number 9 which is 460.8 micro seconds\\t\\t<====\\t"
                       "Solution Part1b \", found \"in slot number 9 which is 460.8 micro "
                       "seconds\\t\\t<==== \\tSolution Part1b\": success 6 of 6 takes "
                       "\"\\t\\t<====\\tSolution Part1b \": the ordinary marker is for the "
                       "successes before the sixth",
                       false},
        studentMistake{"MissingItsLastLines", &pt1b, workedExample,
                       [](const std::vector<std::string>& lines) { return firstLines(lines, 58); },
                       59,
                       "expected \"" + hyphens +
                           "\", found the end of the trace: success 6 of 6 in slot 9; a line of "
                           "hyphens and an empty line end the run",
                       true},
        studentMistake{"CutInTheMiddleOfASlot", &pt1ab, workedExample,
                       [](const std::vector<std::string>& lines) { return firstLines(lines, 20); },
                       21,
                       "expected \"\\tStation 2: backing off to slot 6  collisions: 2\", found the "
                       "end of the trace: success 1 of 6 in slot 1, now slot 2; the run goes on to "
                       "the second",
                       true},
        // printf("%f").
        studentMistake{
            "TimeWithSixDecimals", &pt1ab, workedExample,
            [](const std::vector<std::string>& real) {
              // The value is the same, 1 x 51.2 = 51.2, so the reason speaks of too many digits
              // and not of a wrong time.
              return replaced(real, 14,
                              "in slot number 1 which is 51.200000 micro seconds\t\t<===="
                              "\tSolution Part1a and Partb ");
            },
            14,
            "expected \"in slot number 1 which is 51.2 micro seconds\\t\\t<====\\tSolution "
            "Part1a and Partb \", found \"in slot number 1 which is 51.200000 micro "
            "seconds\\t\\t<====\\tSolution Part1a and Partb \": 1 x 51.2 = 51.2, printed "
            "with at most six significant digits; 51.200000 is the same time with more "
            "digits",
            false},
        // A slot of 51 microseconds.
        studentMistake{"WrongSlotTime", &pt1ab, workedExample,
                       [](const std::vector<std::string>& real) {
                         return replaced(real, 29,
                                         "in slot number 3 which is 153 micro seconds\t\t<==== "
                                         "\tSolution Part1b");
                       },
                       29,
                       "expected \"in slot number 3 which is 153.6 micro seconds\\t\\t<==== "
                       "\\tSolution Part1b\", found \"in slot number 3 which is 153 micro "
                       "seconds\\t\\t<==== \\tSolution Part1b\": 3 x 51.2 = 153.6, printed with at "
                       "most six significant digits",
                       false},
        studentMistake{
            "TimeAboveAMillionInFixedNotation", &pt1ab, largeSlotTimes,
            [](const std::vector<std::string>& real) {
              // 19532 x 51.2 = 1000038.4, which with six significant digits is printed as
              // 1.00004e+06. Below a million the same format keeps fixed notation, so a smaller
              // slot would not bring this mistake out.
              return replaced(real, 97751,
                              "in slot number 19532 which is 1000038.4 micro "
                              "seconds\t\t<==== \tSolution Part1b");
            },
            97751,
            "expected \"in slot number 19532 which is 1.00004e+06 micro "
            "seconds\\t\\t<==== \\tSolution Part1b\", found \"in slot number 19532 which "
            "is 1000038.4 micro seconds\\t\\t<==== \\tSolution Part1b\": 19532 x 51.2 = "
            "1000038.4, printed with at most six significant digits as 1.00004e+06; "
            "1000038.4 is in fixed notation",
            false},
        // The next packet two slots after a success: the stations never all get through, and
        // the wrong program prints nothing.
        studentMistake{
            "NextPacketTwoSlotsAfterASuccess", &pt1c, pt1cWorkedExample,
            [](const std::vector<std::string>& /*real*/) { return std::vector<std::string>{}; }, 1,
            "expected \"\", found an empty trace: " + pt1cReportDue, false},
        studentMistake{"ReportOfAnotherSlot", &pt1c, pt1cWorkedExample,
                       [](const std::vector<std::string>& real) {
                         std::vector<std::string> lines = real;
                         lines[4] = "Checking time slot: 12";
                         lines[6] = "in slot number 12 which is 614.4 micro seconds";
                         return lines;
                       },
                       5,
                       "expected \"Checking time slot: 9\", found \"Checking time slot: 12\": " +
                           pt1cReportDue,
                       false},
        studentMistake{"ReportWithoutItsTime", &pt1c, pt1cWorkedExample,
                       [](const std::vector<std::string>& lines) { return firstLines(lines, 6); },
                       7,
                       "expected \"in slot number 9 which is 460.8 micro seconds\", found the end "
                       "of the trace: " +
                           pt1cReportDue,
                       true},
        studentMistake{"GeneratorTraceCutShort", &trace6, "5 3 7 0\n",
                       [](const std::vector<std::string>& lines) { return lines; }, 18,
                       "expected \"" + hyphens +
                           "\", found the end of the trace: no success in slots 0 to 1; the run "
                           "goes on to its first success or to the end of slot 9",
                       true},
        studentMistake{"GeneratorStationsNumberedFromOne", &trace6, "5 3 7 0\n", numberedFromOne, 3,
                       "expected \"\\tStation 0: backing off to slot 1..2  collisions: 1\", found "
                       "\"\\tStation 1: backing off to slot 1  collisions: 1\": station 0 is due: "
                       "stations are numbered from 0, 0 to 5",
                       false},
        studentMistake{"GeneratorStationsInDecreasingOrder", &trace6, "5 3 7 0\n",
                       [](const std::vector<std::string>& real) {
                         std::vector<std::string> lines = real;
                         std::swap(lines[12], lines[14]);
                         return lines;
                       },
                       13,
                       "expected \"\\tStation 0: backing off to slot 2..4  collisions: 2\", found "
                       "\"\\tStation 5: backing off to slot 3  collisions: 2\": station 0 is due: "
                       "stations are examined in increasing number, 0 to 5",
                       false}),
    [](const testing::TestParamInfo<studentMistake>& info) { return info.param.name; });

// A line typed with its blanks folded is neither marker's form and is judged as written: the
// worked example's fifth and sixth successes typed by hand are right.
TEST(ExplainStudentMistake, MarkersTypedByHandAreJudgedAsWritten) {
  workshop shop(workedExample);
  std::vector<std::string> lines = harness::linesOf(shop.traceOf(pt1b));
  // Blanks are folded when lines are compared as written, and the two marker forms differ only in
  // blanks. Folded like this a line fits both, so neither may be called the wrong marker.
  lines[36] = "    Station 5 Success!  <==== Solution Part1b";
  lines[57] = "    Station 2 Success!    <==== Solution Part1b";
  // No --exact here: byte for byte, the four blanks in place of the tab would already be a fault.
  harness::runResult run = shop.explain({pt1b.name}, harness::joinedLines(lines));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(withoutNotes(run.out), harness::joinedLines(lines));
}

// --- A second study: reasons that lead a student to the mistake ---

// A trace a student hands in: the real trace of a program, or a hand trace, as a wrong solution
// prints it, checked as the program the student meant. The reason must name the mistake.
struct studentTrace {
  const char* name;
  // The program named to the explainer, not the one that made the trace; the rows about another
  // program's trace rest on the two being different.
  const simulator* checkedAs;
  std::string numbers;
  // Gets the workshop so that a row can run any simulator in it on the row's own numbers. As a
  // function pointer it takes lambdas without captures, or handTrace5 itself.
  std::string (*printed)(const workshop& shop);
  std::size_t line;                // the first wrong line
  std::vector<std::string> words;  // what its reason must contain
  bool exactOnly;                  // the trace is right as written, wrong byte for byte
};

void PrintTo(const studentTrace& row, std::ostream* out) { *out << row.name; }

// The reason of "expected ..., found ...: reason": what follows the line found.
std::string reasonIn(const std::string& message) {
  const std::string foundStart = ", found ";
  // Takes the first occurrence, which ends the quoted line due.
  std::size_t at = message.find(foundStart);
  // Messages that do not compare two lines, such as the one about a byte-order mark, have no such
  // part and are returned whole.
  if (at == std::string::npos) return message;
  at += foundStart.size();
  // The found line is skipped as a unit because it can hold a colon and a blank itself: in found
  // "\tStation 5: backing off ...": station 4 is due, a plain search would stop after the 5. For
  // found the end of the trace there is no quote, and the search starts at once.
  if (at < message.size() && message[at] == '"') {
    for (++at; at < message.size() && message[at] != '"'; ++at) {
      // A backslash takes the next character with it, so an escaped quote inside the line does not
      // end the skipping.
      if (message[at] == '\\') ++at;
    }
  }
  const std::size_t reason = message.find(": ", at);
  // Drops the colon and the blank. An empty result means there was no reason, and any phrase
  // looked for in it then fails.
  return reason == std::string::npos ? std::string() : message.substr(reason + 2);
}

// The trace with line `line` (from 1) replaced by text.
std::string withLine(const std::string& trace, std::size_t line, const std::string& text) {
  // Splitting and joining the whole trace is what lets a row name its line by number, whichever
  // program printed it.
  return harness::joinedLines(replaced(harness::linesOf(trace), line, text));
}

// The trace without `count` lines from line `first` on.
std::string withoutLines(const std::string& trace, std::size_t first, std::size_t count) {
  std::vector<std::string> lines = harness::linesOf(trace);
  // The whole range has to lie inside the trace: erasing past its end is undefined.
  const auto from = lines.begin() + static_cast<std::ptrdiff_t>(first - 1);
  lines.erase(from, from + static_cast<std::ptrdiff_t>(count));
  return harness::joinedLines(lines);
}

// backoff-trace5 by hand with the numbers 1 0 2 2 2 2 2: station 0 wins slot 1 (line 12, its
// closer at lines 13 and 14) and is due again in slot 2 (line 19); station 2 wins slot 4.
const std::string trace5Numbers = "1 0 2 2 2 2 2\n";
std::string handTrace5(const workshop& /*shop*/) { return readGolden("trace5-by-hand.trace"); }

class ExplainStudentTrace : public testing::TestWithParam<studentTrace> {};

// Only the start of the message and its reason are checked. The lines before the fault and the
// output are covered by the tables above.
TEST_P(ExplainStudentTrace, GetsTheLineAndAReasonThatLeadsToTheMistake) {
  const studentTrace& row = GetParam();
  workshop shop(row.numbers);
  const std::string printed = row.printed(shop);
  std::vector<std::string> comparisons = {"--exact"};
  // Rows that are wrong byte for byte alone would pass with the default comparison and end with
  // status 0, so that mode is left out for them.
  if (!row.exactOnly) comparisons.emplace_back("--numbers=Lumaro_part1_rn.txt");
  for (const std::string& comparison : comparisons) {
    SCOPED_TRACE(comparison);
    harness::runResult run = shop.explain({comparison, row.checkedAs->name}, printed);
    EXPECT_EQ(run.exitStatus, 1);
    const std::string lineStart = "backoff-explain: trace:" + std::to_string(row.line) + ": ";
    EXPECT_TRUE(run.err.starts_with(lineStart)) << run.err;
    // The phrases are searched in the reason alone: the quoted lines also name stations and slots,
    // and a match there would prove nothing about the explanation.
    const std::string reason = reasonIn(run.err);
    for (const std::string& words : row.words) {
      EXPECT_NE(reason.find(words), std::string::npos) << "missing: " << words << "\n" << run.err;
    }
  }
}

const std::string sixthByStation0 = harness::golden("pt1b/sixth-by-station-0.txt");

INSTANTIATE_TEST_SUITE_P(
    SecondStudy, ExplainStudentTrace,
    testing::Values(
        // 1. The winner of slot 1 is never sent again: slot 2 goes on with station 1.
        studentTrace{"WinnerOfSlotOneNeverSendsAgain",
                     &trace5,
                     trace5Numbers,
                     [](const workshop& shop) { return withoutLines(handTrace5(shop), 19, 1); },
                     19,
                     {"station 0 is due again in slot 2", "it succeeded in slot 1 (line 12)",
                      "after a success a station goes to slot 2 with 0 collisions"},
                     false},
        // 2. The report without the empty line before its asterisks.
        studentTrace{"ReportWithoutItsFirstEmptyLine",
                     &pt1c,
                     pt1cWorkedExample,
                     [](const workshop& shop) { return withoutLines(shop.traceOf(pt1c), 1, 1); },
                     1,
                     {"an empty line is due first"},
                     false},
        // 3. One closer after a success, where its slot has two.
        studentTrace{"OneCloserAfterASuccess",
                     &trace5,
                     trace5Numbers,
                     [](const workshop& shop) { return withoutLines(handTrace5(shop), 15, 2); },
                     16,
                     {"the slot of a success closes with a second closer",
                      "the first, at lines 13 and 14, follows the success line"},
                     false},
        // 4. Traces of another program, found at their first own line.
        studentTrace{"Pt1abTraceAsPt1b",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) { return shop.traceOf(pt1ab); },
                     13,
                     {"this is pt1ab-solver's success line; pt1b-solver prints a success on one "
                      "line, with its marker"},
                     false},
        studentTrace{"Pt1bTraceAsPt1ab",
                     &pt1ab,
                     workedExample,
                     [](const workshop& shop) { return shop.traceOf(pt1b); },
                     13,
                     {"this is pt1b-solver's success line; pt1ab-solver prints a success on two "
                      "lines"},
                     false},
        studentTrace{"Pt1bTraceAsTrace6",
                     &trace6,
                     workedExample,
                     [](const workshop& shop) { return shop.traceOf(pt1b); },
                     13,
                     {"this is pt1b-solver's success line; backoff-trace6 prints a success on one "
                      "line, without a marker"},
                     false},
        studentTrace{
            "Pt1cReportAsPt1b",
            &pt1b,
            pt1cWorkedExample,
            [](const workshop& shop) { return shop.traceOf(pt1c); },
            1,
            {"this is how pt1c-solver's report begins", "pt1b-solver prints a trace of slots"},
            false},
        studentTrace{
            "Pt1bTraceAsPt1c",
            &pt1c,
            pt1cWorkedExample,
            [](const workshop& shop) { return shop.traceOf(pt1b); },
            1,
            {"this is the first line of a trace of slots", "pt1c-solver prints only its report"},
            false},
        studentTrace{"Trace6AsTrace5",
                     &trace5,
                     "5 3 7 0\n",
                     [](const workshop& /*shop*/) { return handTrace6; },
                     8,
                     {"this is station 5's line", "backoff-trace5 has 5 stations, 0 to 4"},
                     false},
        studentTrace{
            "Trace5AsTrace6",
            &trace6,
            trace5Numbers,
            handTrace5,
            8,
            {"station 5 is due: backoff-trace6 has 6 stations", "closes slot 0 in backoff-trace5"},
            false},
        // 5. Markers: missing, misspelt, the final one for station 0 as the sixth success.
        studentTrace{"SuccessWithoutItsMarker",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) {
                       // The blank after the exclamation mark stays, so the line still reads as a
                       // success and what is reported is the marker, not an unknown line.
                       return withLine(shop.traceOf(pt1b), 13, "\tStation 4 Success! ");
                     },
                     13,
                     {"the marker is missing",
                      "success 1 of 6 takes the ordinary marker \"\\t\\t<==== \\tSolution "
                      "Part1b\""},
                     false},
        studentTrace{"FirstMarkerMisspelt",
                     &pt1ab,
                     workedExample,
                     [](const workshop& shop) {
                       // The programs themselves print "Partb" in this marker. The tidier "Part1b"
                       // is therefore the mistake, and the reason has to show the two spellings
                       // side by side.
                       return withLine(shop.traceOf(pt1ab), 14,
                                       "in slot number 1 which is 51.2 micro seconds\t\t<====\t"
                                       "Solution Part1a and Part1b ");
                     },
                     14,
                     {"\"Part1b\" where the marker has \"Partb\"",
                      "the first success of the run takes the marker"},
                     false},
        studentTrace{"FinalMarkerForStationZeroAsTheSixth",
                     &pt1b,
                     sixthByStation0,
                     [](const workshop& shop) {
                       // In this run station 0 has the sixth success. Its own marker goes before
                       // the final one, so the marker that would suit another station in sixth
                       // place is wrong here.
                       return withLine(shop.traceOf(pt1b), 53,
                                       "\tStation 0 Success! \t\t<====\tSolution Part1b ");
                     },
                     53,
                     {"station 0's success takes its own marker",
                      "also as the sixth success, which ends the run"},
                     false},
        // 6. Another station's number on the due station's arithmetic.
        studentTrace{"LineOfAFinishedStationWithTheDueArithmetic",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) {
                       // Slot 8 with 3 collisions is just what is due for station 0: 6 + 1 + (1
                       // mod 8) = 8. Only the station number is wrong, and the reason adds that
                       // station 4 was done in slot 1.
                       return withLine(shop.traceOf(pt1b), 42,
                                       "\tStation 4: backing off to slot 8  collisions: 3");
                     },
                     42,
                     {"station 0 is due", "station 4 sent its only packet in slot 1 (line 13)"},
                     false},
        studentTrace{"DrawOfAStationWithNoAttemptInTheSlot",
                     &trace6,
                     "5 3 7 0\n",
                     [](const workshop& /*shop*/) {
                       // Station 1 drew slot 2 in slot 0, so it does not send in slot 1. The slot
                       // and the count on the line would be allowed for station 0.
                       return withLine(handTrace6, 13,
                                       "\tStation 1: backing off to slot 4  collisions: 2");
                     },
                     13,
                     {"station 0 is due", "station 1, which has no attempt in slot 1"},
                     false},
        // 7. A station requeued after its success, as pt1c-solver sends a next packet.
        studentTrace{"StationSucceedsTwice",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) {
                       return withLine(shop.traceOf(pt1b), 48,
                                       "\tStation 3 Success! \t\t<==== \tSolution Part1b");
                     },
                     48,
                     {"station 3 sent its only packet in slot 4 (line 32); in pt1b-solver a "
                      "station sends one packet"},
                     false},
        // 8. A loop over the slots that starts at 1.
        studentTrace{"RunStartsAtSlotOne",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) {
                       // Changes the number alone, at the first slot's second line, so the start
                       // of the run is what the reason must name.
                       return withLine(shop.traceOf(pt1b), 2, "Checking time slot: 1");
                     },
                     2,
                     {"the run starts at slot 0"},
                     false},
        // 9. An editor's byte-order mark before the first line.
        studentTrace{"ByteOrderMark",
                     &pt1b,
                     workedExample,
                     [](const workshop& shop) { return "\xEF\xBB\xBF" + shop.traceOf(pt1b); },
                     1,
                     {"the file begins with a UTF-8 byte-order mark, EF BB BF"},
                     true}),
    [](const testing::TestParamInfo<studentTrace>& info) { return info.param.name; });

// As written, a byte-order mark before the first line is not there: the trace is right, with a
// note, and explained as it came; CR LF line ends with it too.
TEST(ExplainStudentTrace, ByteOrderMarkIsReadAsNotThere) {
  workshop shop(workedExample);
  const std::string real = shop.traceOf(pt1b);
  std::string crlf;
  // The lines come without their newline, so this gives the trace as an editor with CR LF line
  // ends would save it.
  for (const std::string& line : harness::linesOf(real)) crlf += line + "\r\n";
  for (const std::string& trace : {real, crlf}) {
    // These three bytes are the UTF-8 form of the byte-order mark. They are part of the input, so
    // the explained trace has to begin with them as well.
    const std::string marked = "\xEF\xBB\xBF" + trace;
    harness::runResult run = shop.explain({pt1b.name}, marked);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err,
              "backoff-explain: trace: the file begins with a UTF-8 byte-order mark, EF BB BF, "
              "read as not there; with --exact it is a difference\n");
    // The notes cut off as the README's sed does, each CR kept.
    std::vector<std::string> lines = harness::linesOf(run.out);
    for (std::string& line : lines) {
      const std::size_t note = line.find("\t# ");
      // With a CR the erased part runs from the note up to it. Without one, find returns npos, the
      // difference is larger than the line, and erase stops at the line's end, so one statement
      // serves both kinds of line.
      if (note != std::string::npos) line.erase(note, line.find('\r', note) - note);
    }
    harness::expectSameBytes(harness::joinedLines(lines), marked);
  }
}

// --- A run that stops at a word of the random-number file ---

struct stoppedRun {
  const char* name;
  const simulator* program;
  // The words that come before the number file's own message, which the test appends.
  std::string note;  // standard error after "backoff-explain: trace: "
};

void PrintTo(const stoppedRun& row, std::ostream* out) { *out << row.name; }

class ExplainRunStoppedByItsNumbers : public testing::TestWithParam<stoppedRun> {};

// What a trace that goes on where its numbers stop the run is told after its line number.
const std::string numbersAdvice =
    ": the random-number file is at fault, not the trace. Give the numbers the trace was made "
    "with: whole numbers separated by blanks or newlines, without commas (--numbers FILE names "
    "the file)\n";

// The program stops at the word x; its trace is right as far as it goes, and a line after it
// is not.
TEST_P(ExplainRunStoppedByItsNumbers, IsRightAsFarAsItGoes) {
  const stoppedRun& row = GetParam();
  // Two good words and then one that is no number: stations 0 and 1 get their draws, and the run
  // has to stop when station 2 needs the third.
  workshop shop("1 1 x\n");
  const harness::runResult program = harness::runIn(shop.directory, row.program->path);
  // Fatal checks, since everything below is built on the simulator stopping in just this way.
  ASSERT_EQ(program.exitStatus, 1);
  const std::string wordMessage = "Lumaro_part1_rn.txt:1: word 3 \"x\" is not a decimal integer";
  ASSERT_EQ(program.err, std::string(row.program->name) + ": " + wordMessage + "\n");
  // Stopping at a bad word is the run's own end for these numbers, so the status is 0 even without
  // --partial, in either comparison.
  for (const char* option : {"--exact", "--numbers=Lumaro_part1_rn.txt", "--partial"}) {
    SCOPED_TRACE(option);
    harness::runResult run = shop.explain({option, row.program->name}, program.out);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(withoutNotes(run.out), program.out);
    EXPECT_EQ(run.err,
              "backoff-explain: trace: " + row.note + wordMessage +
                  (program.out.empty() ? "" : "; every line up to there follows the rules") + "\n");
  }
  const std::string lineAfter = "\tStation 2: backing off to slot 2  collisions: 1\n";
  // The trace goes on where the numbers stop the run: the numbers are at fault.
  harness::runResult more = shop.explain({row.program->name}, program.out + lineAfter);
  EXPECT_EQ(more.exitStatus, 2);
  EXPECT_EQ(more.err, "backoff-explain: " + wordMessage +
                          "; the run stops there, and the trace goes on after line " +
                          std::to_string(harness::linesOf(program.out).size()) + numbersAdvice);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ExplainRunStoppedByItsNumbers,
    testing::Values(
        stoppedRun{"pt1b", &pt1b, "the trace stops after line 4, where the run stops: "},
        stoppedRun{"pt1ab", &pt1ab, "the trace stops after line 4, where the run stops: "},
        stoppedRun{"pt1c", &pt1c,
                   "the trace is empty, and the run stops before it prints a line: "}),
    [](const testing::TestParamInfo<stoppedRun>& info) { return info.param.name; });

// --- Lines as a person writes them ---

// The worked example as typed by hand: blanks for tabs, a blank more here and there, trailing
// blanks, CR LF line ends.
std::string typedByHand(const std::string& trace) {
  std::string typed;
  for (const std::string& line : harness::linesOf(trace)) {
    std::string spaced;
    // A tab is always turned into four blanks, whatever its column; the explainer is to see one
    // run of blanks either way.
    for (char c : line) spaced += c == '\t' ? std::string("    ") : std::string(1, c);
    const std::size_t colon = spaced.find(": ");
    // Goes in after the first colon that has a blank behind it: "Station 0: backing" becomes
    // "Station 0:  backing". The blank is added to an existing run, since one put where there was
    // none would be a real difference.
    if (colon != std::string::npos) spaced.insert(colon + 1, " ");
    // Two blanks and a CR at the end of each line, so the lines of hyphens and the empty lines get
    // trailing blanks too.
    typed += spaced + "  \r\n";
  }
  return typed;
}

TEST(ExplainAsWritten, RunsOfBlanksTrailingBlanksAndCarriageReturnsAreIgnored) {
  workshop shop(workedExample);
  const std::string typed = typedByHand(shop.traceOf(pt1b));
  harness::runResult run = shop.explain({pt1b.name}, typed);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each line as it came, the note before its CR.
  const std::vector<std::string> lines = harness::linesOf(run.out);
  // Guards the index below, which would otherwise read outside the vector if the explainer printed
  // nothing.
  ASSERT_GT(lines.size(), 3u);
  // The note stands after the line's own trailing blanks and before the CR, so the output still
  // has CR LF ends and cutting the note leaves the line as typed.
  EXPECT_EQ(lines[2],
            "    Station 0:  backing off to slot 2  collisions: 1  \t# slot 0, collision 1, "
            "the 1st number of the file, 1: 0 + 1 + (1 mod 2) = 2\r");

  harness::runResult exact = shop.explain({"--exact", pt1b.name}, typed);
  EXPECT_EQ(exact.exitStatus, 1);
  EXPECT_TRUE(exact.err.starts_with("backoff-explain: trace:1: expected \"-----")) << exact.err;
}

// Under --exact a line that a person would write the same way is told so, since the note's
// arithmetic agrees with it.
struct exactOnlyDifference {
  const simulator* program;
  std::string numbers;
  std::size_t line;  // the edited line, counted from 1
  std::string text;  // its new text
  // Already in the form the message shows, with \t for a tab. The row's text holds real tabs
  // instead and is turned into that form by traceCheck::quoted.
  std::string lineDue;
};

TEST(ExplainExact, SaysWhenOnlyTheBlanksDiffer) {
  const exactOnlyDifference rows[] = {
      {&pt1b, workedExample, 1, hyphens + "\r", hyphens},
      {&pt1b, workedExample, 19, "\tStation 1: backing off to slot 3  collisions: 2 ",
       "\\tStation 1: backing off to slot 3  collisions: 2"},
      {&trace6, "5 3 7 0\n", 13, "\tStation 0: backing off to slot  4\tcollisions: 2",
       "\\tStation 0: backing off to slot 2..4  collisions: 2"}};
  for (const exactOnlyDifference& row : rows) {
    SCOPED_TRACE(row.text);
    workshop shop(row.numbers);
    const std::string trace = row.program == &trace6 ? handTrace6 : shop.traceOf(*row.program);
    // Reuses the corruption edit; its name and message are left empty because corrupted does not
    // read them.
    const std::string edited =
        corrupted(trace, {"", row.program, row.numbers, edit::replace, row.line, row.text, ""});
    harness::runResult exact = shop.explain({"--exact", row.program->name}, edited);
    EXPECT_EQ(exact.exitStatus, 1);
    EXPECT_EQ(exact.err, "backoff-explain: trace:" + std::to_string(row.line) + ": expected \"" +
                             row.lineDue + "\", found " + traceCheck::quoted(row.text) +
                             ": only runs of blanks and tabs, trailing blanks or a CR differ, and "
                             "lines are compared byte for byte\n");
    // --partial is needed for the backoff-trace6 row, whose hand-written text stops before the
    // run's end. Status 0 confirms that nothing but blanks was wrong.
    EXPECT_EQ(shop.explain({"--partial", row.program->name}, edited).exitStatus, 0);
  }
}

// The recipe the README and the man page give for cutting the notes off gives back the trace
// byte for byte, also one saved with CR LF line ends, whose CR follows the note.
TEST(ExplainNotesCutOff, BySedGivesTheTraceBack) {
  const std::string recipe = "sed 's/\\t# [^\\r]*//'";
  std::ifstream readme(std::string(EXPLAIN_GOLDEN_DIR) + "/../../../README.md");
  std::ostringstream readmeText;
  readmeText << readme.rdbuf();
  // Ties the test to the documentation: changing the recipe in one place alone makes this fail.
  EXPECT_NE(readmeText.str().find("`" + recipe + "`"), std::string::npos);

  workshop shop(workedExample);
  const std::string real = shop.traceOf(pt1ab);
  std::string crlf;
  for (const std::string& line : harness::linesOf(real)) crlf += line + "\r\n";
  // The third trace has trailing blanks and CR LF ends, so the note stands between them and both
  // have to survive.
  const std::pair<const simulator*, std::string> traces[] = {
      {&pt1ab, real}, {&pt1ab, crlf}, {&pt1b, typedByHand(shop.traceOf(pt1b))}};
  for (const auto& [program, trace] : traces) {
    shop.directory.write("explained-trace", trace);
    // The path is put in single quotes so that blanks in it do not split it into several words.
    std::string command = "'" + explainer + "' ";
    command += program->name;
    command += " explained-trace | " + recipe;
    harness::runResult run = harness::runIn(shop.directory, "/bin/sh", {"-c", command});
    // A pipeline's status is that of its last command, here sed. Whether the explainer did its
    // work shows in the bytes compared next.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    harness::expectSameBytes(run.out, trace);
  }
}

// A trace typed in an editor may end without its last newline: as written its last line is
// whole; byte for byte the trace is cut inside it.
TEST(ExplainAsWritten, LastLineWithoutItsNewline) {
  workshop shop("3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n");
  std::string trace = shop.traceOf(pt1c);
  // Takes off just the final newline, so the seventh and last line of the report is whole but not
  // ended.
  trace.pop_back();
  harness::runResult run = shop.explain({pt1c.name}, trace);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  // The explainer ends the last line with a newline of its own, so the output is one byte longer
  // than the trace.
  EXPECT_EQ(withoutNotes(run.out), trace + "\n");

  harness::runResult exact = shop.explain({"--exact", pt1c.name}, trace);
  EXPECT_EQ(exact.exitStatus, 1);
  // The same text is quoted as due and as found; only the words about the end of the line tell
  // them apart.
  EXPECT_EQ(exact.err,
            "backoff-explain: trace:7: expected \"in slot number 9 which is 460.8 micro seconds\", "
            "found \"in slot number 9 which is 460.8 micro seconds\" with no end of line: the "
            "trace is cut inside it: slot 9 x 51.2 microseconds\n");
}

TEST(ExplainAsWritten, HyphenLinesMustStayWhole) {
  workshop shop(workedExample);
  std::vector<std::string> lines = harness::linesOf(shop.traceOf(pt1b));
  lines[8] = std::string(49, '-');
  harness::runResult run = shop.explain({pt1b.name}, harness::joinedLines(lines));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.err.starts_with("backoff-explain: trace:9: expected \"-----")) << run.err;
}

// --- Bad input ---

struct badInput {
  const char* name;
  const simulator* program;
  std::string numbers;  // nullptr-like: empty means no file
  std::string trace;
  int exitStatus;
  std::string err;
};

void PrintTo(const badInput& row, std::ostream* out) { *out << row.name; }

class ExplainBadInput : public testing::TestWithParam<badInput> {};

// Runs without a workshop because some rows need a directory that holds no number file, and
// because no simulator is needed to make these traces.
TEST_P(ExplainBadInput, GetsOneMessage) {
  const badInput& row = GetParam();
  harness::scratchDirectory directory;
  // An empty text means that the file is not written at all, so such a row tests a file that is
  // not there, not an empty one.
  if (!row.numbers.empty()) directory.write(harness::randomNumberFile, row.numbers);
  directory.write("trace", row.trace);
  harness::runResult run = harness::runIn(directory, explainer, {row.program->name, "trace"});
  EXPECT_EQ(run.exitStatus, row.exitStatus);
  EXPECT_EQ(run.err, row.err);
  // Status 0 occurs here just for the empty trace of a run that prints nothing, so there is
  // nothing to explain. The output of failing rows is left unchecked.
  if (row.exitStatus == 0) {
    EXPECT_EQ(run.out, "");
  }
}

const std::string firstLineDue =
    "backoff-explain: trace:1: expected \"" + std::string(50, '-') + "\", found ";

// Status 2 stands for input that cannot be judged and 1 for a trace judged wrong. The binary row
// gives its length, 9, because the text holds a zero byte that would end a plain literal; its
// first escape is a literal of its own because the E after it would be read as another hex digit.
// With the single number 0 pt1c-solver reports nothing, so an empty trace is right there and wrong
// where a report is due.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplainBadInput,
    testing::Values(
        badInput{"BinaryFile", &pt1b, workedExample,
                 std::string("\x7f"
                             "ELF\0\1\2\n\xff",
                             9),
                 2,
                 "backoff-explain: trace is not a text file: it begins with the bytes of a "
                 "compiled program (not the trace or table it prints)\n"},
        badInput{"EmptyTrace", &pt1b, workedExample, "", 2,
                 "backoff-explain: trace:1: an empty file, not a trace of pt1b-solver\n"},
        badInput{"EmptyTraceOfASilentRun", &pt1c, "0\n", "", 0,
                 "backoff-explain: Lumaro_part1_rn.txt: out of numbers after word 1; using 0 for "
                 "every later draw\n"},
        badInput{"EmptyTraceOfARunThatReports", &pt1c, "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n", "", 1,
                 "backoff-explain: trace:1: expected \"\", found an empty trace: " + pt1cReportDue +
                     "\n"},
        badInput{"LineOfAMegabyte", &pt1b, workedExample, std::string(1 << 20, '-') + "\n", 1,
                 firstLineDue + "a line longer than 4096 bytes, which no trace holds: every slot "
                                "begins with a line of hyphens\n"},
        badInput{"MissingNumbersFile", &pt1b, "", std::string(50, '-') + "\n", 2,
                 "backoff-explain: cannot open Lumaro_part1_rn.txt: No such file or directory\n"},
        badInput{
            "BadWordInTheNumbers", &pt1b, "1 1 x",
            std::string(50, '-') + "\nChecking time slot: 0\n"
                                   "\tStation 0: backing off to slot 2  collisions: 1\n"
                                   "\tStation 1: backing off to slot 2  collisions: 1\n"
                                   "\tStation 2: backing off to slot 2  collisions: 1\n",
            2,
            "backoff-explain: Lumaro_part1_rn.txt:1: word 3 \"x\" is not a decimal integer; the "
            "run stops there, and the trace goes on after line 4" +
                numbersAdvice}),
    [](const testing::TestParamInfo<badInput>& info) { return info.param.name; });

TEST(ExplainBadTrace, TraceOfAnotherProgram) {
  workshop shop(workedExample);
  harness::runResult run = shop.explain({pt1b.name}, shop.traceOf(pt1ab));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(
      run.err,
      "backoff-explain: trace:13: expected \"\\tStation 4 Success! \\t\\t<==== \\tSolution "
      "Part1b\", found \"Station 4 has successfully transmitted\": this is pt1ab-solver's success "
      "line; pt1b-solver prints a success on one line, with its marker: station 4 alone in slot "
      "1: success 1 of 6\n");
}

TEST(ExplainBadTrace, MissingTraceFile) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, workedExample);
  // The numbers are there, so the trace is the only file that can be at fault.
  harness::runResult run = harness::runIn(directory, explainer, {pt1b.name, "nowhere"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "backoff-explain: cannot open nowhere: No such file or directory\n");
}

// --- A trace that stops early ---

TEST(ExplainStoppedTrace, IsExplainedUpToItsLastLineAndSaysSo) {
  workshop shop(workedExample);
  std::vector<std::string> lines = harness::linesOf(shop.traceOf(pt1b));
  lines.resize(25);
  harness::runResult run =
      shop.explain({"--exact", "--partial", pt1b.name}, harness::joinedLines(lines));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(withoutNotes(run.out), harness::joinedLines(lines));
  EXPECT_EQ(run.err,
            "backoff-explain: trace: the trace stops after line 25, before the end of the run; "
            "every line up to there follows the rules\n");
}

// backoff-trace6 on a numbers file that holds no number (empty, or blanks only) prints its
// first slot, which needs none, and stops: its trace is right as far as it goes, with the
// file's message as a note, as for a word that is not a number.
TEST(ExplainStoppedTrace, NumbersFileWithoutANumberEndsTheRunAsTheProgramDoes) {
  for (const std::string numbers : {"", " \n\t\n"}) {
    workshop shop(numbers);
    // The draws of the first slot are the program's own: a run may also end in it, with a
    // success, before it needs a number. Runs are taken until one stops on the file.
    harness::runResult program{};
    // A run ends without needing a number when exactly one station draws slot 1. With even draws
    // that is 6 of the 64 outcomes, so fifty such runs in a row are not to be expected. The result
    // starts out empty, which lets the loop begin.
    for (int run = 0; run < 50 && program.err.empty(); ++run) {
      program = harness::runWithNumbers(trace6.path, numbers);
    }
    // Fatal, because without a run that stopped on the file there is nothing to compare. It also
    // fixes the message that the note below repeats.
    ASSERT_EQ(program.err, "backoff-trace6: Lumaro_part1_rn.txt: holds no numbers\n");
    const std::string& trace = program.out;
    const std::size_t lines = harness::linesOf(trace).size();
    // No --partial: for this file the run ends where its first number is needed, so the trace is
    // complete as far as the program goes.
    const harness::runResult run = shop.explain({"--exact", trace6.name}, trace);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(withoutNotes(run.out), trace);
    EXPECT_EQ(run.err, "backoff-explain: trace: the trace stops after line " +
                           std::to_string(lines) +
                           ", where the run stops: Lumaro_part1_rn.txt: holds no numbers; every "
                           "line up to there follows the rules\n");
  }
}

// The endless trace through a pipe, explained as it comes and cut by head: every line that
// arrives is explained, and what arrives is a valid beginning of the trace.
TEST(ExplainStoppedTrace, EndlessTraceThroughPipes) {
  harness::scratchDirectory directory;
  const traceRuns::numberFile file = traceRuns::sampleFiles()[1];
  directory.write(harness::randomNumberFile, traceRuns::fileText(file.numbers));
  // When head has its lines it exits, which closes the pipe and stops the two programs before it
  // in turn. The status checked is head's, as it comes last in the pipeline.
  harness::runResult run = harness::runIn(
      directory, "/bin/sh",
      {"-c", "'" + trace5.path + "' | '" + explainer + "' backoff-trace5 | head -n 20000"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // An exact count shows that the explainer passes lines on while the trace is still coming;
  // waiting for the trace's end would never print anything.
  EXPECT_EQ(harness::linesOf(run.out).size(), 20000u);
  // The lines are judged by the test's own checker from the same numbers, not by the explainer.
  // They may stop at any line, since head does not cut at a slot's end.
  traceCheck::checkResult check =
      traceCheck::checkTrace(withoutNotes(run.out), file.numbers, traceCheck::backoffTrace5,
                             traceCheck::traceEnd::atAnyLine);
  EXPECT_EQ(check.fault, "");
}

// --- Marking many traces: --brief ---

// Runs backoff-explain --brief on the traces of the directory, named in this order.
harness::runResult mark(const harness::scratchDirectory& directory,
                        const std::vector<std::string>& options,
                        const std::vector<std::string>& traces) {
  // The options have to end with the program's name, because everything after it is taken as a
  // trace.
  std::vector<std::string> arguments = {"--brief"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), traces.begin(), traces.end());
  return harness::runIn(directory, explainer, arguments);
}

// The README's slip: station 0's second backoff without its + 1.
const std::string slipLine = "\tStation 0: backing off to slot 5  collisions: 2";
// Begins with the colon after the trace's name, so the test puts the name in front. The sum in it,
// 2 + 1 + (3 mod 4) = 6, shows that leaving out the + 1 gives the 5 found.
const std::string slipMessage =
    ":18: expected \"\\tStation 0: backing off to slot 6  collisions: 2\", found \"\\tStation 0: "
    "backing off to slot 5  collisions: 2\": slot 2, collision 2, the 7th number of the file, 3: "
    "2 + 1 + (3 mod 4) = 6";

// A class's traces, right and wrong: one line each, in the order given, nothing on standard
// error. The checks that end the process without --brief (a file that cannot be opened or
// read) end only their own trace's, and every trace replays the numbers from the first: the
// same right trace is right before and after the others.
TEST(ExplainBrief, MarksEachTraceWithOneLine) {
  workshop shop(workedExample);
  const std::string right = shop.traceOf(pt1b);
  const harness::scratchDirectory& directory = shop.directory;
  directory.write("right", right);
  directory.write("slip", harness::joinedLines(replaced(harness::linesOf(right), 18, slipLine)));
  directory.write("cut", harness::joinedLines(firstLines(harness::linesOf(right), 25)));
  directory.write("empty", "");
  directory.write("long", std::string(1 << 20, '-') + "\n");
  // The length, 16, is given because the bytes include zeros, at which a plain literal would end.
  directory.write("photo", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // A newline in a file name would break the rule of one line for each trace; the output shows
  // such a name in shell quoting instead.
  directory.write("a\nb", right);
  std::filesystem::create_directory(directory.path / "folder");
  const harness::runResult run = mark(
      directory, {"pt1b-solver"},
      {"right", "slip", "missing", "cut", "folder", "empty", "long", "photo", "a\nb", "right"});
  // The worst result sets the status: the traces that cannot be read or are no text give 2, which
  // outweighs the 1 of a wrong trace and the 0 of a right one.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(
      run.out,
      "right: OK\n"
      "slip" +
          slipMessage +
          "\n"
          "missing: cannot open missing: No such file or directory\n"
          "cut:26: expected \"Checking time slot: 3\", found the end of the trace: success 1 of 6 "
          "in "
          "slot 1, now slot 2; the run goes on to the second\n"
          "folder: cannot read folder: Is a directory\n"
          "empty:1: an empty file, not a trace of pt1b-solver\n"
          "long:1: expected \"--------------------------------------------------\", found a line "
          "longer than 4096 bytes, which no trace holds: every slot begins with a line of hyphens\n"
          "photo is not a text file: it begins with the bytes of a PNG image\n"
          "'a'$'\\n''b': OK\n"
          "right: OK\n");
}

// The options hold for every trace; standard input is one of them, named as messages name it.
TEST(ExplainBrief, AllRightIsExitStatusZero) {
  harness::scratchDirectory directory;
  directory.write("numbers", workedExample);
  directory.write(harness::randomNumberFile, workedExample);
  const std::string right = harness::runIn(directory, pt1ab.path).out;
  directory.write("right", right);
  directory.write("cut", harness::joinedLines(firstLines(harness::linesOf(right), 25)));
  // The default number file is removed first, so a result of OK proves that --numbers was used.
  // The trace right reaches the explainer twice, once under its name and once through standard
  // input as "-".
  const harness::runResult run = harness::runIn(
      directory, "/bin/sh",
      {"-c", "rm Lumaro_part1_rn.txt && '" + explainer +
                 "' --brief --numbers numbers --partial --exact pt1ab-solver cut - right < right"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(run.out, "cut: OK\nstandard input: OK\nright: OK\n");
}

// A file of numbers that runs out: its warning, and the note of a trace that stops early, do
// not make a trace wrong and are not the line of a wrong one.
TEST(ExplainBrief, ExhaustedNumbersAreNoMessage) {
  // Fourteen numbers, used up by station 4 in slot 2. From then on the last one, 13, is used
  // again: station 5 goes from slot 2 to 2 + 1 + (13 mod 4) = 4, and from slot 4 to 4 + 1 + (13
  // mod 8) = 10.
  workshop shop("0 6 13 10 2 9 4 8 3 4 9 8 11 13\n");
  const std::string right = shop.traceOf(pt1b);
  shop.directory.write("right", right);
  shop.directory.write(
      "late", harness::joinedLines(replaced(harness::linesOf(right), 36,
                                            "\tStation 5: backing off to slot 11  collisions: 3")));
  // Stops right after a draw with a reused number, so the warning and the note of the early stop
  // both apply, and neither may appear.
  shop.directory.write("cut", harness::joinedLines(firstLines(harness::linesOf(right), 36)));
  const harness::runResult run =
      mark(shop.directory, {"--partial", "pt1b-solver"}, {"right", "late", "cut"});
  // From the one wrong trace; the numbers running out and the cut add nothing to the status under
  // --partial.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(
      run.out,
      "right: OK\n"
      "late:36: expected \"\\tStation 5: backing off to slot 10  collisions: 3\", found "
      "\"\\tStation 5: backing off to slot 11  collisions: 3\": slot 4, collision 3, the 14th "
      "number of the file, 13 (reused): 4 + 1 + (13 mod 8) = 10\n"
      "cut: OK\n");
}

// A random-number file that cannot be opened, or not read again from its start for each trace
// (a FIFO, which opening would wait for), ends the marking before its first line.
TEST(ExplainBrief, NumbersThatCannotBeReplayedEndTheRun) {
  workshop shop(workedExample);
  shop.directory.write("right", shop.traceOf(pt1b));
  // Fatal, since without the FIFO the next run would report a file that does not exist.
  ASSERT_EQ(::mkfifo((shop.directory.path / "fifo").c_str(), 0600), 0);
  // Nothing ever writes to the FIFO, so an explainer that opened it for reading in the ordinary
  // way would wait for ever and hang the test.
  const harness::runResult fifo =
      mark(shop.directory, {"--numbers", "fifo", "pt1b-solver"}, {"right"});
  EXPECT_EQ(fifo.exitStatus, 2);
  EXPECT_EQ(fifo.out, "");
  EXPECT_EQ(fifo.err,
            "backoff-explain: fifo: not a regular file, which --brief reads from its start for "
            "each trace\n");
  const harness::runResult missing =
      mark(shop.directory, {"--numbers", "nowhere", "pt1b-solver"}, {"right"});
  EXPECT_EQ(missing.exitStatus, 2);
  // Empty output shows that the number file is settled before any trace is marked; otherwise each
  // trace would repeat the same trouble.
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "backoff-explain: cannot open nowhere: No such file or directory\n");
}

// The README's loop that marks a class, run as it stands on the traces of three students with
// variants of their own, gives the lines the README shows.
TEST(ExplainBrief, ReadmeLoopMarksAClass) {
  std::ifstream readme(std::string(EXPLAIN_GOLDEN_DIR) + "/../../../README.md");
  std::string command;
  std::string shown;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    // A line that starts with # is taken as a heading, and the section lasts until the next one.
    // The match is exact, so renaming the heading leaves the command empty and the test stops at
    // the check below.
    if (line.starts_with("#")) inSection = line == "### Marking a class";
    if (!inSection || !line.starts_with("    ")) continue;
    const std::string text = line.substr(4);
    // In the README's indented blocks, lines with the shell prompts $ and > are typed by the
    // reader, and the other lines are what the shell prints. Dropping the prompts gives a script
    // that can be run as it is.
    if (text.starts_with("$ ") || text.starts_with("> ")) {
      command += text.substr(2) + "\n";
    } else {
      shown += text + "\n";
    }
  }
  // Without this an empty script would print nothing and compare equal to an equally empty
  // expected text.
  ASSERT_NE(command, "");
  harness::scratchDirectory directory;
  for (const char* folder : {"class-a", "class-a/001", "class-a/002", "traces"}) {
    std::filesystem::create_directory(directory.path / folder);
  }
  // Alice's variant and the worked example differ, so marking a trace with the wrong student's
  // numbers would show up as a fault.
  const std::string otherNumbers = "0 1 1 1 1 1  0 1 2 3 3  0 1";
  directory.write("class-a/001/Lumaro_part1_rn.txt", otherNumbers);
  directory.write("class-a/002/Lumaro_part1_rn.txt", workedExample);
  // Each trace is made in the top directory with its student's numbers copied there first; this
  // file is overwritten before Bob's trace is made.
  directory.write(harness::randomNumberFile, otherNumbers);
  directory.write("traces/alice.txt", harness::runIn(directory, pt1b.path).out);
  directory.write(harness::randomNumberFile, workedExample);
  directory.write("traces/bob.txt", harness::joinedLines(replaced(
                                        harness::linesOf(harness::runIn(directory, pt1b.path).out),
                                        18, "\tStation 0: backing off to slot 5  collisions: 2")));
  // Carol is in the list but has no trace file, which brings out the line for a trace that is not
  // there.
  directory.write("class.txt", "alice 001\nbob 002\ncarol 002\n");
  const std::string binaries = std::filesystem::path(explainer).parent_path().string();
  // The README calls backoff-explain by name, so the directory of the tested program goes to the
  // front of PATH, before any installed copy.
  const harness::runResult run =
      harness::runIn(directory, "/bin/sh", {"-c", "PATH='" + binaries + "':$PATH\n" + command});
  // The loop keeps the worst status of its traces and prints it: a missing one, trouble.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(run.out, shown);
}

// --- The command line ---

struct usageCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;  // the first line on standard error, after "backoff-explain: "
};

void PrintTo(const usageCase& row, std::ostream* out) { *out << row.name; }

class ExplainUsageError : public testing::TestWithParam<usageCase> {};

// The directory is empty, so a usage error has to be found before any file is opened; otherwise
// the message would be about a file.
TEST_P(ExplainUsageError, ExitsWithStatusTwo) {
  harness::scratchDirectory directory;
  harness::runResult run = harness::runIn(directory, explainer, GetParam().arguments);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  // The whole text is compared, so a new option in the usage lines has to be added here and in the
  // page's usage test further down.
  EXPECT_EQ(run.err,
            "backoff-explain: " + GetParam().message +
                "\nUsage: backoff-explain [--numbers FILE] [--exact] [--partial] [--label NAME]\n"
                "                       [--html [--slots FIRST-LAST]] PROGRAM [TRACE]\n"
                "  or:  backoff-explain --brief [OPTION]... PROGRAM TRACE...\n"
                "Try 'backoff-explain --help' for more information.\n");
}

// The arguments are passed directly, without a shell, so an operand arrives as written. Options
// may also follow the program's name, as the rows with --numbers and --show at the end show.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplainUsageError,
    testing::Values(
        usageCase{"NoProgram", {}, "missing PROGRAM"},
        usageCase{"UnknownProgram",
                  {"rtt-table"},
                  "unknown program 'rtt-table'; one of pt1b-solver, pt1ab-solver, "
                  "pt1c-solver, backoff-trace5, backoff-trace6"},
        usageCase{"ExtraOperand", {"pt1b-solver", "a", "b"}, "extra operand 'b'"},
        usageCase{"UnknownOption", {"--fast", "pt1b-solver"}, "unrecognized option '--fast'"},
        usageCase{"NumbersWithoutFile",
                  {"pt1b-solver", "--numbers"},
                  "option '--numbers' requires an argument"},
        usageCase{"UnknownShowLevel",
                  {"--show", "hint", "pt1b-solver"},
                  "--show: 'hint' is not full, hints or verdict"},
        usageCase{
            "ShowWithoutLevel", {"pt1b-solver", "--show"}, "option '--show' requires an argument"},
        usageCase{"BriefWithoutTrace", {"--brief", "pt1b-solver"}, "missing TRACE to mark"},
        usageCase{"LabelOfManyTraces",
                  {"--brief", "--label", "a", "pt1b-solver", "t"},
                  "--label names one trace; --brief marks many files"},
        usageCase{"BriefWithoutProgram", {"--brief"}, "missing PROGRAM"}),
    [](const testing::TestParamInfo<usageCase>& info) { return info.param.name; });

TEST(ExplainCommandLine, HelpAndVersion) {
  harness::scratchDirectory directory;
  harness::runResult help = harness::runIn(directory, explainer, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // Only the beginning of the help is fixed; the list of options after it may change without
  // touching this test.
  EXPECT_TRUE(help.out.starts_with(
      "Usage: backoff-explain [--numbers FILE] [--exact] [--partial] [--label NAME]\n"
      "                       [--html [--slots FIRST-LAST]] PROGRAM [TRACE]\n"));
  harness::runResult version = harness::runIn(directory, explainer, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // LUMARO_VERSION has to be a string literal, since it is joined to its neighbours when the test
  // is compiled.
  EXPECT_EQ(version.out, "backoff-explain (lumaro-traces) " LUMARO_VERSION "\n");
}

// --numbers names the file, - names standard input.
// With standard input closed, the random-number file must not be read in its place.
TEST(ExplainCommandLine, ClosedStandardInput) {
  workshop shop(workedExample);
  // The shell's <&- closes descriptor 0 before the explainer starts. On POSIX systems the next
  // file opened gets the lowest free descriptor, so the number file could land on 0 and be taken
  // for the trace.
  harness::runResult run =
      harness::runIn(shop.directory, "/bin/sh", {"-c", explainer + " pt1b-solver - <&-"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "backoff-explain: cannot read standard input: Bad file descriptor\n");
}

TEST(ExplainCommandLine, NumbersFileAndStandardInput) {
  harness::scratchDirectory directory;
  directory.write("numbers", workedExample);
  directory.write(harness::randomNumberFile, workedExample);
  const std::string trace = harness::runIn(directory, pt1b.path).out;
  directory.write("trace", trace);
  // The default number file served to make the trace and is removed before the explainer runs, so
  // the numbers can only come from the file named by --numbers.
  harness::runResult run = harness::runIn(directory, "/bin/sh",
                                          {"-c", "rm Lumaro_part1_rn.txt && '" + explainer +
                                                     "' --numbers numbers pt1b-solver - < trace"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(withoutNotes(run.out), trace);
}

// --label names the trace read from standard input in the messages and the page's title, shown
// as a file's name is; the check is the same.
TEST(ExplainCommandLine, LabelNamesTheTrace) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, workedExample);
  std::string trace = harness::runIn(directory, pt1b.path).out;
  trace.replace(trace.find("collisions: 2"), 13, "collisions: 3");
  directory.write("trace", trace);
  // Blanks test the quoting, and the angle brackets test that the page escapes the name: the title
  // shows &lt;1&gt;.
  const std::string label = "my trace <1>.txt";
  const auto explainWith = [&](const std::string& options) {
    return harness::runIn(directory, "/bin/sh",
                          {"-c", "'" + explainer + "' " + options + " pt1b-solver - < trace"});
  };
  const harness::runResult unlabelled = explainWith("");
  const harness::runResult labelled = explainWith("--label '" + label + "'");
  EXPECT_EQ(labelled.exitStatus, 1);
  // The explained lines do not depend on the name; it appears in the messages and on the page.
  EXPECT_EQ(labelled.out, unlabelled.out);
  // "backoff-explain: " has 17 characters, so the search starts at the trace's name and finds the
  // colon after it. From there on the message must be the same whatever the trace is called.
  const std::string wrongLine = unlabelled.err.substr(unlabelled.err.find(':', 17));
  EXPECT_EQ(labelled.err, "backoff-explain: my trace <1>.txt" + wrongLine);
  const harness::runResult page = explainWith("--html --label '" + label + "'");
  EXPECT_NE(page.out.find("<title>backoff-explain: a trace of pt1b-solver, my trace &lt;1&gt;.txt"),
            std::string::npos);
}

}  // namespace

// --html: the same check, shown as a page. The page's stepping is tested in a browser
// (tests/browser); here, what the command line gives: the exit status, standard error, and a
// page of the window's slots.
namespace {

// Both results come from one trace and one number file, so a test can demand that the page judges
// just as the text does.
struct pageRun {
  harness::runResult text;  // without --html
  harness::runResult page;  // with --html and the extra arguments
};

pageRun explainBothWays(const std::string& trace, const std::vector<std::string>& pageOptions) {
  harness::scratchDirectory directory;
  directory.write("Lumaro_part1_rn.txt", workedExample);
  directory.write("trace.txt", trace);
  // The page's part starts empty and is filled below, once its arguments are put together.
  pageRun run{harness::runIn(directory, explainer, {"pt1b-solver", "trace.txt"}), {}};
  std::vector<std::string> arguments{"--html"};
  arguments.insert(arguments.end(), pageOptions.begin(), pageOptions.end());
  // The program and the trace come after the page options, since options have to stand before
  // their operands' meaning is fixed by position.
  arguments.insert(arguments.end(), {"pt1b-solver", "trace.txt"});
  run.page = harness::runIn(directory, explainer, arguments);
  return run;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Goes on one character after each match, so overlapping matches would be counted too; the parts
  // searched for here cannot overlap themselves.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::string workedExampleTrace() {
  // No workshop is needed, as the harness runs a program on given numbers by itself. The run's
  // status is not looked at: a failed run would show in the tests that use the trace.
  harness::runResult run = harness::runWithNumbers(pt1b.path, workedExample);
  return run.out;
}

}  // namespace

TEST(ExplainPage, RightTraceGivesEverySlotAndTheChart) {
  const pageRun run = explainBothWays(workedExampleTrace(), {});
  EXPECT_EQ(run.page.exitStatus, 0);
  EXPECT_EQ(run.page.err, run.text.err);
  EXPECT_TRUE(run.page.out.starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(run.page.out.ends_with("</html>\n"));
  // The worked example runs through slots 0 to 9, and each slot is one step.
  EXPECT_EQ(countOf(run.page.out, "<section class=\"step\""), 10U);
  // One block of slots: the pictures of its row labels and of its slots.
  EXPECT_EQ(countOf(run.page.out, "<svg "), 2U);
  EXPECT_EQ(countOf(run.page.out, "class=\"line fault\""), 0U);
  EXPECT_NE(run.page.out.find("<body data-step=\"0\" data-step-name=\"slot\""), std::string::npos);
  // Every note of the text explanation is on the page, as it is printed.
  for (const std::string& line : harness::linesOf(run.text.out)) {
    // The same mark that withoutNotes cuts at. Adding 3 steps over the tab, the number sign and
    // the blank, and the search puts them back in front.
    const std::size_t note = line.find("\t# ");
    if (note == std::string::npos) continue;
    EXPECT_NE(run.page.out.find("\t# " + line.substr(note + 3)), std::string::npos) << line;
  }
  // Nothing the page names is fetched: no link, no source, no reference to another file.
  for (const char* fetching : {"<link", " src=", " href=", "@import", "@font-face"}) {
    // A page with any of these would depend on other files or on a network and could not be handed
    // on as a single file.
    EXPECT_EQ(run.page.out.find(fetching), std::string::npos) << fetching;
  }
  // Its policy allows no style attribute, and it has none.
  EXPECT_NE(run.page.out.find("<meta http-equiv=\"Content-Security-Policy\""), std::string::npos);
  EXPECT_EQ(run.page.out.find(" style=\""), std::string::npos);
  // The same input gives the same bytes.
  EXPECT_EQ(explainBothWays(workedExampleTrace(), {}).page.out, run.page.out);
}

TEST(ExplainPage, WrongTraceOpensAtItsFaultWithTheSameMessage) {
  std::string trace = workedExampleTrace();
  const std::string right = "backing off to slot 6  collisions: 2";
  trace.replace(trace.find(right), right.size(), "backing off to slot 5  collisions: 2");
  const pageRun run = explainBothWays(trace, {});
  EXPECT_EQ(run.page.exitStatus, 1);
  // Writing a page changes neither the message nor the status, so scripts can use either form.
  EXPECT_EQ(run.page.err, run.text.err);
  // The step shown, every slot's in print, and the fault's on the first page of print.
  EXPECT_EQ(countOf(run.page.out, "class=\"line fault\""), 3U);
  EXPECT_NE(run.page.out.find("data-step=\"2\" data-step-name=\"slot\" data-mark=\"data-slot\" "
                              "data-fault=\"2\""),
            std::string::npos);
  EXPECT_NE(run.page.out.find("Line 18 is wrong, in slot 2"), std::string::npos);
  EXPECT_NE(run.page.out.find("wrong: due &quot;\\tStation 0: backing off to slot 6"),
            std::string::npos);
  // What holds only on screen is marked so; the trace goes on, so the key's "?" is where the
  // check stops, not where the trace does.
  EXPECT_NE(run.page.out.find("<span class=\"on-screen\"> The page opens there"),
            std::string::npos);
  EXPECT_NE(run.page.out.find("the check stops at the wrong line, within this slot"),
            std::string::npos);
  // Two kinds of stop have to stay apart on the page: a check that ends at a wrong line, as here,
  // and a trace that itself ends early.
  EXPECT_EQ(run.page.out.find("cut: the trace stops within this slot"), std::string::npos);
  // So say the chart's own titles of the slot's "?" cells.
  EXPECT_NE(run.page.out.find("Slot 2: the check stops at a wrong line within this slot"),
            std::string::npos);
  EXPECT_EQ(run.page.out.find("the trace stops"), std::string::npos);
}

TEST(ExplainPage, WindowShowsItsSlotsAndChecksThoseBefore) {
  // Slots 3 to 5 hold the successes of stations 1, 3 and 5. The lines of slots 0 to 2 are still
  // checked, though they are not drawn.
  const pageRun run = explainBothWays(workedExampleTrace(), {"--slots", "3-5"});
  EXPECT_EQ(run.page.exitStatus, 0);
  EXPECT_EQ(run.page.err, "");
  EXPECT_EQ(countOf(run.page.out, "<section class=\"step\""), 3U);
  EXPECT_NE(run.page.out.find("id=\"slot-3\""), std::string::npos);
  EXPECT_NE(run.page.out.find("id=\"slot-5\""), std::string::npos);
  EXPECT_NE(run.page.out.find("Who sent in which slot: slots 3 to 5"), std::string::npos);

  // A fault before the window is found and shown at the window's first slot.
  std::string trace = workedExampleTrace();
  const std::string right = "backing off to slot 6  collisions: 2";
  trace.replace(trace.find(right), right.size(), "backing off to slot 5  collisions: 2");
  // The fault is in slot 2, which this window leaves out.
  const pageRun wrong = explainBothWays(trace, {"--slots", "4-5"});
  EXPECT_EQ(wrong.page.exitStatus, 1);
  EXPECT_EQ(wrong.page.err, wrong.text.err);
  // The fault is marked at slot 4, the window's first, because slot 2 has no place on the page.
  EXPECT_NE(wrong.page.out.find("data-fault=\"4\""), std::string::npos);
}

// A long window's chart is drawn in blocks of 16 slots, each with its row labels; the mark of a
// slot of the second block lies in it, below the first. Each slot is summed up in words, and the
// page says how to print fewer slots.
TEST(ExplainPage, LongWindowIsDrawnInBlocksWithTheirLabels) {
  harness::scratchDirectory directory;
  directory.write("Lumaro_part1_rn.txt", "0\n");
  // With 0 for every draw all stations move on by exactly one slot each time, so all six collide
  // in every slot and the trace is as long as the run allows.
  directory.write("trace.txt", harness::runWithNumbers(pt1b.path, "0\n").out);
  const harness::runResult page = harness::runIn(
      directory, explainer, {"--html", "--slots", "0-39", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(page.exitStatus, 0) << page.err;
  // Forty slots in blocks of 16 make blocks of 16, 16 and 8. Each has one picture for its labels
  // and one for its slots, hence 3 x 2 = 6.
  EXPECT_EQ(countOf(page.out, "<svg "), 6U);
  EXPECT_EQ(countOf(page.out, "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"labels\""), 3U);
  EXPECT_EQ(countOf(page.out, ">station 0</text>"), 3U);
  EXPECT_NE(page.out.find("Who sent in which slot: slots 0 to 39"), std::string::npos);
  // Returns the rest of the opening tag from the slot's id up to its closing bracket, so that the
  // attributes checked belong to this slot. An id that is not there gives an empty string.
  const auto markOf = [&](int slot) {
    const std::string start = "id=\"slot-" + std::to_string(slot) + "\"";
    const std::size_t at = page.out.find(start);
    return at == std::string::npos ? std::string()
                                   : page.out.substr(at, page.out.find('>', at) - at);
  };
  EXPECT_NE(markOf(0).find("data-x=\"120\" data-y=\"6\""), std::string::npos) << markOf(0);
  // Slot 16 is the first of the second block, so it has the same x as slot 0, and only its y tells
  // the blocks apart.
  EXPECT_NE(markOf(16).find("data-x=\"120\" data-y=\""), std::string::npos) << markOf(16);
  EXPECT_EQ(markOf(16).find("data-y=\"6\""), std::string::npos) << markOf(16);
  EXPECT_NE(markOf(0).find("data-summary=\"stations 0, 1, 2, 3, 4 and 5 send and collide\""),
            std::string::npos)
      << markOf(0);
  EXPECT_NE(page.out.find("aria-valuetext=\"slot 0 of 0 to 39\""), std::string::npos);
  EXPECT_NE(page.out.find("<code>backoff-explain --html --slots 20-40 PROGRAM TRACE</code>"),
            std::string::npos);
}

TEST(ExplainPage, LongTraceNeedsAWindow) {
  harness::scratchDirectory directory;
  directory.write("Lumaro_part1_rn.txt", "0\n");
  directory.write("trace.txt", harness::runWithNumbers(pt1b.path, "0\n").out);
  // Without a window the whole run would be drawn, far more than the limit of 1000 slots. The
  // output has to stay empty, so that no unfinished page is left behind.
  harness::runResult whole =
      harness::runIn(directory, explainer, {"--html", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(whole.exitStatus, 2);
  EXPECT_EQ(whole.out, "");
  EXPECT_EQ(whole.err,
            "backoff-explain: Lumaro_part1_rn.txt: out of numbers after word 1; using 0 for every "
            "later draw\nbackoff-explain: trace.txt: more than 1000 slots to draw; choose a window "
            "with --slots FIRST-LAST\n");
  // 99000 to 99999 are 1000 slots, just as many as may be drawn, and they lie at the far end of
  // the trace, so the checking of everything before them is exercised as well.
  harness::runResult window = harness::runIn(
      directory, explainer, {"--html", "--slots", "99000-99999", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(window.exitStatus, 0) << window.err;
  EXPECT_EQ(countOf(window.out, "<section class=\"step\""), 1000U);
  // 10 x 2^20 = 10485760 bytes: the largest window has to stay a page that a browser can open.
  EXPECT_LE(window.out.size(), 10U << 20U);
}

TEST(ExplainPage, UsageErrors) {
  harness::scratchDirectory directory;
  const std::string usage =
      "\nUsage: backoff-explain [--numbers FILE] [--exact] [--partial] [--label NAME]\n"
      "                       [--html [--slots FIRST-LAST]] PROGRAM [TRACE]\n"
      "  or:  backoff-explain --brief [OPTION]... PROGRAM TRACE...\n"
      "Try 'backoff-explain --help' for more information.\n";
  for (const auto& [arguments, message] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--slots", "0-5", "pt1b-solver"}, "--slots needs --html"},
           {{"--html", "pt1c-solver"},
            "--html shows a trace of slots; pt1c-solver prints only its report"},
           {{"--html", "--brief", "pt1b-solver", "trace.txt"},
            "--html writes one page; --brief marks many files"},
           {{"--html", "--slots", "5-2", "pt1b-solver"}, ""}}) {
    // No number file and no trace exist in the directory, so these combinations have to be refused
    // from the arguments alone.
    harness::runResult run = harness::runIn(directory, explainer, arguments);
    EXPECT_EQ(run.exitStatus, 2) << arguments.back();
    EXPECT_EQ(run.out, "");
    if (!message.empty()) {
      EXPECT_EQ(run.err, std::string("backoff-explain: ").append(message).append(usage));
    }
  }
}

// The page of docs/, which the README links: it must be what backoff-explain writes now.
TEST(ExplainPage, ExampleOfTheDocsIsFresh) {
  SCOPED_TRACE("tools/make-pictures writes the page of docs/ again");
  harness::scratchDirectory directory;
  directory.write("Lumaro_part1_rn.txt", workedExample);
  std::ifstream in(std::string(EXPLAIN_GOLDEN_DIR) + "/../../golden/pt1b/worked-example.out",
                   std::ios::binary);
  std::ostringstream trace;
  trace << in.rdbuf();
  // The trace keeps the name it had when the docs page was written: the page's title contains it,
  // so another name would change the bytes.
  directory.write("worked-example.out", trace.str());
  harness::runResult run =
      harness::runIn(directory, explainer, {"--html", "pt1b-solver", "worked-example.out"});
  EXPECT_EQ(run.exitStatus, 0);
  // The path climbs from the golden directory to docs/. Any change to the page's layout or wording
  // fails here until that file is written again.
  harness::expectSameBytes(run.out, readGolden("../../../docs/worked-example.html"));
}
