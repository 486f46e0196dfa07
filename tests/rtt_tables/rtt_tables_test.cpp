// The cells of a time-out table's line: numbers kept at the precision they are written in,
// the bounds that keep them exact, and the separators of rtt-table's and a person's lines.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "failure.h"
#include "table_cells.h"

// The library reports through the program's name; this test reports nothing itself.
namespace contention {
// A const at namespace scope can be linked from other source files only if an extern declaration
// of it has been seen first, so this definition has to follow the includes.
const char* const programName = "table cells test";
}

namespace {

// A number is digits divided by ten to the power of decimals, with its sign apart: "-3.0000" is
// 30000 with 4 decimals. The separate sign is what lets "-0.0" differ from "0.0", since digits is
// 0 in both.
struct numberCase {
  std::string_view text;
  bool negative;
  int64_t digits;
  int decimals;
};

// Trailing zeros count towards the precision and leading zeros do not: "0003.50" gives 350 with 2
// decimals. The last two cases sit on the bounds, twelve decimals and fifteen digits.
TEST(TableCells, NumbersKeepTheirPrecision) {
  for (const numberCase& c :
       std::vector<numberCase>{{"-3.0000", true, 30000, 4},
                               {"0.125", false, 125, 3},
                               {"4", false, 4, 0},
                               {"0.0001", false, 1, 4},
                               {"0003.50", false, 350, 2},
                               {"-0.0", true, 0, 1},
                               {"3.625000000000", false, 3625000000000, 12},
                               {"999999999999999", false, 999999999999999, 0}}) {
    const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(c.text);
    // The assertion leaves the test on an empty result, so the optional is not dereferenced below;
    // the remaining cases are then not run.
    ASSERT_TRUE(cell) << c.text;
    EXPECT_EQ(cell->negative, c.negative) << c.text;
    EXPECT_EQ(cell->digits, c.digits) << c.text;
    EXPECT_EQ(cell->decimals, c.decimals) << c.text;
  }
}

TEST(TableCells, RefusesWhatIsNoPlainDecimal) {
  // Three entries lie just past the bounds: thirteen decimals, sixteen whole digits, and sixteen
  // digits in all with only six decimals. The last entry gives its length because a view made from
  // the bare literal would end at the NUL and leave "3.6", a valid number. Its literal is in two
  // pieces so that the 5 is not taken into the octal escape.
  const std::vector<std::string_view> refused = {"",
                                                 "-",
                                                 "+1.0",
                                                 "1e5",
                                                 ".5",
                                                 "5.",
                                                 "--1",
                                                 "1.2.3",
                                                 "3,6250",
                                                 "0x10",
                                                 "1.0000000000000",
                                                 "1000000000000000",
                                                 "1234567890.123456",
                                                 std::string_view("3.6\0"
                                                                  "5",
                                                                  5)};
  for (const std::string_view text : refused) {
    EXPECT_FALSE(rttTables::decimalOf(text)) << text;
  }
}

TEST(TableCells, CellsBetweenBlanksTabsAndCarriageReturns) {
  using cells = std::vector<std::string_view>;
  // A run of blanks and tabs is one separator, and blanks at the end add no empty cell. The
  // parentheses around the expected cells keep the macro from splitting its arguments at their
  // commas.
  EXPECT_EQ(rttTables::cellsOf("0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t0.5000\t\t\t - \t\t\t - "),
            (cells{"0", "-", "4.0000", "0.5000", "-", "-"}));
  EXPECT_EQ(rttTables::cellsOf("  1 1.0 3.6250\r"), (cells{"1", "1.0", "3.6250"}));
  EXPECT_EQ(rttTables::cellsOf(" \t\r"), cells{});
  EXPECT_TRUE(rttTables::isHeader(rttTables::cellsOf("Iteration # SampleRTT")));
  EXPECT_FALSE(rttTables::isHeader(rttTables::cellsOf("-----")));
  // A start row needs both "0" as its iteration and "-" as its sample; each of the two refusals
  // below changes one of these.
  EXPECT_TRUE(rttTables::isStartRow(rttTables::cellsOf("0 - 4 0.5 - -")));
  EXPECT_FALSE(rttTables::isStartRow(rttTables::cellsOf("0 1.0 4 0.5 - -")));
  EXPECT_FALSE(rttTables::isStartRow(rttTables::cellsOf("1 - 4 0.5 - -")));
}

// A row as a spreadsheet, an editor or a program writes it: its cells, and whether its commas
// are decimal points.
TEST(TableCells, RowsInTheFormsPeopleAndProgramsWrite) {
  using cells = std::vector<std::string_view>;
  // An empty cell between separators is kept, so "0,,4.0000,0.5000,," still has six cells, while
  // the semicolon ending "1;2;3;4;5;6;" adds no seventh. Quotes, a plus sign and the unit "ms" are
  // dropped.
  const struct {
    const char* line;
    cells found;
    // The cells keep their commas as written, "4,0000", so this flag is what tells that they stand
    // for decimal points.
    bool decimalComma;
  } rows[] = {
      {"0,-,4.0000,0.5000,-,-", {"0", "-", "4.0000", "0.5000", "-", "-"}, false},
      {"0, -, 4.0000, 0.5000, -, -", {"0", "-", "4.0000", "0.5000", "-", "-"}, false},
      {"0 ,- ,4.0000 ,0.5000 ,- ,-", {"0", "-", "4.0000", "0.5000", "-", "-"}, false},
      {"0,,4.0000,0.5000,,", {"0", "", "4.0000", "0.5000", "", ""}, false},
      {"0;;4,0000;0,5000;;", {"0", "", "4,0000", "0,5000", "", ""}, true},
      {"1;2;3;4;5;6;", {"1", "2", "3", "4", "5", "6"}, false},
      {"0,-,\"4,0000\",\"0,5000\",-,-", {"0", "-", "4,0000", "0,5000", "-", "-"}, true},
      {"0;-;4.0000 ms;0.5000 ms;-;-", {"0", "-", "4.0000", "0.5000", "-", "-"}, false},
      {"1 +1.0000 +3.6250 +0.8125 -3.0000 +6.8750",
       {"1", "1.0000", "3.6250", "0.8125", "-3.0000", "6.8750"},
       false},
      {"1 1,0000 3,6250 0,8125 -3,0000 6,8750",
       {"1", "1,0000", "3,6250", "0,8125", "-3,0000", "6,8750"},
       true},
  };
  for (const auto& row : rows) {
    const rttTables::rowCells read = rttTables::rowCellsOf(row.line);
    EXPECT_EQ(read.cells, row.found) << row.line;
    EXPECT_EQ(read.decimalComma, row.decimalComma) << row.line;
  }
}

// A table cell is read with all its decimals, as a program printing a double writes them;
// digits past the eighteenth are below anything a table shows and are not read.
TEST(TableCells, TableCellsKeepAllTheirDecimals) {
  // These 16 decimals are more than decimalOf takes, which refuses the same text at the end of
  // this test.
  const std::optional<rttTables::decimalCell> python = rttTables::tableCellOf("3.2968750000000004");
  ASSERT_TRUE(python);
  EXPECT_EQ(python->decimals, 16);
  EXPECT_EQ(python->digits, 32968750000000004);
  const std::optional<rttTables::decimalCell> zeros =
      rttTables::tableCellOf("0.125000000000000000000000");
  ASSERT_TRUE(zeros);
  // The comparison can be exact because 0.125 is a power of two.
  EXPECT_EQ(rttTables::valueOf(*zeros), 0.125L);
  // Nineteen digits before the point are refused, not cut: leaving out a whole digit would change
  // the number's size.
  EXPECT_FALSE(rttTables::tableCellOf("1234567890123456789.5"));
  EXPECT_FALSE(rttTables::tableCellOf("3.62.5"));
  EXPECT_FALSE(rttTables::decimalOf("3.2968750000000004"));
}

}  // namespace
