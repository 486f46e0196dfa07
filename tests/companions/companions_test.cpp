// What the three companion programs share, run on the real programs: a file name that holds a
// control character is quoted in every message and heading, a plain one is shown as it is; an
// ambiguous abbreviation of an option names its candidates; a closed standard input is never
// stood in for by a file; memory that runs out is reported, not an abort.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "command_line.h"
#include "failure.h"
#include "run_program.h"

namespace contention {
const char* const programName = "companions_test";
}

namespace {

const std::string rttPlot = RTT_PLOT;
const std::string rttExplain = RTT_EXPLAIN;
const std::string backoffChart = BACKOFF_CHART;
const std::string backoffExplain = BACKOFF_EXPLAIN;
const std::string pt1bSolver = PT1B_SOLVER;
const std::string backoffTrace5 = BACKOFF_TRACE5;

// A command line of the shell, run in directory.
harness::runResult shell(const harness::scratchDirectory& directory, const std::string& command) {
  return harness::runIn(directory, "/bin/sh", {"-c", command});
}

// The numbers of pt1b-solver's trace in the README.
constexpr const char* readmeNumbers = "1 1 3 3 0 1 3 0 3 1 2 1 2";

// A directory with the random-number file and trace.txt, the trace pt1b-solver prints of it.
void writePt1bTrace(const harness::scratchDirectory& directory) {
  directory.write(harness::randomNumberFile, readmeNumbers);
  const harness::runResult trace = harness::runIn(directory, pt1bSolver);
  ASSERT_EQ(trace.exitStatus, 0) << trace.err;
  directory.write("trace.txt", trace.out);
}

struct quoting {
  const char* name;
  std::string fileName;
  std::string shown;
};

// The quoted form, case by case; and each quoted name is the shell's own quoting of the name,
// so that pasting it into a command line names the file.
TEST(CommandLine, QuotedNameIsTheShellsQuoting) {
  const std::vector<quoting> cases = {
      {"Plain", "P3A.txt", "P3A.txt"},
      {"PlainWithShellCharacters", "it's a $x \\ *.txt", "it's a $x \\ *.txt"},
      {"PlainUtf8", "caf\xC3\xA9 \xE2\x80\xA6.txt", "caf\xC3\xA9 \xE2\x80\xA6.txt"},
      {"NewlineInside", "a\nb", "'a'$'\\n''b'"},
      {"EscapeSequence", "x\x1B[31my", "'x'$'\\033''[31my'"},
      {"LeadingAndTrailing", "\tname\r", "$'\\t''name'$'\\r'"},
      {"RunOfControls", "a\a\b\v\f\001b", "'a'$'\\a\\b\\v\\f\\001''b'"},
      {"Delete", "n\x7F", "'n'$'\\177'"},
      {"QuoteInQuotedName", "it's\n", "'it'\\''s'$'\\n'"},
      {"NotUtf8", "P3C\xFF.txt", "'P3C'$'\\377''.txt'"},
      {"CutUtf8", "caf\xC3", "'caf'$'\\303'"},
      {"OverlongUtf8", "\xC0\xAF", "$'\\300\\257'"},
      {"C1ControlCharacter", "a\302\2331m", "'a'$'\\302\\233''1m'"},
  };
  for (const quoting& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(commandLine::quotedName(each.fileName), each.shown);
    if (each.shown == each.fileName) continue;
    harness::scratchDirectory directory;
    const harness::runResult echoed =
        harness::runIn(directory, "/bin/bash", {"-c", "printf %s " + each.shown});
    EXPECT_EQ(echoed.out, each.fileName);
  }
}

// One run of a companion on a file of an awkward name, and the start of what it must say.
struct namedFileRun {
  const char* name;
  std::string program;
  std::vector<std::string> arguments;
  std::string fileName;  // written into the directory unless content is empty
  std::string content;
  bool onStandardOutput;  // what is checked: standard output, else standard error
  std::string expectedStart;
  bool wholeMessage;  // the message is exactly expectedStart
};

void checkNamedFileRun(const namedFileRun& run) {
  SCOPED_TRACE(run.name);
  harness::scratchDirectory directory;
  writePt1bTrace(directory);
  if (!run.content.empty()) directory.write(run.fileName, run.content);
  const harness::runResult result = harness::runIn(directory, run.program, run.arguments);
  const std::string& checked = run.onStandardOutput ? result.out : result.err;
  if (run.wholeMessage) {
    EXPECT_EQ(checked, run.expectedStart);
  } else {
    EXPECT_TRUE(checked.starts_with(run.expectedStart)) << checked;
  }
  if (!run.onStandardOutput) {
    // One message, one line: a newline of the name splits nothing.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

// A file name with a control character is quoted wherever a companion shows it: in "cannot
// open", in "FILE:LINE:", in a message about the whole file, for the random-number file of
// backoff-explain, and in the headings of rtt-plot's text plot.
TEST(Companions, ControlCharactersInFileNamesAreQuoted) {
  const std::string table = harness::golden("rtt/P3A.txt");
  const std::vector<namedFileRun> runs = {
      {"RttPlotCannotOpen",
       rttPlot,
       {"a\nb"},
       "a\nb",
       "",
       false,
       "rtt-plot: cannot open 'a'$'\\n''b': No such file or directory\n",
       true},
      {"RttPlotAtLine",
       rttPlot,
       {"T\x1B[31m"},
       "T\x1B[31m",
       "x\n",
       false,
       "rtt-plot: 'T'$'\\033''[31m':1: expected the header row of a time-out table\n",
       true},
      {"RttPlotHeading",
       rttPlot,
       {"P\tA"},
       "P\tA",
       table,
       true,
       "'P'$'\\t''A': gain 0.125, initial deviation 0.5000\n",
       false},
      {"BackoffChartCannotOpen",
       backoffChart,
       {"\x01x"},
       "\x01x",
       "",
       false,
       "backoff-chart: cannot open $'\\001''x': No such file or directory\n",
       true},
      {"BackoffChartAtLine",
       backoffChart,
       {"c\nd"},
       "c\nd",
       "x\n",
       false,
       "backoff-chart: 'c'$'\\n''d':1: ",
       false},
      {"BackoffChartWholeFile",
       backoffChart,
       {"e\rf"},
       "e\rf",
       "--------------------------------------------------\n",
       false,
       "backoff-chart: 'e'$'\\r''f':",
       false},
      {"BackoffChartCutTrace",
       backoffChart,
       {"g\nh"},
       "g\nh",
       "--------------------------------------------------\nChecking time slot: 0\n",
       false,
       "backoff-chart: 'g'$'\\n''h':2: the trace stops after this line, within slot 0",
       false},
      {"RttExplainAtLine",
       rttExplain,
       {"--gain", "0.125", "--deviation", "0.5", "u\x1b[0m"},
       "u\x1b[0m",
       "x\n",
       false,
       "rtt-explain: 'u'$'\\033''[0m':2: ",
       false},
      {"BackoffExplainAtLine",
       backoffExplain,
       {"pt1b-solver", "g\nh"},
       "g\nh",
       "x\n",
       false,
       "backoff-explain: 'g'$'\\n''h':1: ",
       false},
      {"BackoffExplainCutTrace",
       backoffExplain,
       {"--partial", "pt1b-solver", "s\tt"},
       "s\tt",
       "--------------------------------------------------\n",
       false,
       "backoff-explain: 's'$'\\t''t': ",
       false},
      {"NumbersCannotOpen",
       backoffExplain,
       {"--numbers", "n\n1", "pt1b-solver", "trace.txt"},
       "n\n1",
       "",
       false,
       "backoff-explain: cannot open 'n'$'\\n''1': No such file or directory\n",
       true},
      {"NumbersAtLine",
       backoffExplain,
       {"--numbers", "n\x7F", "pt1b-solver", "trace.txt"},
       "n\x7F",
       "x\n",
       false,
       "backoff-explain: 'n'$'\\177':1: word 1 \"x\" is not a decimal integer; the run stops "
       "there, and the trace goes on after line 2: ",
       false},
  };
  for (const namedFileRun& run : runs) checkNamedFileRun(run);
}

// A name without such bytes is shown byte for byte as it is, blanks, quotes and all.
TEST(Companions, PlainNamesStayAsTheyAre) {
  const std::string table = harness::golden("rtt/P3A.txt");
  const std::string name = "it's caf\xC3\xA9 $x \\ *.txt";
  const std::vector<namedFileRun> runs = {
      {"RttPlotCannotOpen",
       rttPlot,
       {name},
       name,
       "",
       false,
       "rtt-plot: cannot open " + name + ": No such file or directory\n",
       true},
      {"RttPlotHeading",
       rttPlot,
       {name},
       name,
       table,
       true,
       name + ": gain 0.125, initial deviation 0.5000\n",
       false},
      {"BackoffChartAtLine",
       backoffChart,
       {name},
       name,
       "x\n",
       false,
       "backoff-chart: " + name + ":1: ",
       false},
      {"NumbersAtLine",
       backoffExplain,
       {"--numbers", name, "pt1b-solver", "trace.txt"},
       name,
       "x\n",
       false,
       "backoff-explain: " + name +
           ":1: word 1 \"x\" is not a decimal integer; the run stops there, and the trace goes "
           "on after line 2: ",
       false},
  };
  for (const namedFileRun& run : runs) checkNamedFileRun(run);
}

// getopt_long's own report of an abbreviation that more than one long option begins with,
// with or without an attached argument; one that a single option begins with is taken.
TEST(Companions, AmbiguousAbbreviationNamesThePossibilities) {
  const std::string usage =
      "Usage: backoff-chart [--svg] [--slots FIRST-LAST] [TRACE]\n"
      "Try 'backoff-chart --help' for more information.\n";
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--s", "0-3"}, {"--s=0-3"}}) {
    harness::scratchDirectory directory;
    const harness::runResult run = harness::runIn(directory, backoffChart, arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "backoff-chart: option '--s' is ambiguous; possibilities: '--svg' '--slots'\n" + usage);
  }
  harness::scratchDirectory directory;
  writePt1bTrace(directory);
  const harness::runResult unambiguous =
      harness::runIn(directory, backoffChart, {"--sl", "0-3", "--sv", "trace.txt"});
  EXPECT_EQ(unambiguous.exitStatus, 0) << unambiguous.err;
  EXPECT_EQ(harness::runIn(directory, backoffChart, {"--x"}).err,
            "backoff-chart: unrecognized option '--x'\n" + usage);
}

// With standard input closed, the first file a program opens takes descriptor 0; "-" must
// not read that file as standard input, whichever companion and wherever "-" stands.
// An argument that is no option or operand the program takes is quoted in its usage error as a
// file name is: plainly between quotes, or in the shell's quotes when it holds a control
// character, so that the message stays one line.
TEST(Companions, RejectedArgumentsAreQuoted) {
  struct rejected {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string message;  // the first line of standard error
  };
  const std::vector<rejected> cases = {
      {"UnknownProgram",
       backoffExplain,
       {"pt1b\nsolver"},
       "backoff-explain: unknown program 'pt1b'$'\\n''solver'; one of pt1b-solver, "
       "pt1ab-solver, pt1c-solver, backoff-trace5, backoff-trace6"},
      {"PlainUnknownProgram",
       backoffExplain,
       {"pt1d-solver"},
       "backoff-explain: unknown program 'pt1d-solver'; one of pt1b-solver, pt1ab-solver, "
       "pt1c-solver, backoff-trace5, backoff-trace6"},
      {"ExtraOperandOfExplain",
       backoffExplain,
       {"pt1b-solver", "a", "b\x1b[2J"},
       "backoff-explain: extra operand 'b'$'\\033''[2J'"},
      {"ExtraOperandOfChart", backoffChart, {"a", "\tb"}, "backoff-chart: extra operand $'\\t''b'"},
      {"SlotWindow",
       backoffChart,
       {"--slots", "1\n-2"},
       "backoff-chart: invalid slot window '1'$'\\n''-2': "},
      {"UnrecognizedOption",
       backoffChart,
       {"--x\ny"},
       "backoff-chart: unrecognized option '--x'$'\\n''y'"},
  };
  for (const rejected& each : cases) {
    SCOPED_TRACE(each.name);
    harness::scratchDirectory directory;
    const harness::runResult run = harness::runIn(directory, each.program, each.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(run.err.starts_with(each.message)) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.find("\nUsage: ")) << run.err;
  }
}

TEST(Companions, ClosedStandardInputIsNotAFile) {
  struct closedInputRun {
    const char* name;
    std::string command;
    const char* program;
  };
  const std::vector<closedInputRun> runs = {
      {"RttPlotAfterATable", rttPlot + " P3A.txt - <&-", "rtt-plot"},
      {"RttPlotBeforeATable", rttPlot + " - P3A.txt <&-", "rtt-plot"},
      {"BackoffChart", backoffChart + " <&-", "backoff-chart"},
      {"BackoffExplainAfterTheNumbers", backoffExplain + " pt1b-solver <&-", "backoff-explain"},
      {"RttExplain", rttExplain + " --gain 0.125 --deviation 0.5 <&-", "rtt-explain"},
  };
  for (const closedInputRun& each : runs) {
    SCOPED_TRACE(each.name);
    harness::scratchDirectory directory;
    writePt1bTrace(directory);
    directory.write("P3A.txt", harness::golden("rtt/P3A.txt"));
    const harness::runResult run = shell(directory, each.command);
    // The checkers' trouble is 2, as diff's; the others fail with 1.
    EXPECT_EQ(run.exitStatus, std::string(each.program).ends_with("-explain") ? 2 : 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              std::string(each.program) + ": cannot read standard input: Bad file descriptor\n");
  }
}

// The smallest limit on address space, in KiB, under which the program starts and prints its
// version: the room its code and libraries take, which differs from machine to machine.
int startingLimit(const harness::scratchDirectory& directory, const std::string& program) {
  constexpr int step = 128;
  for (int limit = 1024; limit <= 1 << 20; limit += step) {
    const harness::runResult run =
        shell(directory, "ulimit -v " + std::to_string(limit) + "; exec " + program + " --version");
    if (run.exitStatus == 0 && !run.out.empty()) return limit;
  }
  ADD_FAILURE() << program << " does not start under any limit up to 1 GiB";
  return 0;
}

// The run of a command with the address space limited to limit KiB.
harness::runResult runLimited(const harness::scratchDirectory& directory, int limit,
                              const std::string& command) {
  return shell(directory, "ulimit -v " + std::to_string(limit) + "; exec " + command);
}

// A table of rtt-table's form with the most rows rtt-plot takes.
std::string longestTable() {
  std::string table = harness::golden("rtt/P3A.txt");
  table.erase(table.find("\n1\t") + 1);
  for (int iteration = 1; iteration <= 999; ++iteration) {
    table += std::to_string(iteration) + "\t1.0000\t3.6250\t0.8125\t-3.0000\t6.8750\n";
  }
  return table;
}

// Memory that runs out ends the run with "program: out of memory" and status 1, not with
// std::bad_alloc and an abort. The limit leaves each program room to start but not for what
// it is asked: rtt-plot to hold 200 tables of 999 rows, backoff-chart to draw 1000 slots.
TEST(Companions, OutOfMemoryIsReported) {
#ifdef LUMARO_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
  harness::scratchDirectory directory;
  directory.write("longest.txt", longestTable());
  std::string tables;
  for (int i = 0; i < 200; ++i) tables += " longest.txt";
  const harness::runResult plot =
      runLimited(directory, startingLimit(directory, rttPlot) + 4096, rttPlot + tables);
  EXPECT_EQ(plot.exitStatus, 1);
  EXPECT_EQ(plot.termSignal, 0);
  EXPECT_EQ(plot.out, "");
  EXPECT_EQ(plot.err, "rtt-plot: out of memory\n");

  directory.write(harness::randomNumberFile, readmeNumbers);
  ASSERT_EQ(shell(directory, backoffTrace5 + " | head -n 20000 > trace5.txt").exitStatus, 0);
  const harness::runResult chart =
      runLimited(directory, startingLimit(directory, backoffChart) + 512,
                 backoffChart + " --svg --slots 0-999 trace5.txt");
  EXPECT_EQ(chart.exitStatus, 1);
  EXPECT_EQ(chart.termSignal, 0);
  EXPECT_EQ(chart.out, "");
  EXPECT_EQ(chart.err, "backoff-chart: out of memory\n");
}

}  // namespace
