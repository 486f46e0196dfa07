// Golden tests of rtt-table: each runs the real program in a fresh directory and compares the
// tables it leaves there byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string program = RTT_TABLE;
const std::vector<std::string> tableNames = {"P3A.txt", "P3B.txt", "P3C.txt"};

std::string goldenTable(const std::string& name) { return harness::golden("rtt/" + name); }

std::vector<std::string> filesIn(const harness::scratchDirectory& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory.path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a table, each with its newline.
std::vector<std::string> linesOf(const std::string& table) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    end = end == std::string::npos ? table.size() : end + 1;
    lines.push_back(table.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The tables of one plain run, shared by the tests that only read them.
const std::vector<std::string>& tablesOfOneRun() {
  static const std::vector<std::string> tables = [] {
    harness::scratchDirectory directory;
    const harness::runResult result = harness::runIn(directory, program);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> read;
    read.reserve(std::size(tableNames));
    for (const std::string& name : tableNames) read.push_back(directory.read(name));
    return read;
  }();
  return tables;
}

std::string tableOfOneRun(const std::string& name) {
  const auto found = std::find(tableNames.begin(), tableNames.end(), name);
  return tablesOfOneRun()[static_cast<std::size_t>(found - tableNames.begin())];
}

template <typename caseType>
std::string caseName(const testing::TestParamInfo<caseType>& info) {
  return info.param.name;
}

// A successful run: whatever the arguments and whatever old tables lie there, the directory
// ends up holding exactly the three tables, and nothing is printed.
struct runCase {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> existingFiles;
};

class SuccessfulRun : public testing::TestWithParam<runCase> {};

TEST_P(SuccessfulRun, WritesExactlyTheThreeGoldenTables) {
  const runCase& run = GetParam();
  harness::scratchDirectory directory;
  for (const auto& [name, content] : run.existingFiles) directory.write(name, content);

  const harness::runResult result = harness::runIn(directory, program, run.arguments);

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, SuccessfulRun,
    testing::Values(runCase{"NoArguments", {}, {}},
                    runCase{"ArgumentsIgnored", {"--help", "P3A.txt", "-o", "other.txt"}, {}},
                    // Old tables longer than the new ones: a tail of them must not survive.
                    runCase{"LongerOldTablesReplacedWhole",
                            {},
                            {{"P3A.txt", std::string(4000, 'x') + "\n"},
                             {"P3C.txt", std::string(2000, '\t') + "0.0000\n"}}}),
    caseName<runCase>);

// The size of each table, and where it stops: every time-out before the last row is above 4.0,
// the last is not.
struct shapeCase {
  std::string name;
  std::string table;
  std::size_t lines;
  std::size_t bytes;
};

class TableShape : public testing::TestWithParam<shapeCase> {};

TEST_P(TableShape, LinesBytesAndLastRow) {
  const shapeCase& shape = GetParam();
  const std::string table = tableOfOneRun(shape.table);
  const std::vector<std::string> lines = linesOf(table);

  EXPECT_EQ(table.size(), shape.bytes);
  ASSERT_EQ(lines.size(), shape.lines);
  EXPECT_EQ(table.back(), '\n');
  // Iteration rows start on line 3, after the header and the starting row.
  for (std::size_t line = 2; line < lines.size(); ++line) {
    const std::string& row = lines[line];
    EXPECT_EQ(row.substr(0, row.find('\t')), std::to_string(line - 1)) << row;
    const double timeOut = std::strtod(row.c_str() + row.rfind('\t') + 1, nullptr);
    if (line + 1 < lines.size()) {
      EXPECT_GT(timeOut, 4.0) << row;
    } else {
      EXPECT_LE(timeOut, 4.0) << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RttTable, TableShape,
                         testing::Values(shapeCase{"P3A", "P3A.txt", 21, 1377},
                                         shapeCase{"P3B", "P3B.txt", 22, 1449},
                                         shapeCase{"P3C", "P3C.txt", 12, 774}),
                         caseName<shapeCase>);

// Lines whose values were worked out by hand, written out with every separator: four tabs
// after the iteration number, then 8, 6, 1 and 7 spaces before the tabs that follow SampleRTT,
// EstimatedRTT, Deviation and Difference.
struct rowCase {
  std::string name;
  std::string table;
  std::size_t line;  // 0 is the header, 1 the starting row, n + 1 iteration row n
  std::string text;
};

class WorkedRow : public testing::TestWithParam<rowCase> {};

TEST_P(WorkedRow, ReadsAsComputedByHand) {
  const rowCase& row = GetParam();
  const std::vector<std::string> lines = linesOf(tableOfOneRun(row.table));
  ASSERT_LT(row.line, lines.size());
  EXPECT_EQ(lines[row.line], row.text);
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, WorkedRow,
    testing::Values(
        rowCase{"Header", "P3A.txt", 0,
                "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\t"
                "Timeout\n"},
        rowCase{"StartingRowP3A", "P3A.txt", 1,
                "0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t0.5000\t\t\t - \t\t\t - \n"},
        rowCase{"StartingRowP3B", "P3B.txt", 1,
                "0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t1.5000\t\t\t - \t\t\t - \n"},
        rowCase{"FirstRowP3A", "P3A.txt", 2,
                "1\t\t\t\t1.0000        \t\t3.6250      \t\t0.8125 \t\t-3.0000       \t6.8750\n"},
        // 1.40625 is exact in binary: a tie, written with the even digit.
        rowCase{"TieToEvenP3C", "P3C.txt", 3,
                "2\t\t\t\t1.0000        \t\t2.6875      \t\t1.4062 \t\t-2.2500       \t8.3125\n"},
        // Time-outs of 10 or more are written whole and lengthen the row.
        rowCase{"TimeOutAboveTenP3B", "P3B.txt", 3,
                "2\t\t\t\t1.0000        \t\t3.2969      \t\t1.8047 \t\t-2.6250       \t10.5156\n"},
        rowCase{"LastAboveFourP3A", "P3A.txt", 19,
                "18\t\t\t\t1.0000        \t\t1.2712      \t\t0.7425 \t\t-0.3099       \t4.2413\n"},
        rowCase{"LastRowP3A", "P3A.txt", 20,
                "19\t\t\t\t1.0000        \t\t1.2373      \t\t0.6836 \t\t-0.2712       \t3.9717\n"},
        rowCase{"LastRowP3B", "P3B.txt", 21,
                "20\t\t\t\t1.0000        \t\t1.2076      \t\t0.6970 \t\t-0.2373       \t3.9958\n"},
        rowCase{"LastRowP3C", "P3C.txt", 11,
                "10\t\t\t\t1.0000        \t\t1.1689      \t\t0.5913 \t\t-0.2253       \t3.5341\n"}),
    caseName<rowCase>);

// Tables that cannot be written: each gets one line on standard error, the others are still
// written, and the exit status is 1.
enum class obstacle { directory, fullDisk };

struct failureCase {
  std::string name;
  std::vector<std::pair<std::string, obstacle>> blocked;  // in the order the tables are written
};

class UnwritableTable : public testing::TestWithParam<failureCase> {};

TEST_P(UnwritableTable, IsReportedAndTheOthersAreWritten) {
  const failureCase& failure = GetParam();
  harness::scratchDirectory directory;
  std::string expectedErr;
  for (const auto& [name, kind] : failure.blocked) {
    if (kind == obstacle::directory) {
      fs::create_directory(directory.path / name);
    } else {
      if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
      fs::create_symlink("/dev/full", directory.path / name);
    }
    const int error = kind == obstacle::directory ? EISDIR : ENOSPC;
    expectedErr += "rtt-table: cannot write " + name + ": " + std::strerror(error) + "\n";
  }

  const harness::runResult result = harness::runIn(directory, program);

  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, expectedErr);
  for (const std::string& name : tableNames) {
    const bool blocked = std::any_of(failure.blocked.begin(), failure.blocked.end(),
                                     [&](const auto& entry) { return entry.first == name; });
    if (!blocked) {
      EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, UnwritableTable,
    testing::Values(failureCase{"DirectoryNamedP3A", {{"P3A.txt", obstacle::directory}}},
                    failureCase{"P3AOnFullDisk", {{"P3A.txt", obstacle::fullDisk}}},
                    failureCase{
                        "P3BOnFullDiskAndDirectoryNamedP3C",
                        {{"P3B.txt", obstacle::fullDisk}, {"P3C.txt", obstacle::directory}}}),
    caseName<failureCase>);

}  // namespace
