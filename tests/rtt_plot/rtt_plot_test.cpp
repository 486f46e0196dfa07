// Tests of rtt-plot: the plots of the three tables compared byte for byte, every point of the
// picture checked against the table's printed values, and the files it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expected_trace.h"
#include "run_program.h"
#include "svg_check.h"

namespace {

const std::string program = RTT_PLOT;
const std::string plotDirectory = PLOT_TEST_DIR;
const std::vector<std::string> tableNames = {"P3A.txt", "P3B.txt", "P3C.txt"};

std::string sourceFile(const std::string& name) {
  std::ifstream in(plotDirectory + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in) ADD_FAILURE() << "cannot read " << name;
  return content.str();
}

// A directory holding the three golden tables, as rtt-table leaves them.
void writeGoldenTables(const harness::scratchDirectory& directory) {
  for (const std::string& name : tableNames) directory.write(name, harness::golden("rtt/" + name));
}

struct goldenPlot {
  const char* name;
  std::vector<std::string> arguments;
  const char* expected;  // relative to tests/rtt_plot
};

class GoldenPlot : public testing::TestWithParam<goldenPlot> {};

// The text plot and the SVG picture of the three tables, read by default or named. The SVG is
// the picture of docs/, which the README shows: it must be what rtt-plot draws now.
TEST_P(GoldenPlot, MatchesByteForByte) {
  harness::scratchDirectory directory;
  writeGoldenTables(directory);
  const harness::runResult run = harness::runIn(directory, program, GetParam().arguments);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  SCOPED_TRACE("tools/make-pictures draws the pictures of docs/ again");
  harness::expectSameBytes(run.out, sourceFile(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Plot, GoldenPlot,
                         testing::Values(goldenPlot{"Text", {}, "golden/tables.plot"},
                                         goldenPlot{"TextNamed",
                                                    {"P3A.txt", "P3B.txt", "P3C.txt"},
                                                    "golden/tables.plot"},
                                         goldenPlot{"Svg", {"--svg"}, "../../docs/rtt-tables.svg"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What rtt-table writes now is what rtt-plot reads: the plot of its own tables is the same.
TEST(Plot, ReadsWhatRttTableWrites) {
  harness::scratchDirectory directory;
  ASSERT_EQ(harness::runIn(directory, RTT_TABLE).exitStatus, 0);
  for (const char* option : {"--svg", "--"}) {
    const harness::runResult run = harness::runIn(directory, program, {option});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    harness::scratchDirectory goldenDirectory;
    writeGoldenTables(goldenDirectory);
    EXPECT_EQ(run.out, harness::runIn(goldenDirectory, program, {option}).out) << option;
  }
}

// The words of a table row, split at tabs and blanks.
std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Every printed EstimatedRTT, Deviation and Timeout of every table is one point with the
// table's own digits, and the picture is valid.
TEST(Plot, PointsCarryTheTablesValues) {
  harness::scratchDirectory directory;
  writeGoldenTables(directory);
  const harness::runResult run = harness::runIn(directory, program, {"--svg"});
  ASSERT_EQ(run.exitStatus, 0);
  std::vector<svgCheck::elementAttributes> expected;
  for (const std::string& name : tableNames) {
    std::istringstream table(harness::golden("rtt/" + name));
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
      const std::vector<std::string> words = wordsOf(line);
      ASSERT_EQ(words.size(), 6U) << line;
      const std::vector<std::pair<std::string, std::string>> series = {
          {"timeout", words[5]}, {"estimated", words[2]}, {"deviation", words[3]}};
      for (const auto& [seriesName, value] : series) {
        if (value == "-") continue;
        expected.push_back({{"class", "point"},
                            {"data-file", name},
                            {"data-iteration", words[0]},
                            {"data-series", seriesName},
                            {"data-value", value}});
      }
    }
  }
  std::vector<svgCheck::elementAttributes> points = svgCheck::elementsOfClass(run.out, "point");
  auto byPoint = [](const auto& a, const auto& b) { return a < b; };
  std::sort(points.begin(), points.end(), byPoint);
  std::sort(expected.begin(), expected.end(), byPoint);
  EXPECT_EQ(points, expected);
  EXPECT_EQ(svgCheck::elementsOfClass(run.out, "last-row-mark").size(), tableNames.size());
  EXPECT_EQ(svgCheck::elementsOfClass(run.out, "threshold").size(), tableNames.size());
  svgCheck::expectValidPicture(run.out, "the three tables");
}

// One table makes one panel; its file name is escaped wherever the picture shows it.
TEST(Plot, OneTableWithANameToEscape) {
  harness::scratchDirectory directory;
  const std::string name = "P3C & <copy>.txt";
  directory.write(name, harness::golden("rtt/P3C.txt"));
  const harness::runResult run = harness::runIn(directory, program, {"--svg", name});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const auto panels = svgCheck::elementsOfClass(run.out, "panel");
  ASSERT_EQ(panels.size(), 1U);
  EXPECT_EQ(panels[0].at("data-file"), "P3C &amp; &lt;copy&gt;.txt");
  EXPECT_NE(run.out.find(">P3C &amp; &lt;copy&gt;.txt: gain 0.25, initial deviation 0.5000<"),
            std::string::npos);
  svgCheck::expectValidPicture(run.out, "a table of an awkward name");
}

// A file name that is not UTF-8, or holds a control character, still gives a valid picture:
// such bytes are drawn as U+FFFD.
TEST(Plot, NameWithBytesXmlCannotHold) {
  harness::scratchDirectory directory;
  const std::string name = "P3C\xff\x01.txt";
  directory.write(name, harness::golden("rtt/P3C.txt"));
  const harness::runResult run = harness::runIn(directory, program, {"--svg", name});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const auto panels = svgCheck::elementsOfClass(run.out, "panel");
  ASSERT_EQ(panels.size(), 1U);
  EXPECT_EQ(panels[0].at("data-file"), "P3C\xEF\xBF\xBD\xEF\xBF\xBD.txt");
  svgCheck::expectValidPicture(run.out, "a table whose name is not UTF-8");
}

// The text of the first element of a class, between its tags.
std::string textOfClass(const std::string& picture, const std::string& className) {
  const std::regex element("class=\"" + className + "\"[^>]*>([^<]*)<");
  std::smatch match;
  return std::regex_search(picture, match, element) ? match[1].str() : "";
}

// Characters of UTF-8 text: every byte but the continuation bytes starts one.
std::size_t charactersOf(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

// A file name too long for the panel loses its start to "…" in the title, cut between two
// characters, and keeps its end; data-file keeps the whole name.
TEST(Plot, LongFileNameKeepsItsEnd) {
  const std::string suffix = "P3C.txt: gain 0.25, initial deviation 0.5000";
  std::string accented;
  for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
  for (const std::string& start : {std::string(60, 'x') + "-", accented}) {
    harness::scratchDirectory directory;
    const std::string name = start + "P3C.txt";
    directory.write(name, harness::golden("rtt/P3C.txt"));
    const harness::runResult run = harness::runIn(directory, program, {"--svg", name});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string title = textOfClass(run.out, "panel-title");
    EXPECT_TRUE(title.starts_with("\u2026")) << title;
    EXPECT_TRUE(title.ends_with(suffix)) << title;
    EXPECT_LE(charactersOf(title), 62U) << title;
    EXPECT_EQ(svgCheck::elementsOfClass(run.out, "panel").at(0).at("data-file"), name);
    svgCheck::expectValidPicture(run.out, "a table of a long name");
  }
}

// The last row's label stands below its point, or above it where the point is so low that the
// label would cover the iteration numbers.
TEST(Plot, LastRowLabelClearOfTheIterationNumbers) {
  std::string table = harness::golden("rtt/P3A.txt");
  table.replace(table.find("7.4531"), 6, "999999999.9999");
  harness::scratchDirectory directory;
  directory.write("P3A.txt", table);
  const harness::runResult run = harness::runIn(directory, program, {"--svg", "P3A.txt"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto marks = svgCheck::elementsOfClass(run.out, "last-row-mark");
  const auto labels = svgCheck::elementsOfClass(run.out, "last-row-label");
  ASSERT_EQ(marks.size(), 1U);
  ASSERT_EQ(labels.size(), 1U);
  EXPECT_LT(std::stod(labels[0].at("y")), std::stod(marks[0].at("cy")));
}

const std::string header =
    harness::golden("rtt/P3A.txt").substr(0, harness::golden("rtt/P3A.txt").find('\n') + 1);
const std::string rowZero = "0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t0.5000\t\t\t - \t\t\t - \n";
const std::string rowOne = "1\t\t\t\t1.0000\t\t3.6250\t\t0.8125\t\t-3.0000\t6.8750\n";

struct badTable {
  const char* name;
  std::string content;
  std::string err;  // after "rtt-plot: "
};

class BadTable : public testing::TestWithParam<badTable> {};

TEST_P(BadTable, IsRefusedWithFileAndLine) {
  harness::scratchDirectory directory;
  directory.write("table.txt", GetParam().content);
  const harness::runResult run = harness::runIn(directory, program, {"table.txt"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "rtt-plot: " + GetParam().err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Plot, BadTable,
    testing::Values(
        badTable{"Empty", "", "table.txt:1: an empty file, not a time-out table"},
        badTable{"NotATable", "hello\n",
                 "table.txt:1: expected the header row of a time-out table"},
        badTable{"BinaryBytes", std::string("\0\x01\xfe\n", 4),
                 "table.txt is not a text file: it holds bytes that are neither text nor UTF-8 "
                 "characters"},
        badTable{"MegabyteLine", header + std::string(1 << 20, '1') + "\n",
                 "table.txt:2: line longer than 4096 bytes"},
        badTable{"HeaderOnly", header, "table.txt:2: the table ends before its row 1"},
        badTable{"NoRowOne", header + rowZero, "table.txt:3: the table ends before its row 1"},
        badTable{"RowZeroWithASample", header + "0\t1.0000\t4.0000\t0.5000\t - \t - \n" + rowOne,
                 "table.txt:2: row 0 holds only EstimatedRTT and Deviation"},
        badTable{"MissingColumn", header + rowZero + "1\t1.0000\t3.6250\t0.8125\t-3.0000\n",
                 "table.txt:3: expected 6 columns, found 5"},
        badTable{"IterationSkipped", header + rowZero + rowOne + "3\t1\t1\t1\t1\t1\n",
                 "table.txt:4: expected iteration 2, found \"3\""},
        badTable{"ThreeDecimals", header + rowZero + "1\t1.0000\t3.625\t0.8125\t-3.0000\t6.8750\n",
                 "table.txt:3: EstimatedRTT \"3.625\" is not a number with four decimals"},
        badTable{"NoGain", header + rowZero + "1\t4.0000\t4.0000\t0.5000\t0.0000\t6.0000\n",
                 "table.txt:3: row 1 has a Difference of 0, which tells no gain"},
        badTable{"NoGainAfterABlankLine",
                 header + rowZero + "\n1\t4.0000\t4.0000\t0.5000\t0.0000\t6.0000\n",
                 "table.txt:4: row 1 has a Difference of 0, which tells no gain"},
        badTable{"BlankLinesOnly", "\n \t\n",
                 "table.txt:3: only blank lines, not a time-out table"},
        badTable{"CarriageReturnsOnly", "\r\n\r\n",
                 "table.txt:3: only blank lines, not a time-out table"}),
    [](const auto& info) { return std::string(info.param.name); });

// Blank lines, as an editor may leave at the end or between rows, and CRLF line ends hold
// nothing to draw: the table plots as rtt-table wrote it.
TEST(Plot, BlankLinesAndCarriageReturnsAreLeftOut) {
  const std::string table = harness::golden("rtt/P3A.txt");
  std::string withCarriageReturns;
  for (const char c : table) {
    if (c == '\n') withCarriageReturns += '\r';
    withCarriageReturns += c;
  }
  const std::size_t rowOneStart = table.find("\n1\t") + 1;
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"blank lines at the end", table + "\n\n"},
      {"a blank line before row 1",
       table.substr(0, rowOneStart) + " \t\n" + table.substr(rowOneStart)},
      {"CRLF line ends", withCarriageReturns},
  };
  for (const char* option : {"--svg", "--"}) {
    harness::scratchDirectory directory;
    directory.write("P3A.txt", table);
    const std::string expected = harness::runIn(directory, program, {option, "P3A.txt"}).out;
    for (const auto& [what, content] : variants) {
      directory.write("P3A.txt", content);
      const harness::runResult run = harness::runIn(directory, program, {option, "P3A.txt"});
      EXPECT_EQ(run.exitStatus, 0) << what << ": " << run.err;
      EXPECT_EQ(run.out, expected) << what << ", " << option;
    }
  }
}

// A time-out wider than the column of the text plot widens the column: the iteration and the
// value never run together.
TEST(Plot, WideTimeoutKeepsItsColumn) {
  std::string table = harness::golden("rtt/P3A.txt");
  table.replace(table.find("7.4531"), 6, "999999999.9999");
  harness::scratchDirectory directory;
  directory.write("P3A.txt", table);
  const harness::runResult run = harness::runIn(directory, program, {"P3A.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("\n        2  999999999.9999  |#"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n        1          6.8750  |"), std::string::npos) << run.out;
}

// The line of the text plot that shows iteration's time-out.
std::string plotLineOf(const std::string& plot, const std::string& iteration) {
  const std::regex row("\n( +" + iteration + " +[0-9.]+ +[#| ]+[^\n]*)");
  std::smatch match;
  return std::regex_search(plot, match, row) ? match[1].str() : "";
}

// In a table edited by hand a time-out may come down to 4.0 before the last row: the first
// such row is pointed out, wherever it is, and the last row is pointed out as the last.
TEST(Plot, FirstTimeoutAtThresholdBeforeTheLastRow) {
  struct edit {
    const char* name;
    const char* timeout;  // row 17's, for 4.5273
    const char* lastRowNote;
  };
  for (const edit& each : {edit{"and the last row below it too", "3.5000", "<- the last row"},
                           edit{"at 4.0 exactly", "4.0000", "<- the last row"}}) {
    SCOPED_TRACE(each.name);
    std::string table = harness::golden("rtt/P3A.txt");
    table.replace(table.find("4.5273"), 6, each.timeout);
    harness::scratchDirectory directory;
    directory.write("P3A.txt", table);
    const harness::runResult run = harness::runIn(directory, program, {"P3A.txt"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(plotLineOf(run.out, "17").ends_with("|  <- the first time-out at or below 4.0"))
        << run.out;
    EXPECT_TRUE(plotLineOf(run.out, "19").ends_with(std::string("|  ") + each.lastRowNote))
        << run.out;
    EXPECT_TRUE(plotLineOf(run.out, "18").ends_with("#")) << run.out;  // no note
  }
  // A last row above 4.0 after one at or below it: both are pointed out.
  std::string table = harness::golden("rtt/P3A.txt");
  table.replace(table.find("4.5273"), 6, "3.0000");
  table.replace(table.find("3.9717"), 6, "4.9717");
  harness::scratchDirectory directory;
  directory.write("P3A.txt", table);
  const harness::runResult run = harness::runIn(directory, program, {"P3A.txt"});
  EXPECT_TRUE(plotLineOf(run.out, "17").ends_with("|  <- the first time-out at or below 4.0"))
      << run.out;
  EXPECT_TRUE(plotLineOf(run.out, "19").ends_with("#  <- the last row")) << run.out;
}

// More tables than one column of panels can hold in a picture that renders (librsvg draws
// nothing taller or wider than 32767 pixels) go on in a second column: the picture renders,
// and every table has its panel, the second column's moved right by one column's width.
TEST(Plot, ManyTablesGoOnInColumns) {
  harness::scratchDirectory directory;
  writeGoldenTables(directory);
  std::vector<std::string> arguments{"--svg"};
  for (int i = 0; i < 97; ++i) arguments.push_back(tableNames[static_cast<std::size_t>(i % 3)]);
  const harness::runResult run = harness::runIn(directory, program, arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto panels = svgCheck::elementsOfClass(run.out, "panel");
  ASSERT_EQ(panels.size(), 97U);
  EXPECT_EQ(panels[48].count("transform"), 0U);
  EXPECT_EQ(panels[49].at("transform"), "translate(820 0)");
  EXPECT_EQ(panels[96].at("transform"), "translate(820 0)");
  EXPECT_EQ(panels[96].at("data-file"), "P3A.txt");
  EXPECT_NE(run.out.find(" width=\"1640\" height=\"16744\" "), std::string::npos);
  svgCheck::expectValidPicture(run.out, "97 tables");
}

// More tables than fit even in columns are refused before any of them is read.
TEST(Plot, MoreTablesThanAPictureHolds) {
  harness::scratchDirectory directory;
  std::vector<std::string> arguments{"--svg"};
  arguments.insert(arguments.end(), 3745, "missing.txt");
  const harness::runResult run = harness::runIn(directory, program, arguments);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "rtt-plot: --svg draws at most 3744 tables, not 3745\n"
            "Usage: rtt-plot [--svg] [FILE...]\n"
            "Try 'rtt-plot --help' for more information.\n");
}

// A table read from standard input (-) is named as messages name it.
TEST(Plot, StandardInputIsNamedSo) {
  harness::scratchDirectory directory;
  writeGoldenTables(directory);
  const harness::runResult run =
      harness::runIn(directory, "/bin/sh", {"-c", program + " - < P3A.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("standard input: gain 0.125, initial deviation 0.5000\n"))
      << run.out;
}

TEST(Plot, MissingFile) {
  harness::scratchDirectory directory;
  directory.write("P3A.txt", harness::golden("rtt/P3A.txt"));
  const harness::runResult run = harness::runIn(directory, program);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "rtt-plot: cannot open P3B.txt: No such file or directory\n");
}

TEST(Plot, OptionsAndUsage) {
  harness::scratchDirectory directory;
  const harness::runResult help = harness::runIn(directory, program, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: rtt-plot [--svg] [FILE...]\n"));
  const harness::runResult version = harness::runIn(directory, program, {"--version"});
  EXPECT_EQ(version.out, "rtt-plot (lumaro-traces) " LUMARO_VERSION "\n");
  const harness::runResult wrong = harness::runIn(directory, program, {"--bars"});
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_EQ(wrong.err,
            "rtt-plot: unrecognized option '--bars'\nUsage: rtt-plot [--svg] [FILE...]\n"
            "Try 'rtt-plot --help' for more information.\n");
}

}  // namespace

namespace {

// The table with its cells between sep, each cell made by form; the header's "Iteration #"
// becomes "Iteration".
std::string inForm(const std::string& table, const std::string& sep,
                   std::string (*form)(const std::string&)) {
  std::string text;
  for (const std::string& line : harness::linesOf(table)) {
    std::istringstream words(line);
    std::string joined;
    for (std::string word; words >> word;) {
      if (word == "#") continue;  // "Iteration #" is one column's name
      joined += (joined.empty() ? "" : sep) + form(word);
    }
    text += joined + "\n";
  }
  return text;
}

std::string asIs(const std::string& cell) { return cell; }

std::string withDecimalComma(const std::string& cell) {
  std::string text = cell;
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string quotedWithDecimalComma(const std::string& cell) {
  return cell.find('.') == std::string::npos ? cell : "\"" + withDecimalComma(cell) + "\"";
}

}  // namespace

// rtt-plot reads a table in the forms rtt-explain reads, each with a note on standard error,
// and draws the same values: a byte-order mark, cells between commas or semicolons, decimal
// commas, quoted cells, a title and notes around the table, rows numbered from 1. A table
// without row 0 is refused: its start values are what the plot draws first.
TEST(Plot, ReadsTheFormsThatRttExplainReads) {
  const std::string table = harness::golden("rtt/P3A.txt");
  const std::vector<std::string> lines = harness::linesOf(table);
  std::vector<std::string> fromOne = lines;
  for (std::size_t i = 1; i < fromOne.size(); ++i) {
    const std::size_t tab = fromOne[i].find('\t');
    fromOne[i] = std::to_string(std::stoi(fromOne[i].substr(0, tab)) + 1) + fromOne[i].substr(tab);
  }
  const struct {
    const char* name;
    std::string content;
    const char* note;  // a part of standard error
    bool sameDrawing;  // the values are written as rtt-table writes them
  } cases[] = {
      {"ByteOrderMark", "\xEF\xBB\xBF" + table, "byte-order mark", true},
      {"CommaSeparated", "\xEF\xBB\xBF" + inForm(table, ",", asIs), "separated by commas", true},
      {"SemicolonsAndDecimalCommas", inForm(table, ";", withDecimalComma), "decimal point", false},
      {"QuotedDecimalCommas", inForm(table, ",", quotedWithDecimalComma), "double quotes", false},
      {"TitleAndNotes", "Table P3A\n" + table + "Notes: the table ends at row 19\n", "", true},
      {"NumberedFromOne", harness::joinedLines(fromOne), "numbered from 1", true},
  };
  harness::scratchDirectory directory;
  directory.write("P3A.txt", table);
  const std::string expected = harness::runIn(directory, program, {"--svg", "P3A.txt"}).out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    directory.write("P3A.txt", c.content);
    const harness::runResult run = harness::runIn(directory, program, {"--svg", "P3A.txt"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    if (c.sameDrawing) {
      harness::expectSameBytes(run.out, expected);
    } else {
      EXPECT_NE(run.out.find("6,8750"), std::string::npos);
    }
  }
  directory.write("P3A.txt", harness::joinedLines({lines.begin() + 2, lines.end()}));
  const harness::runResult noRowZero = harness::runIn(directory, program, {"P3A.txt"});
  EXPECT_EQ(noRowZero.exitStatus, 1);
  EXPECT_EQ(noRowZero.err,
            "rtt-plot: P3A.txt:1: the table has no row 0, whose start values the plot draws "
            "(rtt-explain --html draws such a table from the start values it is given)\n");
}
