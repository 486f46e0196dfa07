// Tests of rtt-explain: the explanations of the tables rtt-table writes, compared byte for
// byte; tables worked by hand, with one slip carried forward; corrupted cells; other parameter
// sets against tables computed here; the structure of a table, the byte-for-byte comparison,
// usage errors and bad input. The tables of other parameter sets come from the small models
// below, written from the formulas rather than taken from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "expected_trace.h"
#include "run_program.h"
#include "timeout_model.h"

namespace {

const std::string program = RTT_EXPLAIN;
const std::string rttTable = RTT_TABLE;
const std::string testDirectory = RTT_EXPLAIN_TEST_DIR;
const std::vector<std::string> tableNames = {"P3A.txt", "P3B.txt", "P3C.txt"};
const std::array<std::string, 6> columnNamesHere = {"Iteration", "SampleRTT",  "EstimatedRTT",
                                                    "Deviation", "Difference", "Timeout"};

std::string sourceFile(const std::string& name) {
  std::ifstream in(testDirectory + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in) ADD_FAILURE() << "cannot read " << name;
  return content.str();
}

// The three tables of a real run of rtt-table, by name.
std::string realTable(const std::string& name) {
  static const std::vector<std::string> tables = [] {
    const harness::scratchDirectory directory;
    const harness::runResult run = harness::runIn(directory, rttTable);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> read;
    read.reserve(tableNames.size());
    for (const std::string& table : tableNames) read.push_back(directory.read(table));
    return read;
  }();
  for (std::size_t i = 0; i < tableNames.size(); ++i) {
    if (tableNames[i] == name) return tables[i];
  }
  ADD_FAILURE() << "no table " << name;
  return "";
}

// Runs rtt-explain on a file of the given name and content in a fresh directory.
harness::runResult explain(const std::string& name, const std::string& content,
                           std::vector<std::string> arguments = {}) {
  const harness::scratchDirectory directory;
  directory.write(name, content);
  arguments.push_back(name);
  return harness::runIn(directory, program, arguments);
}

// The table with the notes taken away, as sed 's/\t# [^\r]*//' takes them: what follows the first
// tab-#-blank of each line, up to a CR before the newline.
std::string withoutNotes(const std::string& explained) {
  std::string table;
  std::size_t at = 0;
  while (at < explained.size()) {
    std::size_t end = explained.find('\n', at);
    const bool terminated = end != std::string::npos;
    if (!terminated) end = explained.size();
    std::string line = explained.substr(at, end - at);
    const bool carriageReturn = line.ends_with('\r');
    if (carriageReturn) line.pop_back();
    const std::size_t note = line.find("\t# ");
    if (note != std::string::npos) line.erase(note);
    table += line + (carriageReturn ? "\r" : "") + (terminated ? "\n" : "");
    at = end + 1;
  }
  return table;
}

// The line with its cell'th cell (from 0, between runs of tabs and blanks) replaced.
std::string withCell(const std::string& line, std::size_t cell, const std::string& text) {
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    at = line.find_first_not_of(" \t", at);
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    if (i == cell) return line.substr(0, at) + text + line.substr(end);
    at = end;
  }
}

std::string withLineCell(const std::string& table, std::size_t lineIndex, std::size_t cell,
                         const std::string& text) {
  std::vector<std::string> lines = harness::linesOf(table);
  lines[lineIndex] = withCell(lines[lineIndex], cell, text);
  return harness::joinedLines(lines);
}

// --- The tables of other parameter sets, computed here ---------------------------------------

struct parameterSet {
  float gain;
  float deviationGain;
  float estimate;
  float deviation;
  float threshold;
  std::vector<float> samples;
  int rows;  // 0: the table ends by the threshold
};

float sampleAt(const parameterSet& set, int row) {
  const auto index = static_cast<std::size_t>(row - 1);
  return index < set.samples.size() ? set.samples[index] : set.samples.back();
}

std::string fixed4(float value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.4f", static_cast<double>(value));
  return text.data();
}

// The table as rtt-table computes and writes it: Difference, EstimatedRTT and Timeout in
// single precision, the Deviation step in double; tabs and the blanks its field widths pad.
std::string exactTableOf(const parameterSet& set) {
  std::string text =
      "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\tTimeout\n";
  text += "0\t\t\t\t - \t\t\t\t\t" + fixed4(set.estimate) + "\t\t\t\t" + fixed4(set.deviation) +
          "\t\t\t - \t\t\t - \n";
  float estimate = set.estimate;
  float deviation = set.deviation;
  for (int row = 1; row <= 999; ++row) {
    const float sample = sampleAt(set, row);
    const float difference = sample - estimate;
    const float step = set.gain * difference;
    estimate = estimate + step;
    deviation = static_cast<float>(
        static_cast<double>(deviation) +
        static_cast<double>(set.deviationGain) *
            (std::fabs(static_cast<double>(difference)) - static_cast<double>(deviation)));
    const float timeout = estimate + 4.0f * deviation;
    text += std::to_string(row) + "\t\t\t\t" + fixed4(sample) + "        \t\t" + fixed4(estimate) +
            "      \t\t" + fixed4(deviation) + " \t\t" + fixed4(difference) + "       \t" +
            fixed4(timeout) + "\n";
    if (set.rows > 0 ? row == set.rows : !(timeout > set.threshold)) break;
  }
  return text;
}

// A value in units of the last of `decimals` decimals.
struct handValue {
  int64_t units;
  int decimals;
};

int64_t powerOfTen(int n) { return n == 0 ? 1 : 10 * powerOfTen(n - 1); }

// units * numerator / denominator, rounded half away from zero, as a person rounds.
int64_t roundedProduct(int64_t units, int64_t numerator, int64_t denominator) {
  const int64_t product = units * numerator;
  const int64_t magnitude = (std::llabs(product) * 2 + denominator) / (2 * denominator);
  return product < 0 ? -magnitude : magnitude;
}

std::string handText(int64_t units, int decimals) {
  const int64_t unit = powerOfTen(decimals);
  const int64_t magnitude = std::llabs(units);
  std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / unit);
  if (decimals > 0) {
    text += "." + std::to_string(unit + magnitude % unit).substr(1);
  }
  return text;
}

// The gains as fractions in ten-thousandths: 1250 / 10000 is 0.125.
struct handParameters {
  int64_t gain;           // ten-thousandths
  int64_t deviationGain;  // ten-thousandths
  int64_t estimate;       // ten-thousandths
  int64_t deviation;      // ten-thousandths
  int64_t threshold;      // ten-thousandths
  std::vector<int64_t> samples;
  int rows;
  int decimals;     // carried from row to row
  int slipRow;      // the row whose EstimatedRTT is written wrong, or 0
  int64_t slip;     // added to it, in units of the last decimal
  std::string gap;  // between cells
};

// A table worked by hand: every value rounded half up to `decimals` decimals and carried as
// written to the next row; the slip, if any, carried forward like any other value.
std::string handTable(const handParameters& p, bool header = true) {
  const int64_t scale = powerOfTen(p.decimals);
  const auto units = [&](int64_t tenThousandths) {
    return roundedProduct(tenThousandths, scale, 10000);
  };
  const std::string& g = p.gap;
  std::string text = header ? "Iteration" + g + "SampleRTT" + g + "EstimatedRTT" + g + "Deviation" +
                                  g + "Difference" + g + "Timeout\n"
                            : "";
  int64_t estimate = units(p.estimate);
  int64_t deviation = units(p.deviation);
  text += "0" + g + "-" + g + handText(estimate, p.decimals) + g + handText(deviation, p.decimals) +
          g + "-" + g + "-\n";
  for (int row = 1; row <= 999; ++row) {
    const auto index = static_cast<std::size_t>(row - 1);
    const int64_t sample = units(index < p.samples.size() ? p.samples[index] : p.samples.back());
    const int64_t difference = sample - estimate;
    estimate += roundedProduct(difference, p.gain, 10000);
    if (row == p.slipRow) estimate += p.slip;
    deviation += roundedProduct(std::llabs(difference) - deviation, p.deviationGain, 10000);
    const int64_t timeout = estimate + 4 * deviation;
    text += std::to_string(row);
    for (const int64_t value : {sample, estimate, deviation, difference, timeout}) {
      text.append(g).append(handText(value, p.decimals));
    }
    text += "\n";
    if (p.rows > 0 ? row == p.rows : timeout <= units(p.threshold)) break;
  }
  return text;
}

handParameters handP3(int64_t gain, int64_t deviation) {
  return {gain, gain, 40000, deviation, 40000, {10000}, 0, 4, 0, 0, "  "};
}

// --- The tables rtt-table writes --------------------------------------------------------------

class RealTable : public testing::TestWithParam<std::string> {};

// The explanation of each table is the golden one, with nothing on standard error; taking the
// notes away gives the table back byte for byte; --exact explains it the same.
TEST_P(RealTable, ExplainsAsGolden) {
  const std::string name = GetParam();
  const std::string table = realTable(name);
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--exact"}}) {
    const harness::runResult run = explain(name, table, options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    harness::expectSameBytes(run.out, sourceFile("golden/" + name + ".explained"));
    harness::expectSameBytes(withoutNotes(run.out), table);
  }
}

// The model of the program computes and writes the tables byte for byte as rtt-table does, and
// so does the model of these tests, which computes the other parameter sets below.
TEST_P(RealTable, ModelsWriteRttTablesBytes) {
  const std::string name = GetParam();
  const float gain = name == "P3C.txt" ? 0.25f : 0.125f;
  const float deviation = name == "P3B.txt" ? 1.5f : 0.5f;
  const timeoutModel::parameters given{gain, gain, 4.0f, deviation, 4.0f, {1.0f}, 0};
  harness::expectSameBytes(timeoutModel::tableText(timeoutModel::computeTable(given)),
                           realTable(name));
  harness::expectSameBytes(exactTableOf({gain, gain, 4.0f, deviation, 4.0f, {1.0f}, 0}),
                           realTable(name));
}

INSTANTIATE_TEST_SUITE_P(Tables, RealTable, testing::ValuesIn(tableNames),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, 3);
                         });

// --- Corrupted cells --------------------------------------------------------------------------

struct corruptedCell {
  const char* name;
  const char* table;
  std::size_t line;  // from 1
  std::size_t cell;  // from 0
  const char* text;
  const char* err;  // after "rtt-explain: "
};

class CorruptedCell : public testing::TestWithParam<corruptedCell> {};

// Each corrupted cell is named with its line and column and the value due, once: the rows
// below it are judged from it as written and agree with the exact table again.
TEST_P(CorruptedCell, IsNamedWithTheValueDue) {
  const corruptedCell& c = GetParam();
  const std::string table = withLineCell(realTable(c.table), c.line - 1, c.cell, c.text);
  const harness::runResult run = explain(c.table, table);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, std::string("rtt-explain: ") + c.err + "\n");
  harness::expectSameBytes(withoutNotes(run.out), table);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CorruptedCell,
    testing::Values(
        corruptedCell{"StartEstimate", "P3A.txt", 2, 2, "4.5000",
                      "P3A.txt:2: EstimatedRTT: expected 4.0000, found 4.5000: the start value"},
        corruptedCell{"StartDeviation", "P3B.txt", 2, 3, "0.5000",
                      "P3B.txt:2: Deviation: expected 1.5000, found 0.5000: the start value"},
        corruptedCell{"FirstIteration", "P3A.txt", 3, 0, "7",
                      "P3A.txt:3: Iteration: expected 1, found 7: the row after row 0"},
        corruptedCell{"FirstSample", "P3B.txt", 3, 1, "2.0000",
                      "P3B.txt:3: SampleRTT: expected 1.0000, found 2.0000: the sample of row 1"},
        corruptedCell{"FirstEstimate", "P3A.txt", 3, 2, "3.6350",
                      "P3A.txt:3: EstimatedRTT: expected 3.6250, found 3.6350: "
                      "EstimatedRTT = 4.0000 + 0.125 x -3.0000 = 3.6250"},
        corruptedCell{"FirstEstimateSign", "P3C.txt", 3, 2, "-3.2500",
                      "P3C.txt:3: EstimatedRTT: expected 3.2500, found -3.2500: "
                      "EstimatedRTT = 4.0000 + 0.25 x -3.0000 = 3.2500"},
        corruptedCell{"FirstDeviation", "P3B.txt", 3, 3, "1.6975",
                      "P3B.txt:3: Deviation: expected 1.6875, found 1.6975: "
                      "Deviation = 1.5000 + 0.125 x (3.0000 - 1.5000) = 1.6875"},
        corruptedCell{"FirstDifferenceSign", "P3A.txt", 3, 4, "3.0000",
                      "P3A.txt:3: Difference: expected -3.0000, found 3.0000: "
                      "Difference = 1.0000 - 4.0000 = -3.0000"},
        corruptedCell{"FirstTimeout", "P3C.txt", 3, 5, "7.7600",
                      "P3C.txt:3: Timeout: expected 7.7500, found 7.7600: "
                      "Timeout = 3.2500 + 4 x 1.1250 = 7.7500"},
        corruptedCell{"LastEstimate", "P3A.txt", 21, 2, "1.2473",
                      "P3A.txt:21: EstimatedRTT: expected 1.2373, found 1.2473: "
                      "EstimatedRTT = 1.2712 + 0.125 x -0.2712 = 1.2373"},
        corruptedCell{"LastDeviation", "P3B.txt", 22, 3, "-0.6970",
                      "P3B.txt:22: Deviation: expected 0.6970, found -0.6970: "
                      "Deviation = 0.7627 + 0.125 x (0.2373 - 0.7627) = 0.6970"},
        corruptedCell{"LastDifferenceSign", "P3C.txt", 12, 4, "0.2253",
                      "P3C.txt:12: Difference: expected -0.2253, found 0.2253: "
                      "Difference = 1.0000 - 1.2253 = -0.2253"},
        corruptedCell{"LastTimeoutSign", "P3A.txt", 21, 5, "-3.9717",
                      "P3A.txt:21: Timeout: expected 3.9717, found -3.9717: "
                      "Timeout = 1.2373 + 4 x 0.6836 = 3.9717"},
        corruptedCell{"MoreDigitsThanRead", "P3A.txt", 4, 2, "1234567890123456789.5",
                      "P3A.txt:4: EstimatedRTT: expected 3.2969, found \"1234567890123456789.5\", "
                      "it has more than the 18 digits before the point that are read (19): "
                      "EstimatedRTT = 3.6250 + 0.125 x -2.6250 = 3.2969"},
        corruptedCell{"NotANumber", "P3A.txt", 4, 2, "3,2969",
                      "P3A.txt:4: EstimatedRTT: expected 3.2969, found \"3,2969\", not a number: "
                      "EstimatedRTT = 3.6250 + 0.125 x -2.6250 = 3.2969"}),
    [](const testing::TestParamInfo<corruptedCell>& info) { return info.param.name; });

// --- Tables worked by hand --------------------------------------------------------------------

// The README's table: P3A worked by hand with four decimals, typed with blanks, with one slip
// in row 3's EstimatedRTT (3.3098 written for 3.0098) carried through the rows below.
TEST(HandTable, ReadmeSlipIsNamedOnceAsGolden) {
  const harness::runResult run =
      explain("mine.txt", sourceFile("tables/mine.txt"), {"--gain", "0.125", "--deviation", "0.5"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "rtt-explain: mine.txt:5: EstimatedRTT: expected 3.0098, found 3.3098: "
            "EstimatedRTT = 3.2969 + 0.125 x -2.2969 = 3.0098\n");
  harness::expectSameBytes(run.out, sourceFile("golden/mine.explained"));
}

struct handCase {
  const char* name;
  handParameters table;
  std::vector<std::string> options;
};

class HandTable : public testing::TestWithParam<handCase> {};

// A table worked by hand, four decimals (or another number) carried from row to row and ties
// rounded half up, is right throughout.
TEST_P(HandTable, IsRight) {
  const handCase& c = GetParam();
  const harness::runResult run = explain("mine.txt", handTable(c.table), c.options);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// A slip in an EstimatedRTT, carried forward, is named at that one cell, however much longer
// or shorter it makes the table.
TEST_P(HandTable, SlipIsNamedOnce) {
  const handCase& c = GetParam();
  const std::vector<std::string> right = harness::linesOf(handTable(c.table));
  for (const int row : {1, 2, 5}) {
    for (const int64_t slip : {-3000, -7, 5, 2500}) {
      handParameters slipped = c.table;
      slipped.slipRow = row;
      slipped.slip = slip;
      const std::string table = handTable(slipped);
      const std::vector<std::string> lines = harness::linesOf(table);
      const std::size_t line = static_cast<std::size_t>(row) + 2;
      const harness::runResult run = explain("mine.txt", table, c.options);
      SCOPED_TRACE("slip " + std::to_string(slip) + " in row " + std::to_string(row) + ", " +
                   std::to_string(lines.size()) + " lines instead of " +
                   std::to_string(right.size()));
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_TRUE(run.err.starts_with("rtt-explain: mine.txt:" + std::to_string(line) +
                                      ": EstimatedRTT: expected "))
          << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HandTable,
    testing::Values(handCase{"P3A", handP3(1250, 5000), {"--gain", "0.125", "--deviation", "0.5"}},
                    handCase{"P3B", handP3(1250, 15000), {"--gain", "0.125", "--deviation", "1.5"}},
                    // Row 2's Deviation, 1.40625, is written 1.4063.
                    handCase{"P3C", handP3(2500, 5000), {"--gain", "0.25", "--deviation", "0.5"}},
                    handCase{"P3ATabsSixDecimals",
                             {1250, 1250, 40000, 5000, 40000, {10000}, 0, 6, 0, 0, "\t"},
                             {"--gain", "0.125", "--deviation", "0.5"}},
                    handCase{"P3BTwoDecimals",
                             {1250, 1250, 40000, 15000, 40000, {10000}, 0, 2, 0, 0, " "},
                             {"--gain", "0.125", "--deviation", "1.5"}},
                    handCase{"GainsEighthAndQuarter",
                             {1250, 2500, 40000, 5000, 40000, {10000}, 0, 4, 0, 0, "  "},
                             {"--gain", "0.125", "--deviation-gain", "0.25", "--deviation", "0.5"}},
                    handCase{"OtherStart",
                             {2500, 2500, 30000, 10000, 25000, {10000}, 0, 4, 0, 0, " \t "},
                             {"--gain", "0.25", "--deviation", "1.0", "--estimate", "3.0",
                              "--threshold", "2.5"}},
                    handCase{
                        "ThreeSamples",
                        {1250, 2500, 10000, 5000, 40000, {20000, 15000, 8000}, 6, 4, 0, 0, " "},
                        {"--gain", "0.125", "--deviation-gain", "0.25", "--deviation", "0.5",
                         "--estimate", "1.0", "--samples", "2.0,1.5,0.8", "--rows", "6"}}),
    [](const testing::TestParamInfo<handCase>& info) { return info.param.name; });

// --- Other parameter sets ---------------------------------------------------------------------

struct parameterCase {
  const char* name;
  const char* file;
  parameterSet set;
  std::vector<std::string> options;
};

class OtherParameters : public testing::TestWithParam<parameterCase> {};

// The table computed here for the options explains without a fault, byte for byte under
// --exact; a wrong EstimatedRTT in it is named with the value due.
TEST_P(OtherParameters, TableComputedHereIsExact) {
  const parameterCase& c = GetParam();
  const std::string table = exactTableOf(c.set);
  std::vector<std::string> exact = c.options;
  exact.push_back("--exact");
  for (const std::vector<std::string>& options : {c.options, exact}) {
    const harness::runResult run = explain(c.file, table, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
    harness::expectSameBytes(withoutNotes(run.out), table);
  }
  const std::string wrong = withLineCell(table, 3, 2, "9.9999");
  const harness::runResult run = explain(c.file, wrong, c.options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(
      run.err.starts_with("rtt-explain: " + std::string(c.file) + ":4: EstimatedRTT: expected "))
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, OtherParameters,
    testing::Values(
        parameterCase{"GainsEighthAndQuarter",
                      "table.txt",
                      {0.125f, 0.25f, 4.0f, 0.5f, 4.0f, {1.0f}, 0},
                      {"--gain", "0.125", "--deviation-gain", "0.25", "--deviation", "0.5"}},
        parameterCase{
            "OtherStartAndThreshold",
            "table.txt",
            {0.25f, 0.25f, 3.0f, 1.0f, 2.5f, {1.0f}, 0},
            {"--gain", "0.25", "--deviation", "1", "--estimate", "3.0", "--threshold", "2.5"}},
        parameterCase{"NonDyadicGain",
                      "table.txt",
                      {0.1f, 0.2f, 4.0f, 0.5f, 4.0f, {1.0f}, 0},
                      {"--gain", "0.1", "--deviation-gain", "0.2", "--deviation", "0.5"}},
        parameterCase{"Samples",
                      "table.txt",
                      {0.125f, 0.25f, 4.0f, 0.5f, 4.0f, {1.0f, 2.5f, 0.5f, 3.0f}, 0},
                      {"--gain", "0.125", "--deviation-gain", "0.25", "--deviation", "0.5",
                       "--samples", "1.0,2.5,0.5,3.0"}},
        parameterCase{"ThreeRows",
                      "table.txt",
                      {0.125f, 0.25f, 1.0f, 0.5f, 4.0f, {2.0f, 1.5f, 0.8f}, 3},
                      {"--gain", "0.125", "--deviation-gain", "0.25", "--deviation", "0.5",
                       "--estimate", "1.0", "--samples", "2.0,1.5,0.8", "--rows", "3"}},
        // The Timeout of row 18, 4.2413111 in float, prints as the threshold: rtt-table's
        // arithmetic goes on, and so must --exact.
        parameterCase{"TimeoutPrintsAsTheThreshold",
                      "P3A.txt",
                      {0.125f, 0.125f, 4.0f, 0.5f, 4.2413f, {1.0f}, 0},
                      {"--threshold", "4.2413"}},
        // Row 20's Timeout, 4.0000024 in float, prints 4.0000 and is above 4.0.
        parameterCase{"TimeoutJustAboveTheThreshold",
                      "table.txt",
                      {0.125f, 0.125f, 4.05f, 1.36f, 4.0f, {1.0f}, 0},
                      {"--gain", "0.125", "--estimate", "4.05", "--deviation", "1.36"}},
        // The name gives the gain and the start of Deviation; the options override the rest.
        parameterCase{"NamedTableWithSamples",
                      "P3C.txt",
                      {0.25f, 0.25f, 4.0f, 0.5f, 4.0f, {1.0f, 0.5f}, 0},
                      {"--samples", "1.0,0.5"}}),
    [](const testing::TestParamInfo<parameterCase>& info) { return info.param.name; });

// A table whose Timeout never falls to the threshold ends at row 999, as rtt-table's does: the
// 999 rows are right, a row 1000 is one too many.
TEST(OtherParameters, TableEndsAtRow999) {
  const parameterSet set{0.125f, 0.125f, 4.0f, 0.5f, 0.0f, {1.0f}, 0};
  const std::string table = exactTableOf(set);
  const std::vector<std::string> options = {"--gain",      "0.125", "--deviation", "0.5",
                                            "--threshold", "0",     "--exact"};
  ASSERT_EQ(harness::linesOf(table).size(), 1001U);
  const harness::runResult run = explain("long.txt", table, options);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  const harness::runResult longer =
      explain("long.txt", table + harness::linesOf(table).back() + "\n",
              {"--threshold", "0", "--gain", "0.125", "--deviation", "0.5"});
  EXPECT_EQ(longer.exitStatus, 1);
  EXPECT_EQ(longer.err,
            "rtt-explain: long.txt:1002: more than 999 iterations: a table ends at row 999\n");
}

// --- The structure of a table -----------------------------------------------------------------

struct structureCase {
  const char* name;
  std::string table;  // a P3A.txt
  const char* err;    // after "rtt-explain: "
  int status = 1;     // 2 for a file that is no table at all
};

std::string realLines(const std::string& name, std::size_t first, std::size_t count) {
  const std::vector<std::string> lines = harness::linesOf(realTable(name));
  const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(first);
  return harness::joinedLines(
      std::vector<std::string>(begin, begin + static_cast<std::ptrdiff_t>(count)));
}

std::vector<structureCase> structureCases() {
  const std::string p3a = realTable("P3A.txt");
  const std::vector<std::string> lines = harness::linesOf(p3a);
  std::vector<std::string> skipped = lines;
  skipped.erase(skipped.begin() + 4);
  std::vector<std::string> short5 = lines;
  short5[3] = withCell(short5[3], 5, "");
  return {
      {"RowAfterTheEnd", p3a + lines.back() + "\n",
       "P3A.txt:22: a row after row 19, which ends the table: its Timeout 3.9717 is not above "
       "4.0"},
      {"StopsEarly", realLines("P3A.txt", 0, 19),
       "P3A.txt:20: the table stops at row 17, whose Timeout 4.5273 is above 4.0; row 18 is due"},
      {"OnlyRowZero", realLines("P3A.txt", 0, 2),
       "P3A.txt:3: the table stops at row 0; row 1 is due"},
      {"OnlyHeader", realLines("P3A.txt", 0, 1), "P3A.txt:2: the table ends before its row 0", 2},
      {"WrongNumberOfCells", harness::joinedLines(short5), "P3A.txt:4: expected 6 cells, found 5"},
      // Row 3 numbered 4: the number is wrong once, and row 4 after it is right again.
      {"RowNumberOutOfSequence", withLineCell(p3a, 4, 0, "4"),
       "P3A.txt:5: Iteration: expected 3, found 4: the row after row 2"},
      // The end is named by the Timeout that decides it: the value due, not the one written.
      {"StopsEarlyWithAWrongTimeout", withLineCell(realLines("P3A.txt", 0, 18), 17, 5, "3.8777"),
       "P3A.txt:18: Timeout: expected 4.8286 to 4.8287, found 3.8777: Timeout = 1.3542 + 4 x "
       "0.8686 = 4.8286 from the cells as written, 4.8287 in rtt-table's arithmetic\n"
       "rtt-explain: P3A.txt:19: the table stops at row 16, whose Timeout is due as 4.8287 "
       "(written 3.8777), which is above 4.0; row 17 is due"},
      {"RowAfterTheEndWithAWrongTimeout", withLineCell(p3a, 20, 5, "4.0222") + lines.back() + "\n",
       "P3A.txt:21: Timeout: expected 3.9717, found 4.0222: Timeout = 1.2373 + 4 x 0.6836 = "
       "3.9717\n"
       "rtt-explain: P3A.txt:22: a row after row 19, which ends the table: its Timeout is due as "
       "3.9717 (written 4.0222), which is not above 4.0"},
  };
}

class Structure : public testing::TestWithParam<structureCase> {};

TEST_P(Structure, IsNamedWithItsLine) {
  const harness::runResult run = explain("P3A.txt", GetParam().table);
  EXPECT_EQ(run.exitStatus, GetParam().status);
  EXPECT_EQ(run.err, std::string("rtt-explain: ") + GetParam().err + "\n");
  EXPECT_EQ(run.termSignal, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, Structure, testing::ValuesIn(structureCases()),
                         [](const testing::TestParamInfo<structureCase>& info) {
                           return info.param.name;
                         });

// With --rows N the table has N rows whatever its Timeouts; without, the Timeout as written
// decides where it ends when it is right, and the value due when it is wrong: a typo that puts
// a Timeout below the threshold does not end the table.
TEST(Structure, EndIsJudgedFromTheTimeoutAsWritten) {
  const std::string p3a = realTable("P3A.txt");
  const harness::runResult early = explain("P3A.txt", withLineCell(p3a, 19, 5, "3.9000"));
  EXPECT_EQ(early.exitStatus, 1);
  EXPECT_EQ(early.err,
            "rtt-explain: P3A.txt:20: Timeout: expected 4.2412 to 4.2413, found 3.9000: Timeout "
            "= 1.2712 + 4 x 0.7425 = 4.2412 from the cells as written, 4.2413 in rtt-table's "
            "arithmetic\n");
  const std::vector<std::string> rows = {"--rows", "3"};
  const harness::runResult three = explain("P3A.txt", realLines("P3A.txt", 0, 5), rows);
  EXPECT_EQ(three.err, "");
  EXPECT_EQ(three.exitStatus, 0);
  EXPECT_NE(three.out.find("(rtt-table: 7.7949), row 3 of 3: the table ends here\n"),
            std::string::npos)
      << three.out;
  const harness::runResult two = explain("P3A.txt", realLines("P3A.txt", 0, 4), rows);
  EXPECT_EQ(two.err, "rtt-explain: P3A.txt:5: the table stops at row 2; row 3 of 3 is due\n");
  const harness::runResult four = explain("P3A.txt", realLines("P3A.txt", 0, 6), rows);
  EXPECT_EQ(four.err,
            "rtt-explain: P3A.txt:6: a row after row 3, which ends the table: a table of 3 rows\n");
}

// As a person writes a table: blanks for tabs, no header, CR LF line ends, no final newline,
// blank lines; the notes keep the CR where it was.
TEST(AsWritten, ReadsTableAsAPersonWritesIt) {
  std::string typed;
  for (const std::string& line : harness::linesOf(realTable("P3C.txt"))) {
    std::string spaced;
    for (const char c : line) spaced += c == '\t' ? std::string("  ") : std::string(1, c);
    typed += spaced + "\r\n";
  }
  typed = typed.substr(typed.find('\n') + 1);  // no header
  typed = "\r\n" + typed.substr(0, typed.size() - 2);
  const harness::runResult run = explain("P3C.txt", typed);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  harness::expectSameBytes(withoutNotes(run.out), typed);
  EXPECT_NE(
      run.out.find("\t# Difference = 1.0000 - 3.2500 = -2.2500; EstimatedRTT = 3.2500 + 0.25 "
                   "x -2.2500 = 2.6875; Deviation = 1.1250 + 0.25 x (2.2500 - 1.1250) = 1.4063 "
                   "(rtt-table: 1.4062);"),
      std::string::npos)
      << run.out;
}

// A cell is judged at the precision it is written in, but never coarser than two decimals:
// 3.6 and 3.7 are read as 3.60 and 3.70, which 3.625 neither rounds nor cuts to. To five
// decimals, only what 4.0 + 0.125 x (1.0 - 4.0) gives is right: the start values and the
// sample are given, so 3.62503 is as wrong as 3.62520.
TEST(AsWritten, JudgesACellAtItsPrecision) {
  const std::string p3a = realTable("P3A.txt");
  for (const char* right : {"3.62", "3.63", "3.62500", "3.625000000000", "3.62500000000000000",
                            "3.6250000000000000000000"}) {
    EXPECT_EQ(explain("P3A.txt", withLineCell(p3a, 2, 2, right)).exitStatus, 0) << right;
  }
  for (const char* wrong : {"3.6", "3.7", "3.64", "3.62503", "3.62520"}) {
    EXPECT_EQ(explain("P3A.txt", withLineCell(p3a, 2, 2, wrong)).exitStatus, 1) << wrong;
  }
  const harness::runResult wrong = explain("P3A.txt", withLineCell(p3a, 2, 2, "3.8"));
  EXPECT_EQ(wrong.err,
            "rtt-explain: P3A.txt:3: EstimatedRTT: expected 3.62 to 3.63, found 3.8: "
            "EstimatedRTT = 4.0000 + 0.125 x -3.0000 = 3.63 from the cells as written, 3.62 in "
            "rtt-table's arithmetic\n");
  const harness::runResult coarse =
      explain("P3A.txt", withLineCell(p3a, 2, 2, "3.6"), {"--decimals", "1"});
  EXPECT_EQ(coarse.err, "");
  EXPECT_EQ(coarse.exitStatus, 0);
}

// --- --exact ----------------------------------------------------------------------------------

struct exactCase {
  const char* name;
  std::string table;  // a P3C.txt
  std::string err;    // after "rtt-explain: "
};

std::vector<exactCase> exactCases() {
  const std::string p3c = realTable("P3C.txt");
  const std::vector<std::string> lines = harness::linesOf(p3c);
  std::vector<std::string> spaced = lines;
  spaced[3] = withCell(spaced[3], 1, " 1.0000");
  std::vector<std::string> crlf = lines;
  crlf[2] += "\r";
  const std::string row1 =
      "\"1\\t\\t\\t\\t1.0000        \\t\\t3.2500      \\t\\t1.1250 \\t\\t-3.0000  "
      "     \\t7.7500\"";
  const std::string row2 =
      "\"2\\t\\t\\t\\t1.0000        \\t\\t2.6875      \\t\\t1.4062 \\t\\t-2.2500  "
      "     \\t8.3125\"";
  return {
      {"TieRoundedUp", withLineCell(p3c, 3, 3, "1.4063"),
       "P3C.txt:4: expected " + row2 + ", found " +
           "\"2\\t\\t\\t\\t1.0000        \\t\\t2.6875      \\t\\t1.4063 \\t\\t-2.2500       "
           "\\t8.3125\": Deviation: 1.4063 rounds the tie 1.40625 away from the even digit; "
           "rtt-table's ties go to the even digit, 1.4062"},
      {"Blanks", harness::joinedLines(spaced),
       "P3C.txt:4: expected " + row2 + ", found " +
           "\"2\\t\\t\\t\\t 1.0000        \\t\\t2.6875      \\t\\t1.4062 \\t\\t-2.2500       "
           "\\t8.3125\": the cells are right, but rtt-table separates them with other blanks "
           "and tabs"},
      {"ThreeDecimals", withLineCell(p3c, 2, 2, "3.250"),
       "P3C.txt:3: expected " + row1 + ", found " +
           "\"1\\t\\t\\t\\t1.0000        \\t\\t3.250      \\t\\t1.1250 \\t\\t-3.0000       "
           "\\t7.7500\": EstimatedRTT: rtt-table writes four decimals, 3.2500"},
      {"CarriageReturn", harness::joinedLines(crlf),
       "P3C.txt:3: expected " + row1 + ", found " +
           "\"1\\t\\t\\t\\t1.0000        \\t\\t3.2500      \\t\\t1.1250 \\t\\t-3.0000       "
           "\\t7.7500\\r\": rtt-table ends its lines with a newline alone, without a CR"},
      {"WrongCell", withLineCell(p3c, 2, 5, "7.7600"),
       "P3C.txt:3: expected " + row1 + ", found " +
           "\"1\\t\\t\\t\\t1.0000        \\t\\t3.2500      \\t\\t1.1250 \\t\\t-3.0000       "
           "\\t7.7600\": Timeout: expected 7.7500, found 7.7600: Timeout = 3.2500 + 4 x 1.1250 = "
           "7.7500"},
      {"EndsEarly", realLines("P3C.txt", 0, 11),
       "P3C.txt:12: expected \"10\\t\\t\\t\\t1.0000        \\t\\t1.1689      \\t\\t0.5913 "
       "\\t\\t-0.2253       \\t3.5341\", found the end of the table"},
      {"LineAfterTheEnd", p3c + "\n",
       "P3C.txt:13: expected the end of the table, found \"\": the table ends at row 10"},
      {"ByteOrderMark", "\xEF\xBB\xBF" + p3c,
       "P3C.txt:1: expected \"Iteration #\\t\\tSampleRTT\\t\\tEstimatedRTT\\t\\t  "
       "Deviation\\t\\tDifference\\t\\tTimeout\", found \"\\xef\\xbb\\xbfIteration "
       "#\\t\\tSampleRTT\\t\\tEstimatedRTT\\t\\t  Deviation\\t\\tDifference\\t\\tTimeout\": "
       "the file begins with a UTF-8 byte-order mark, EF BB BF, which rtt-table does not write"},
  };
}

class Exact : public testing::TestWithParam<exactCase> {};

// The first line that differs from rtt-table's is reported with the line due and why; the
// lines before it are explained, and no line after it is read.
TEST_P(Exact, ReportsTheFirstLineThatDiffers) {
  const harness::runResult run = explain("P3C.txt", GetParam().table, {"--exact"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "rtt-explain: " + GetParam().err + "\n");
}

INSTANTIATE_TEST_SUITE_P(Tables, Exact, testing::ValuesIn(exactCases()),
                         [](const testing::TestParamInfo<exactCase>& info) {
                           return info.param.name;
                         });

// A tie written half up is right by default.
TEST(Exact, TieRoundedUpIsRightByDefault) {
  const harness::runResult run =
      explain("P3C.txt", withLineCell(realTable("P3C.txt"), 3, 3, "1.4063"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// --- Marking many tables: --brief ---------------------------------------------------------------

// A class's tables, right and wrong: one line each, in the order given, nothing on standard
// error. Each table takes the parameters of its own name (P3C.txt's are not P3A.txt's); a
// table with two slips gets its first; the checks that end the process without --brief (a
// file that cannot be opened or read, a line of a megabyte) end only their own table's.
TEST(Brief, MarksEachTableWithOneLine) {
  const harness::scratchDirectory directory;
  for (const char* folder : {"right", "slips", "empty", "long", "folder"}) {
    std::filesystem::create_directory(directory.path / folder);
  }
  directory.write("right/P3A.txt", realTable("P3A.txt"));
  directory.write("right/P3C.txt", realTable("P3C.txt"));
  directory.write("slips/P3B.txt",
                  withLineCell(withLineCell(realTable("P3B.txt"), 4, 2, "3.3098"), 6, 3, "1.0000"));
  directory.write("empty/P3A.txt", "");
  directory.write("long/P3A.txt", std::string(1 << 20, '7') + "\n");
  std::filesystem::create_directory(directory.path / "folder/P3B.txt");
  const harness::runResult run =
      harness::runIn(directory, program,
                     {"--brief", "right/P3A.txt", "slips/P3B.txt", "missing/P3C.txt",
                      "folder/P3B.txt", "empty/P3A.txt", "long/P3A.txt", "right/P3C.txt"});
  EXPECT_EQ(run.exitStatus, 2);  // the worst of the tables': some could not be checked
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(
      run.out,
      "right/P3A.txt: OK\n"
      "slips/P3B.txt:5: EstimatedRTT: expected 3.0098, found 3.3098: EstimatedRTT = 3.2969 + "
      "0.125 x -2.2969 = 3.0098\n"
      "missing/P3C.txt: cannot open missing/P3C.txt: No such file or directory\n"
      "folder/P3B.txt: cannot read folder/P3B.txt: Is a directory\n"
      "empty/P3A.txt:1: an empty file, not a time-out table\n"
      "long/P3A.txt:1: line longer than 4096 bytes\n"
      "right/P3C.txt: OK\n");
}

// The options hold for every table; standard input is one of them, named as messages name it.
TEST(Brief, AllRightIsExitStatusZero) {
  const harness::scratchDirectory directory;
  directory.write("mine.txt", realTable("P3C.txt"));
  directory.write("P3A.txt", realTable("P3C.txt"));
  const harness::runResult run = harness::runIn(
      directory, "/bin/sh",
      {"-c",
       "'" + program + "' --brief --gain 0.25 --deviation 0.5 mine.txt - P3A.txt < mine.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  harness::expectSameBytes(run.out, "mine.txt: OK\nstandard input: OK\nP3A.txt: OK\n");
}

// --- Command line -----------------------------------------------------------------------------

struct usageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // the first line, after "rtt-explain: "
};

class Usage : public testing::TestWithParam<usageCase> {};

TEST_P(Usage, IsAUsageError) {
  const harness::scratchDirectory directory;
  directory.write("P3A.txt", realTable("P3A.txt"));
  directory.write("table.txt", realTable("P3A.txt"));
  const harness::runResult run = harness::runIn(directory, program, GetParam().arguments);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            std::string("rtt-explain: ") + GetParam().message);
  EXPECT_NE(run.err.find("\nUsage: rtt-explain [--gain G]"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, Usage,
    testing::Values(
        usageCase{"UnknownOption", {"--gains", "0.1", "P3A.txt"}, "unrecognized option '--gains'"},
        usageCase{"MissingValue", {"P3A.txt", "--gain"}, "option '--gain' requires an argument"},
        usageCase{"NotANumber",
                  {"--estimate", "4.0e0", "P3A.txt"},
                  "--estimate: '4.0e0' is not a number such as 0.125 (at most 15 digits)"},
        usageCase{"SampleNotANumber",
                  {"--samples", "1.0,,2.0", "P3A.txt"},
                  "--samples: '' is not a number such as 0.125 (at most 15 digits)"},
        usageCase{"GainZero", {"--gain", "0", "P3A.txt"}, "--gain: the gain 0 is outside (0, 1]"},
        usageCase{"GainAboveOne",
                  {"--deviation-gain", "1.01", "P3A.txt"},
                  "--deviation-gain: the gain 1.01 is outside (0, 1]"},
        usageCase{"NegativeDeviation",
                  {"--deviation", "-0.5", "P3A.txt"},
                  "--deviation: a negative deviation, -0.5"},
        usageCase{"NoGainFromTheName",
                  {"--deviation", "0.5", "table.txt"},
                  "missing --gain: only a table named P3A.txt, P3B.txt or P3C.txt gives it"},
        usageCase{"NoDeviationFromStandardInput",
                  {"--gain", "0.125"},
                  "missing --deviation: only a table named P3A.txt, P3B.txt or P3C.txt gives it"},
        usageCase{"RowsOutOfRange",
                  {"--rows", "1000", "P3A.txt"},
                  "--rows: '1000' is not a number of rows from 1 to 999"},
        usageCase{"ExtraOperand", {"P3A.txt", "P3B.txt"}, "extra operand 'P3B.txt'"},
        // rtt-table writes 99999997952.0000 and, in row 1, a Deviation of 16 digits.
        usageCase{"CellsLongerThanRead",
                  {"--estimate", "99999999999", "P3A.txt"},
                  "the table of these options has a cell of more than 15 digits in row 1, "
                  "137500000256.0000, more than a cell is read with"},
        usageCase{"DecimalsOutOfRange",
                  {"--decimals", "13", "P3A.txt"},
                  "--decimals: '13' is not a number of decimals from 0 to 12"},
        usageCase{"UnknownShowLevel",
                  {"--show", "values", "P3A.txt"},
                  "--show: 'values' is not full, hints or verdict"},
        usageCase{"BriefWithoutTable", {"--brief", "--gain", "0.125"}, "missing TABLE to mark"},
        usageCase{"BriefWithHtml",
                  {"--brief", "--html", "P3A.txt"},
                  "--html writes one page; --brief marks many files"},
        usageCase{"BriefWithATableWithoutItsParameters",
                  {"--brief", "P3A.txt", "table.txt"},
                  "missing --gain for 'table.txt': only a table named P3A.txt, P3B.txt or "
                  "P3C.txt gives it"}),
    [](const testing::TestParamInfo<usageCase>& info) { return info.param.name; });

// The recipe of the README and the manual page gives back a table byte for byte, also one
// saved with CR LF line ends, whose CR follows the note.
TEST(NotesCutOff, BySedGiveTheTableBack) {
  const std::string recipe = "sed 's/\\t# [^\\r]*//'";
  EXPECT_NE(sourceFile("../../README.md").find("`" + recipe + "`"), std::string::npos);
  std::string crlf;
  for (const std::string& line : harness::linesOf(realTable("P3C.txt"))) crlf += line + "\r\n";
  const std::string command = "'" + program + "' P3C.txt | " + recipe;
  for (const std::string& table : {realTable("P3C.txt"), crlf}) {
    const harness::scratchDirectory directory;
    directory.write("P3C.txt", table);
    const harness::runResult run = harness::runIn(directory, "/bin/sh", {"-c", command});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    harness::expectSameBytes(run.out, table);
  }
}

TEST(CommandLine, HelpAndVersion) {
  const harness::scratchDirectory directory;
  const harness::runResult help = harness::runIn(directory, program, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: rtt-explain [--gain G]")) << help.out;
  EXPECT_NE(help.out.find("--exact"), std::string::npos);
  const harness::runResult version = harness::runIn(directory, program, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("rtt-explain (lumaro-traces) ")) << version.out;
}

// A table named by its path takes the defaults of its last component; standard input is read
// without TABLE or with -.
TEST(CommandLine, NamesAndStandardInput) {
  const harness::scratchDirectory directory;
  std::filesystem::create_directory(directory.path / "work");
  directory.write("work/P3B.txt", realTable("P3B.txt"));
  const harness::runResult named = harness::runIn(directory, program, {"work/P3B.txt"});
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.exitStatus, 0);
  const harness::runResult input =
      harness::runIn(directory, program, {"--gain", "0.125", "--deviation", "0.5", "-"});
  EXPECT_EQ(input.err, "rtt-explain: standard input:1: an empty file, not a time-out table\n");
  EXPECT_EQ(input.exitStatus, 2);
  const harness::runResult missing = harness::runIn(directory, program, {"P3A.txt"});
  EXPECT_EQ(missing.err, "rtt-explain: cannot open P3A.txt: No such file or directory\n");
  EXPECT_EQ(missing.exitStatus, 2);
}

// --- Bad input --------------------------------------------------------------------------------

struct badInput {
  const char* name;
  std::string content;
  std::string err;  // after "rtt-explain: "; the first bytes only when it ends in "..."
};

std::string pt1bTrace() {
  const harness::runResult run = harness::runWithNumbers(PT1B_SOLVER, "1 1 3 3 0 1 3 0 3 1 2 1 2");
  return run.out;
}

std::vector<badInput> badInputs() {
  std::string nulCell = realTable("P3A.txt");
  nulCell.replace(nulCell.find("3.6250"), 6,
                  std::string("3.6\0"
                              "50",
                              6));
  return {
      {"Empty", "", "t.txt:1: an empty file, not a time-out table"},
      {"BlankLines", "\n \t\n", "t.txt:3: only blank lines, not a time-out table"},
      {"Binary", std::string("\x01\x7f\xff\xfe\x00\x80\n\x02", 8),
       "t.txt is not a text file: it holds bytes that are neither text nor UTF-8 characters"},
      {"NulInACell", nulCell,
       "t.txt:3: EstimatedRTT: expected 3.6250, found \"3.6\\x0050\", not a number: EstimatedRTT = "
       "4.0000 + 0.125 x -3.0000 = 3.6250"},
      {"MegabyteLine", std::string(1 << 20, '7') + "\n", "t.txt:1: line longer than 4096 bytes"},
      {"RowZeroWithASample", "0 1.0 4.0000 0.5000 - -\n",
       "t.txt:1: expected row 0 of a time-out table, \"0 - EstimatedRTT Deviation - -\", found "
       "\"0 1.0 4.0000 0.5000 - -\": cell 2, \"1.0\": row 0 has \"-\" there"},
      {"BackoffTrace", pt1bTrace(),
       "t.txt:1: expected row 0 of a time-out table, \"0 - EstimatedRTT Deviation - -\", found "
       "\"--------------------------------------------------\": it has 1 cell, not 6"},
  };
}

class BadInput : public testing::TestWithParam<badInput> {};

// A clear message and exit status 2 (no time-out table, or none that can be read), or 1 for
// a table with a cell that is not a number; never a crash or a hang.
TEST_P(BadInput, IsRefusedWithAMessage) {
  const harness::runResult run =
      explain("t.txt", GetParam().content, {"--gain", "0.125", "--deviation", "0.5"});
  EXPECT_EQ(run.termSignal, 0);
  EXPECT_EQ(run.exitStatus, std::string(GetParam().name) == "NulInACell" ? 1 : 2);
  EXPECT_EQ(run.err, "rtt-explain: " + GetParam().err + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, testing::ValuesIn(badInputs()),
                         [](const testing::TestParamInfo<badInput>& info) {
                           return info.param.name;
                         });

// What is no time-out table at all is trouble with --exact as without: random bytes, a trace
// of backoff, the plot of rtt-plot; the message is the same.
TEST(BadInput, NoTableIsTroubleAlsoWithExact) {
  std::mt19937 random(29);
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(random() % 256);
  const harness::scratchDirectory directory;
  directory.write("P3A.txt", realTable("P3A.txt"));
  const harness::runResult plot = harness::runIn(directory, RTT_PLOT, {"P3A.txt"});
  const harness::runResult svg = harness::runIn(directory, RTT_PLOT, {"--svg", "P3A.txt"});
  ASSERT_EQ(plot.exitStatus, 0) << plot.err;
  for (const std::string& content : {bytes, pt1bTrace(), plot.out, svg.out}) {
    const std::vector<std::string> options = {"--gain", "0.125", "--deviation", "0.5"};
    std::vector<std::string> exact = options;
    exact.emplace_back("--exact");
    const harness::runResult asWritten = explain("t.txt", content, options);
    const harness::runResult compared = explain("t.txt", content, exact);
    EXPECT_EQ(asWritten.exitStatus, 2) << asWritten.err;
    EXPECT_EQ(compared.exitStatus, 2) << compared.err;
    // The notes of the forms read are not said under --exact; the fault is the same.
    std::string faults;
    for (const std::string& line : harness::linesOf(asWritten.err)) {
      if (line.find(": note: ") == std::string::npos) faults += line + "\n";
    }
    EXPECT_EQ(compared.err, faults);
  }
}

TEST(BadInput, EndlessZeros) {
  const harness::scratchDirectory directory;
  const harness::runResult run =
      harness::runIn(directory, program, {"--gain", "0.125", "--deviation", "0.5", "/dev/zero"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "rtt-explain: /dev/zero is not a text file: it holds only NUL bytes\n");
}

}  // namespace

// --html: the same check, shown as a page of rows beside rtt-plot's plot; the stepping is
// tested in a browser (tests/browser).
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Text as the page holds it: with the entities of the SVG writer's escaping.
std::string asOnThePage(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

TEST(ExplainTablePage, RealTablesGiveARowPerStepAndThePlot) {
  for (const std::string& name : tableNames) {
    SCOPED_TRACE(name);
    const harness::scratchDirectory directory;
    directory.write(name, realTable(name));
    const harness::runResult text = harness::runIn(directory, program, {name});
    const harness::runResult page = harness::runIn(directory, program, {"--html", name});
    EXPECT_EQ(page.exitStatus, 0);
    EXPECT_EQ(page.err, text.err);
    EXPECT_TRUE(page.out.starts_with("<!DOCTYPE html>\n"));
    // A step per row, row 0 with the header.
    EXPECT_EQ(occurrences(page.out, "<section class=\"step\""),
              harness::linesOf(text.out).size() - 1);
    EXPECT_EQ(occurrences(page.out, "<svg "), 1U);
    EXPECT_EQ(occurrences(page.out, "class=\"line fault\""), 0U);
    EXPECT_NE(page.out.find("data-step-name=\"row\" data-mark=\"data-iteration\""),
              std::string::npos);
    for (const std::string& line : harness::linesOf(text.out)) {
      const std::size_t note = line.find("\t# ");
      if (note != std::string::npos) {
        EXPECT_NE(page.out.find(asOnThePage(line.substr(note))), std::string::npos) << line;
      }
    }
  }
}

// What a screen reader says of a row is its values as written; the slider names the row.
TEST(ExplainTablePage, RowsAreSummedUpForAScreenReader) {
  const harness::scratchDirectory directory;
  directory.write("P3A.txt", realTable("P3A.txt"));
  const harness::runResult page = harness::runIn(directory, program, {"--html", "P3A.txt"});
  EXPECT_EQ(page.exitStatus, 0);
  EXPECT_NE(page.out.find("data-step=\"0\" data-words=\"row 0 of 0 to 19\" "
                          "data-summary=\"EstimatedRTT 4.0000, Deviation 0.5000\""),
            std::string::npos);
  EXPECT_NE(page.out.find("data-step=\"1\" data-words=\"row 1 of 0 to 19\" "
                          "data-summary=\"SampleRTT 1.0000, EstimatedRTT 3.6250, Deviation "
                          "0.8125, Difference -3.0000, Timeout 6.8750\""),
            std::string::npos);
  EXPECT_NE(page.out.find("aria-valuetext=\"row 0 of 0 to 19\""), std::string::npos);
}

TEST(ExplainTablePage, SlipOpensAtItsRowWithTheSameMessages) {
  const harness::scratchDirectory directory;
  directory.write("mine.txt", sourceFile("tables/mine.txt"));
  const std::vector<std::string> options = {"--gain", "0.125", "--deviation", "0.5"};
  std::vector<std::string> textArguments = options;
  textArguments.emplace_back("mine.txt");
  std::vector<std::string> pageArguments = textArguments;
  pageArguments.insert(pageArguments.begin(), "--html");
  const harness::runResult text = harness::runIn(directory, program, textArguments);
  const harness::runResult page = harness::runIn(directory, program, pageArguments);
  EXPECT_EQ(page.exitStatus, 1);
  EXPECT_EQ(page.err, text.err);
  EXPECT_NE(page.out.find("data-step=\"3\" data-step-name=\"row\" data-mark=\"data-iteration\" "
                          "data-fault=\"3\""),
            std::string::npos);
  // The step shown, every row's in print, and the fault's on the first page of print.
  EXPECT_EQ(occurrences(page.out, "class=\"line fault\""), 3U);
  EXPECT_NE(page.out.find("wrong: line 5: EstimatedRTT: expected 3.0098, found 3.3098"),
            std::string::npos);
}

TEST(ExplainTablePage, TableThatStopsEarlySaysWhereItEnds) {
  const harness::scratchDirectory directory;
  const std::vector<std::string> lines = harness::linesOf(realTable("P3A.txt"));
  directory.write("P3A.txt", harness::joinedLines({lines.begin(), lines.begin() + 5}));
  const harness::runResult text = harness::runIn(directory, program, {"P3A.txt"});
  const harness::runResult page = harness::runIn(directory, program, {"--html", "P3A.txt"});
  EXPECT_EQ(page.exitStatus, 1);
  EXPECT_EQ(page.err, text.err);
  EXPECT_NE(page.out.find("(the table ends here)"), std::string::npos);
  EXPECT_NE(page.out.find("data-fault=\"3\""), std::string::npos);
}

// --- Marking as a careful teacher marks -------------------------------------------------------
//
// The tables below are worked here by each careful way of working (a program in float or in
// double, by hand rounding or cutting at some decimals and carrying what is written), with the
// slips, method errors and forms of the cases; the cells a teacher flags follow from how each
// table was made, not from running rtt-explain.
namespace {

// An exercise as its options give it.
struct exercise {
  std::string gain;
  std::string deviationGain;
  std::string estimate;
  std::string deviation;
  std::string threshold;
  std::vector<std::string> samples;
  int rows;  // 0: the table ends by the threshold

  std::vector<std::string> options() const {
    std::string list;
    for (const std::string& sample : samples) list += (list.empty() ? "" : ",") + sample;
    std::vector<std::string> given = {"--gain",      gain,      "--deviation-gain", deviationGain,
                                      "--estimate",  estimate,  "--deviation",      deviation,
                                      "--threshold", threshold, "--samples",        list};
    if (rows > 0) {
      given.emplace_back("--rows");
      given.push_back(std::to_string(rows));
    }
    return given;
  }
};

const exercise p3a{"0.125", "0.125", "4.0", "0.5", "4.0", {"1.0"}, 0};

// How the table is worked.
enum class working { inFloat, inDouble, rounding, cutting };

struct way {
  const char* name;
  working kind;
  int decimals;
};

// The method errors of the cases.
enum class method { right, deviationFromNewEstimate, noAbsoluteValue, gainsSwapped, twoDeviations };

// A table as worked: row 0 first, each row its six cells as written.
using workedTable = std::vector<std::array<std::string, 6>>;

long double numberOf(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

std::string fixedText(long double value, int decimals) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
  return text.data();
}

// value at decimals as a person writes it: rounded half away from zero, or cut.
long double written(long double value, const way& how) {
  const long double scale = std::pow(10.0L, how.decimals);
  const long double scaled = value * scale;
  const long double nudged = scaled + (scaled < 0 ? -1e-9L : 1e-9L);
  const long double whole = how.kind == working::cutting ? std::trunc(nudged) : std::round(nudged);
  return whole / scale;
}

long double sampleOf(const exercise& ex, int row) {
  const auto index = static_cast<std::size_t>(row - 1);
  return numberOf(index < ex.samples.size() ? ex.samples[index] : ex.samples.back());
}

// The table worked the given way: in float (as rtt-table computes, the Deviation step in
// double) or double, printed at the way's decimals; or by hand, each value written at the
// decimals and carried as written. slipRow's EstimatedRTT is written slip higher; carried or
// not.
struct slip {
  int row = 0;
  long double amount = 0;
  bool carried = true;
};

workedTable work(const exercise& ex, const way& how, method m = method::right, slip copied = {}) {
  const bool program = how.kind == working::inFloat || how.kind == working::inDouble;
  const auto shown = [&](long double value) {
    return program ? fixedText(value, how.decimals) : fixedText(written(value, how), how.decimals);
  };
  const auto kept = [&](long double value) {
    if (how.kind == working::inFloat) return static_cast<long double>(static_cast<float>(value));
    if (how.kind == working::inDouble) return static_cast<long double>(static_cast<double>(value));
    return written(value, how);
  };
  long double g = numberOf(ex.gain);
  long double h = numberOf(ex.deviationGain);
  if (m == method::gainsSwapped) std::swap(g, h);
  if (how.kind == working::inFloat) {
    g = static_cast<float>(g);
    h = static_cast<float>(h);
  }
  long double estimate = kept(numberOf(ex.estimate));
  long double deviation = kept(numberOf(ex.deviation));
  const long double threshold = how.kind == working::inFloat
                                    ? static_cast<float>(numberOf(ex.threshold))
                                    : numberOf(ex.threshold);
  workedTable table = {{"0", "-", shown(estimate), shown(deviation), "-", "-"}};
  for (int row = 1; row <= 999; ++row) {
    const long double sample = kept(sampleOf(ex, row));
    const long double difference = kept(sample - estimate);
    long double next = kept(estimate + kept(g * difference));
    if (how.kind == working::inDouble) next = static_cast<double>(estimate + g * difference);
    const long double used = m == method::deviationFromNewEstimate ? sample - next : difference;
    const long double size = m == method::noAbsoluteValue ? used : std::fabs(used);
    deviation = kept(deviation + h * (size - deviation));
    std::string estimateText = shown(next);
    if (row == copied.row) {
      estimateText = shown(next + copied.amount);
      if (copied.carried) next = kept(next + copied.amount);
    }
    estimate = next;
    const long double factor = m == method::twoDeviations ? 2 : 4;
    const long double timeout = kept(estimate + kept(factor * deviation));
    table.push_back({std::to_string(row), shown(sample), estimateText, shown(deviation),
                     shown(difference), shown(timeout)});
    const long double judged = program ? timeout : written(timeout, how);
    if (ex.rows > 0 ? row == ex.rows : !(judged > threshold)) break;
  }
  return table;
}

// The table as a program in double computes it in its own order of operations (the weighted
// means (1 - G) x EstimatedRTT + G x SampleRTT and (1 - H) x Deviation + H x |Difference|) and
// prints it with every digit its shortest round-trip text needs, as Python's print() does.
workedTable allDigitsInDouble(const exercise& ex) {
  const auto shortest = [](double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    std::string written(text.data(), result.ptr);
    if (written.find('.') == std::string::npos) written += ".0";
    return written;
  };
  const double g = std::stod(ex.gain);
  const double h = std::stod(ex.deviationGain);
  double estimate = std::stod(ex.estimate);
  double deviation = std::stod(ex.deviation);
  workedTable table = {{"0", "-", shortest(estimate), shortest(deviation), "-", "-"}};
  for (int row = 1; row <= 999; ++row) {
    const auto sample = static_cast<double>(sampleOf(ex, row));
    const double difference = sample - estimate;
    estimate = (1 - g) * estimate + g * sample;
    deviation = (1 - h) * deviation + h * std::fabs(difference);
    const double timeout = estimate + 4 * deviation;
    table.push_back({std::to_string(row), shortest(sample), shortest(estimate), shortest(deviation),
                     shortest(difference), shortest(timeout)});
    if (ex.rows > 0 ? row == ex.rows : !(timeout > std::stod(ex.threshold))) break;
  }
  return table;
}

std::string tableText(const workedTable& table, const std::string& gap = "  ", bool header = true) {
  std::string text = header ? "Iteration" + gap + "SampleRTT" + gap + "EstimatedRTT" + gap +
                                  "Deviation" + gap + "Difference" + gap + "Timeout\n"
                            : "";
  for (const std::array<std::string, 6>& row : table) {
    std::string line;
    for (const std::string& cell : row) line += (line.empty() ? "" : gap) + cell;
    text += line + "\n";
  }
  return text;
}

// A flagged place: a line and a column, or "row" for a message about the row or the table.
using place = std::pair<int, std::string>;

// What rtt-explain flags, from its messages; its notes are not faults.
std::set<place> flaggedBy(const std::string& err, const std::string& file) {
  std::set<place> flagged;
  const std::string prefix = "rtt-explain: " + file + ":";
  for (const std::string& line : harness::linesOf(err)) {
    if (!line.starts_with(prefix)) {
      flagged.insert({-1, line});
      continue;
    }
    const std::size_t colon = line.find(": ", prefix.size());
    const int number = std::stoi(line.substr(prefix.size(), colon - prefix.size()));
    const std::string what = line.substr(colon + 2);
    if (what.starts_with("note: ")) continue;
    const std::string word = what.substr(0, what.find(':'));
    const bool column = std::find(std::begin(columnNamesHere), std::end(columnNamesHere), word) !=
                        std::end(columnNamesHere);
    flagged.insert({number, column ? word : "row"});
  }
  return flagged;
}

// The line of row r in a table with a header: row 0 is line 2.
int lineOfRow(int row) { return row + 2; }

std::set<place> everyRow(const workedTable& table, const std::string& column) {
  std::set<place> flagged;
  for (int row = 1; row < static_cast<int>(table.size()); ++row) {
    flagged.insert({lineOfRow(row), column});
  }
  return flagged;
}

const way byHandFour{"ByHandFourDecimals", working::rounding, 4};
const way byHandTwo{"ByHandTwoDecimals", working::rounding, 2};

struct markingCase {
  const char* name;
  std::string table;
  std::vector<std::string> options;
  std::set<place> flagged;
  int status;
};

std::vector<markingCase> markingCases() {
  std::vector<markingCase> cases;
  const std::vector<std::string> options = p3a.options();
  const auto add = [&](const char* name, const std::string& table, std::set<place> flagged,
                       const std::vector<std::string>& given = {}) {
    const int status = flagged.empty() ? 0 : 1;
    cases.push_back({name, table, given.empty() ? options : given, std::move(flagged), status});
  };
  for (const way& how :
       {byHandFour, byHandTwo, way{"CutAtFour", working::cutting, 4},
        way{"CutAtSix", working::cutting, 6}, way{"DoubleAtSix", working::inDouble, 6},
        way{"FloatAtFour", working::inFloat, 4}}) {
    add(how.name, tableText(work(p3a, how)), {});
  }
  add("SlipCarried", tableText(work(p3a, byHandFour, method::right, {3, 0.3L, true})),
      {{lineOfRow(3), "EstimatedRTT"}});
  add("SlipNotCarried", tableText(work(p3a, byHandFour, method::right, {3, 0.3L, false})),
      {{lineOfRow(3), "EstimatedRTT"}});
  add("SlipAtTwoDecimalsCarried", tableText(work(p3a, byHandTwo, method::right, {5, -0.2L, true})),
      {{lineOfRow(5), "EstimatedRTT"}});

  // A Difference written wrong and used in its row: EstimatedRTT and Deviation follow from it.
  {
    workedTable table = work(p3a, byHandFour);
    const way& how = byHandFour;
    table[2][4] = "-2.5250";
    const long double difference = numberOf(table[2][4]);
    const long double e = written(numberOf(table[1][2]) + 0.125L * difference, how);
    const long double d = written(
        numberOf(table[1][3]) + 0.125L * (std::fabs(difference) - numberOf(table[1][3])), how);
    table[2][2] = fixedText(e, 4);
    table[2][3] = fixedText(d, 4);
    table[2][5] = fixedText(written(e + 4 * d, how), 4);
    // The rows below, worked on from row 2 as written.
    exercise rest = p3a;
    rest.estimate = table[2][2];
    rest.deviation = table[2][3];
    const workedTable after = work(rest, how);
    table.resize(3);
    for (std::size_t row = 1; row < after.size(); ++row) {
      std::array<std::string, 6> cells = after[row];
      cells[0] = std::to_string(row + 2);
      table.push_back(cells);
    }
    add("DifferenceSlipUsedInItsRow", tableText(table), {{lineOfRow(2), "Difference"}});
  }

  const exercise quarter{"0.125", "0.25", "4.0", "0.5", "4.0", {"1.0"}, 0};
  const workedTable fromNew = work(p3a, byHandFour, method::deviationFromNewEstimate);
  add("DeviationFromTheNewEstimate", tableText(fromNew), everyRow(fromNew, "Deviation"));
  const workedTable noAbsolute = work(p3a, byHandFour, method::noAbsoluteValue);
  add("NoAbsoluteValue", tableText(noAbsolute), everyRow(noAbsolute, "Deviation"));
  const workedTable swapped = work(quarter, byHandFour, method::gainsSwapped);
  std::set<place> bothGains = everyRow(swapped, "EstimatedRTT");
  bothGains.merge(everyRow(swapped, "Deviation"));
  add("GainsSwapped", tableText(swapped), bothGains, quarter.options());
  const workedTable twice = work(p3a, byHandFour, method::twoDeviations);
  // The table stops where its own Timeouts fall, before the due ones do: the same mistake,
  // flagged in every row and not once more for the end.
  add("TimeoutWithTwoDeviations", tableText(twice), everyRow(twice, "Timeout"));

  const workedTable right = work(p3a, byHandFour);
  const auto without = [&](std::size_t row) {
    workedTable table = right;
    table.erase(table.begin() + static_cast<std::ptrdiff_t>(row));
    return table;
  };
  add("MissingRow", tableText(without(7)), {{lineOfRow(7), "row"}});
  {
    workedTable table = right;
    table.insert(table.begin() + 6, table[5]);
    add("RepeatedRow", tableText(table), {{lineOfRow(6), "row"}});
  }
  {
    workedTable table = right;
    std::array<std::string, 6> extra = table.back();
    extra[0] = std::to_string(table.size());
    table.push_back(extra);
    add("ExtraRow", tableText(table), {{lineOfRow(static_cast<int>(right.size())), "row"}});
  }
  {
    workedTable table = right;
    for (std::size_t row = 0; row < table.size(); ++row) table[row][0] = std::to_string(row + 1);
    add("RowsNumberedFromOne", tableText(table), {{lineOfRow(0), "row"}});
  }
  add("RowZeroLeftOut", tableText(without(0)), {});
  {
    workedTable table = right;
    table[10][5] = "3.1234";
    add("TimeoutTypoBelowTheThreshold", tableText(table), {{lineOfRow(10), "Timeout"}});
  }
  {
    // Row 16 of P3A, whose Timeout 4.8287 is written "4", and the table stops there.
    workedTable table = right;
    table.resize(17);
    table[16][5] = "4";
    add("StopsEarlyWithATimeoutOfNoDecimals", tableText(table),
        {{lineOfRow(16), "Timeout"}, {lineOfRow(17), "row"}});
  }
  {
    std::string csv;
    for (const std::array<std::string, 6>& row : right) {
      std::string line;
      for (const std::string& cell : row) line += (line.empty() ? "" : ",") + cell;
      csv += line + "\r\n";
    }
    add("CommaSeparatedValues",
        "Iteration,SampleRTT,EstimatedRTT,Deviation,Difference,Timeout\r\n" + csv, {});
  }
  {
    workedTable table = right;
    for (std::array<std::string, 6>& row : table) {
      for (std::size_t k = 1; k < row.size(); ++k) {
        if (row[k] != "-") row[k] += k % 2 == 0 ? "s" : " s";
      }
    }
    add("Units", tableText(table), {});
  }
  {
    workedTable table = right;
    for (std::array<std::string, 6>& row : table) {
      for (std::string& cell : row) std::replace(cell.begin(), cell.end(), '.', ',');
    }
    add("DecimalCommas", tableText(table, "\t"), {});
    add("DecimalCommasAndSemicolons", tableText(table, ";"), {});
  }

  // Given values are exactly what was given: a Difference three units of its last decimal from
  // the given sample less the EstimatedRTT above, and a Deviation eight units from what a
  // Difference written with two decimals stands for, are wrong.
  const exercise given{"0.125", "0.25", "4.35", "1.20", "4.0", {"7.32", "2.15", "3.08", "1.46"}, 4};
  const auto samplesAsGiven = [&](workedTable table) {
    for (std::size_t row = 1; row < table.size(); ++row) table[row][1] = given.samples[row - 1];
    return table;
  };
  add("SamplesCopiedAsGiven", tableText(samplesAsGiven(work(given, byHandFour))), {},
      given.options());
  {
    workedTable table = samplesAsGiven(work(given, byHandFour));
    table[2][4] = fixedText(numberOf(table[2][4]) - 0.003L, 4);
    add("DifferenceSlipFromAGivenSample", tableText(table), {{lineOfRow(2), "Difference"}},
        given.options());
  }
  {
    workedTable table = samplesAsGiven(work(given, byHandFour));
    table[3][4] = fixedText(written(numberOf(table[3][4]), byHandTwo), 2);
    table[3][3] = fixedText(numberOf(table[3][3]) + 0.0008L, 4);
    add("DeviationSlipAfterATwoDecimalDifference", tableText(table), {{lineOfRow(3), "Deviation"}},
        given.options());
  }

  // The forms that spreadsheets, editors and programs write, each read as the same table.
  const auto separated = [&](const std::string& gap, const auto& cellText) {
    std::string text;
    for (const std::array<std::string, 6>& row : right) {
      std::string line;
      for (std::size_t k = 0; k < row.size(); ++k) {
        line += (k == 0 ? "" : gap) + cellText(row[k]);
      }
      text += line + "\n";
    }
    return text;
  };
  const auto same = [](const std::string& cell) { return cell; };
  const auto withPlus = [](const std::string& cell) {
    return cell == "-" || cell.starts_with('-') ? cell : "+" + cell;
  };
  const auto decimalComma = [](std::string cell) {
    std::replace(cell.begin(), cell.end(), '.', ',');
    return cell;
  };
  const auto emptyForDash = [&](const std::string& cell) {
    return cell == "-" ? std::string() : decimalComma(cell);
  };
  const auto quotedNumber = [&](const std::string& cell) {
    return cell == "-" ? cell : "\"" + decimalComma(cell) + "\"";
  };
  const auto inMilliseconds = [](const std::string& cell) {
    return cell == "-" || cell.find('.') == std::string::npos ? cell : cell + " ms";
  };
  const std::string header = "Iteration  SampleRTT  EstimatedRTT  Deviation  Difference  Timeout\n";
  const std::string csvHeader = "Iteration,SampleRTT,EstimatedRTT,Deviation,Difference,Timeout\n";
  add("PlusSigns", header + separated("  ", withPlus), {});
  add("TitleAboveTheHeader", "Table P3A\n" + header + separated("  ", same), {});
  add("NotesAfterTheTable",
      header + separated("  ", same) + "Notes: the table ends at row " +
          std::to_string(right.size() - 1) + ", the first Timeout not above 4.0\nTotal: " +
          std::to_string(right.size() - 1) + " rows\n",
      {});
  add("ByteOrderMarkBeforeCsv", "\xEF\xBB\xBF" + csvHeader + separated(",", same), {});
  add("EmptyCellsForDashes", separated(";", emptyForDash), {});
  add("TrailingEmptyCellOfCsv",
      separated(",", [](const std::string& cell) { return cell == "-" ? std::string() : cell; }),
      {});
  add("QuotedNumbersWithDecimalCommas", csvHeader + separated(",", quotedNumber), {});
  add("BlanksAfterTheCommas", csvHeader + separated(", ", same), {});
  add("BlanksBeforeTheCommas", separated(" ,", same), {});
  add("UnitsAfterABlankInSemicolonCells", separated(";", inMilliseconds), {});
  add("ProgramInDoubleWithAllItsDigits", tableText(allDigitsInDouble(p3a)), {});
  return cases;
}

class Marking : public testing::TestWithParam<markingCase> {};

// Each case flags exactly the cells and rows its making put wrong, and no others.
TEST_P(Marking, FlagsWhatATeacherFlags) {
  const markingCase& c = GetParam();
  const harness::runResult run = explain("mine.txt", c.table, c.options);
  EXPECT_EQ(flaggedBy(run.err, "mine.txt"), c.flagged) << run.err;
  EXPECT_EQ(run.exitStatus, c.status) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, Marking, testing::ValuesIn(markingCases()),
                         [](const testing::TestParamInfo<markingCase>& info) {
                           return info.param.name;
                         });

// For random exercises, a table worked by any careful way is right; the same table with one
// cell moved by more than any careful way moves it has exactly that cell flagged.
TEST(Marking, EveryCarefulWayIsRightAndOneWrongCellIsFlaggedAlone) {
  std::mt19937 random(2027);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto hundredths = [&](int low, int high) { return fixedText(pick(low, high) / 100.0L, 2); };
  const std::vector<std::string> gains = {"0.125", "0.25", "0.1", "0.2", "0.3"};
  const std::vector<way> ways = {{"float", working::inFloat, 4},   {"double", working::inDouble, 6},
                                 {"round2", working::rounding, 2}, {"round3", working::rounding, 3},
                                 {"round4", working::rounding, 4}, {"round6", working::rounding, 6},
                                 {"cut4", working::cutting, 4},    {"cut6", working::cutting, 6}};
  for (int trial = 0; trial < 12; ++trial) {
    exercise ex{gains[static_cast<std::size_t>(pick(0, 4))],
                gains[static_cast<std::size_t>(pick(0, 4))],
                hundredths(100, 600),
                hundredths(10, 200),
                "4.0",
                {},
                0};
    const int count = pick(2, 6);
    for (int i = 0; i < count; ++i) ex.samples.push_back(hundredths(50, trial % 2 ? 800 : 350));
    if (trial % 2) ex.rows = pick(3, 8);
    for (const way& how : ways) {
      const workedTable table = work(ex, how);
      SCOPED_TRACE(std::string(how.name) + " " + tableText(table));
      const harness::runResult run = explain("mine.txt", tableText(table), ex.options());
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.exitStatus, 0);
      const int row = pick(1, static_cast<int>(table.size()) - 1);
      const auto column = static_cast<std::size_t>(pick(1, 5));
      workedTable changed = table;
      const long double moved =
          numberOf(changed[static_cast<std::size_t>(row)][column]) + (pick(0, 1) ? 0.5L : -0.5L);
      changed[static_cast<std::size_t>(row)][column] = fixedText(moved, how.decimals);
      const harness::runResult wrong = explain("mine.txt", tableText(changed), ex.options());
      EXPECT_EQ(flaggedBy(wrong.err, "mine.txt"),
                (std::set<place>{{lineOfRow(row), std::string(columnNamesHere[column])}}))
          << wrong.err << tableText(changed);
      EXPECT_EQ(wrong.exitStatus, 1);
    }
  }
}

}  // namespace

// A page is written for any table the check reads: one that stops at a line too long to read
// (trouble, with the line shown cut and its fault), one with a row number written wrong (the
// page opens at the step of the fault, each row in a step of its own), and one with a million
// lines after its end (the page shows the rows checked and says how many lines it leaves out).
TEST(ExplainTablePage, EveryTableTheCheckReadsGetsAPage) {
  const std::vector<std::string> lines = harness::linesOf(realTable("P3A.txt"));
  const std::string head = harness::joinedLines({lines.begin(), lines.begin() + 6});
  struct pageCase {
    const char* name;
    std::string table;
    int status;
    std::string shown;  // a part of the page
  };
  const std::vector<pageCase> cases = {
      {"LongLine", head + std::string(5000, '7') + "\n", 2, "line 7: line longer than 4096 bytes"},
      {"RowNumberWrong", withLineCell(realTable("P3A.txt"), 4, 0, "7"), 1, "data-fault=\"3\""},
      {"MillionLinesAfterTheEnd",
       realTable("P3A.txt") +
           [] {
             std::string junk;
             for (int i = 0; i < 1000000; ++i) junk += "x\n";
             return junk;
           }(),
       1, "more lines, which the check read, are not shown"},
  };
  for (const pageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const harness::runResult page = explain("P3A.txt", c.table, {"--html"});
    EXPECT_EQ(page.exitStatus, c.status) << page.err;
    EXPECT_TRUE(page.out.starts_with("<!DOCTYPE html>\n"));
    EXPECT_TRUE(page.out.find(c.shown) != std::string::npos ||
                page.out.find(asOnThePage(c.shown)) != std::string::npos);
    EXPECT_LT(page.out.size(), 2000000U);
    EXPECT_EQ(occurrences(page.out, "id=\"row-3\""), 1U);
  }
}

// The page of every table the check reads draws its plot from the rows as read: decimal
// commas, no row 0 (drawn from the start values), rows numbered from 1, a CSV with a
// byte-order mark; a table that stops before row 1 has no plot.
TEST(ExplainTablePage, EveryFormReadDrawsThePlot) {
  const std::string p3a = realTable("P3A.txt");
  std::string commas = p3a;
  std::replace(commas.begin(), commas.end(), '.', ',');
  const std::vector<std::string> lines = harness::linesOf(p3a);
  std::vector<std::string> fromOne;
  std::string csv = "\xEF\xBB\xBFIteration,SampleRTT,EstimatedRTT,Deviation,Difference,Timeout\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    std::istringstream words(lines[i]);
    for (std::string word; words >> word;) cells.push_back(word);
    std::string row;
    for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + cell;
    csv += row + "\n";
    cells[0] = std::to_string(std::stoi(cells[0]) + 1);
    std::string numbered;
    for (const std::string& cell : cells) numbered += (numbered.empty() ? "" : " ") + cell;
    fromOne.push_back(numbered);
  }
  const struct {
    const char* name;
    std::string table;
    int status;
    std::size_t plots;
  } cases[] = {
      {"DecimalCommas", commas, 0, 1},
      {"NoRowZero", harness::joinedLines({lines.begin() + 2, lines.end()}), 0, 1},
      {"NumberedFromOne", harness::joinedLines(fromOne), 1, 1},
      {"CsvWithAByteOrderMark", csv, 0, 1},
      {"OnlyRowZero", realLines("P3A.txt", 0, 2), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const harness::runResult page = explain("P3A.txt", c.table, {"--html"});
    EXPECT_EQ(page.exitStatus, c.status) << page.err;
    EXPECT_EQ(occurrences(page.out, "<svg "), c.plots);
    // The plot shows each Timeout as it was written.
    if (c.plots > 0) {
      EXPECT_NE(page.out.find(c.table == commas ? "6,8750" : "6.8750"), std::string::npos);
    }
  }
}

// --show hints tells each wrong cell and why in words, without the value due; --show verdict
// only the first wrong line. Neither prints the arithmetic, which holds the values due: the
// table comes back as it was. The exit status is the same at every level.
TEST(ShowLevel, HintsAndVerdictTellNoValueDue) {
  const std::string mine = sourceFile("tables/mine.txt");
  const std::vector<std::string> options = {"--gain", "0.125", "--deviation", "0.5"};
  const std::string stopsEarly = realLines("P3A.txt", 0, 19);
  const struct {
    const char* name;
    std::string table;
    std::vector<std::string> levelAndMore;
    std::string err;
  } cases[] = {
      {"SlipHints",
       mine,
       {"--show", "hints"},
       "rtt-explain: mine.txt:5: EstimatedRTT: 3.3098 is wrong: EstimatedRTT is computed from "
       "the previous row's EstimatedRTT and this row's Difference: EstimatedRTT(above) + 0.125 x "
       "Difference\n"},
      {"SlipVerdict",
       mine,
       {"--show", "verdict"},
       "rtt-explain: mine.txt:5: the first wrong line\n"},
      {"TwoFaultsVerdict",
       withLineCell(withLineCell(mine, 6, 5, "9.9999"), 3, 1, "2.0000"),
       {"--show", "verdict"},
       "rtt-explain: mine.txt:4: the first wrong line\n"},
      {"SampleAndStartHints",
       withLineCell(withLineCell(mine, 1, 3, "0.6000"), 2, 1, "2.0000"),
       {"--show", "hints"},
       "rtt-explain: mine.txt:2: Deviation: 0.6000 is wrong: Deviation is the start value, as "
       "given\n"
       "rtt-explain: mine.txt:3: SampleRTT: 2.0000 is wrong: SampleRTT is the sample of row 1, as "
       "given\n"
       "rtt-explain: mine.txt:5: EstimatedRTT: 3.3098 is wrong: EstimatedRTT is computed from "
       "the previous row's EstimatedRTT and this row's Difference: EstimatedRTT(above) + 0.125 x "
       "Difference\n"},
      {"StopsEarlyHints",
       stopsEarly,
       {"--show", "hints"},
       "rtt-explain: mine.txt:20: the table stops at row 17, whose Timeout is above 4.0; row 18 "
       "is due\n"},
      {"ExactHints",
       withLineCell(realTable("P3A.txt"), 2, 5, "6.8760"),
       {"--show", "hints", "--exact"},
       "rtt-explain: mine.txt:3: not as rtt-table writes it: Timeout: 6.8760 is wrong: Timeout is "
       "this row's EstimatedRTT plus 4 times this row's Deviation\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), c.levelAndMore.begin(), c.levelAndMore.end());
    const harness::runResult run = explain("mine.txt", c.table, arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.err);
    const bool exact = c.levelAndMore.size() > 2;
    if (!exact) harness::expectSameBytes(run.out, c.table);
  }
  // The page of hints marks the wrong cell with its reason and shows no arithmetic.
  std::vector<std::string> page = options;
  page.insert(page.end(), {"--show", "hints", "--html"});
  const harness::runResult hints = explain("mine.txt", mine, page);
  EXPECT_EQ(hints.exitStatus, 1);
  EXPECT_EQ(hints.out.find("3.0098"), std::string::npos);
  EXPECT_EQ(hints.out.find("# Difference"), std::string::npos);
  EXPECT_NE(hints.out.find("the row says what is wrong"), std::string::npos);
  // --brief takes the first message of the level.
  const harness::scratchDirectory directory;
  directory.write("P3A.txt", withLineCell(realTable("P3A.txt"), 4, 2, "3.3098"));
  const harness::runResult brief =
      harness::runIn(directory, program, {"--brief", "--show", "verdict", "P3A.txt"});
  EXPECT_EQ(brief.out, "P3A.txt:5: the first wrong line\n");
  EXPECT_EQ(brief.exitStatus, 1);
}
