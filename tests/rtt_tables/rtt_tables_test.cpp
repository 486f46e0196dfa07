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
const char* const programName = "table cells test";
}

namespace {

// The value is digits divided by ten to the power of decimals, so "0.125" is 125 with 3 decimals.
// The sign has its own field because an integer zero cannot carry one: "-0.0" must give negative
// with digits 0.
struct numberCase {
  std::string_view text;
  bool negative;
  int64_t digits;
  int decimals;
};

TEST(TableCells, NumbersKeepTheirPrecision) {
  // Zeros before the number add nothing, but those after the point count as precision: "0003.50"
  // is 350 with 2 decimals, not 35 with 1. The last two rows sit on the accepted limits, 12
  // decimals and 15 digits.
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
    // Stops the test here on a refused text, since the lines below dereference the optional.
    ASSERT_TRUE(cell) << c.text;
    EXPECT_EQ(cell->negative, c.negative) << c.text;
    EXPECT_EQ(cell->digits, c.digits) << c.text;
    EXPECT_EQ(cell->decimals, c.decimals) << c.text;
  }
}

TEST(TableCells, RefusesWhatIsNoPlainDecimal) {
  // Three entries each pass a limit by one: 13 decimals, 16 digits, and 10 digits before the point
  // plus 6 after it, which make 16 together. The last entry needs its explicit length of 5,
  // because a view built from the bare literal would end at the NUL and hold the valid "3.6".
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
  // A run of mixed tabs and blanks is one separator, so no empty cells appear and "-" keeps its
  // column.
  EXPECT_EQ(rttTables::cellsOf("0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t0.5000\t\t\t - \t\t\t - "),
            (cells{"0", "-", "4.0000", "0.5000", "-", "-"}));
  EXPECT_EQ(rttTables::cellsOf("  1 1.0 3.6250\r"), (cells{"1", "1.0", "3.6250"}));
  EXPECT_EQ(rttTables::cellsOf(" \t\r"), cells{});
  EXPECT_TRUE(rttTables::isHeader(rttTables::cellsOf("Iteration # SampleRTT")));
  EXPECT_FALSE(rttTables::isHeader(rttTables::cellsOf("-----")));
  // The two refusals below each change one cell of this row: the second from "-" to "1.0", then
  // the first from "0" to "1".
  EXPECT_TRUE(rttTables::isStartRow(rttTables::cellsOf("0 - 4 0.5 - -")));
  EXPECT_FALSE(rttTables::isStartRow(rttTables::cellsOf("0 1.0 4 0.5 - -")));
  EXPECT_FALSE(rttTables::isStartRow(rttTables::cellsOf("1 - 4 0.5 - -")));
}

}  // namespace
