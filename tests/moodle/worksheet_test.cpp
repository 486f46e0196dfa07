// The grading worksheet: each column found by its English header or by its content, whatever
// columns the assignment has; a filled sheet differs from the downloaded one in the Grade and
// Feedback comments cells alone; faults are told with the file and line.
#include "worksheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worksheet_fixtures.h"

namespace {

struct rowCase {
  std::string sheetName;
  const std::string* sheet;
  std::size_t row;
  std::string identifier;
  int64_t participant;
  std::string fullName;
  std::string email;
  moodle::submissionState state;
  double maximumGrade;
  int64_t line;
};

using moodle::submissionState;

// The table keeps the addresses of the fixture strings and reads them only when a test runs, so it
// does not depend on which globals are set up first. The state is unknown where the status is not
// one of the English texts, as in the German sheet or for "' - ". A blind sheet gives an empty
// name and email, not a fault.
const std::vector<rowCase> rowCases = {
    {"english", &fixtures::englishSheet, 0, "Participant 41", 41, "Ana García", "s01@example.org",
     submissionState::submitted, 10, 2},
    {"english", &fixtures::englishSheet, 1, "Participant 262", 262, "Zoë O'Neill",
     "s02@example.org", submissionState::draft, 10, 3},
    {"english", &fixtures::englishSheet, 2, "Participant 7", 7, "Ana_Maria Pop", "s03@example.org",
     submissionState::submitted, 10, 4},
    {"no submissions", &fixtures::noSubmissionsSheet, 0, "Participant 41", 41, "Ana García",
     "s01@example.org", submissionState::unknown, 10, 2},
    {"blind", &fixtures::blindSheet, 0, "Participant 41", 41, "", "", submissionState::submitted,
     10, 2},
    {"german", &fixtures::germanSheet, 0, "Teilnehmer/in 41", 41, "Ana García", "s01@example.org",
     submissionState::unknown, 10, 2},
    {"german", &fixtures::germanSheet, 1, "Teilnehmer/in 262", 262, "Zoë O'Neill",
     "s02@example.org", submissionState::unknown, 10, 3},
};

TEST(Worksheet, EachRowIsReadFromItsOwnColumns) {
  for (const rowCase& c : rowCases) {
    SCOPED_TRACE(c.sheetName + " row " + std::to_string(c.row));
    const moodle::worksheet sheet = moodle::parseWorksheet(*c.sheet, "sheet.csv");
    // Ends the test before a missing row is indexed.
    ASSERT_LT(c.row, sheet.rows.size());
    const moodle::worksheetRow& row = sheet.rows[c.row];
    EXPECT_EQ(row.identifier, c.identifier);
    EXPECT_EQ(row.participant, c.participant);
    EXPECT_EQ(row.fullName, c.fullName);
    EXPECT_EQ(row.email, c.email);
    EXPECT_EQ(row.state, c.state);
    // The German sheet writes this as "10,00" and the others as 10.00; all must come to the number
    // 10.
    EXPECT_DOUBLE_EQ(row.maximumGrade, c.maximumGrade);
    EXPECT_EQ(row.line, c.line);
  }
}

// The expected column positions count from 0.
struct columnsCase {
  std::string sheetName;
  const std::string* sheet;
  std::size_t grade;
  std::size_t maximumGrade;
  std::size_t feedbackComments;
};

TEST(Worksheet, TheGradeAndFeedbackColumnsAreFoundWhereverTheyStand) {
  // The positions follow from the headers. Without the "Last modified (submission)" column the
  // feedback moves from 9 to 8; without name and email the blind sheet has its grade at 2 instead
  // of 4. None of the German headers is an English one the parser could match, so those columns
  // must be found by what their cells hold.
  const std::vector<columnsCase> cases = {
      {"english", &fixtures::englishSheet, 4, 5, 9},
      {"no submissions", &fixtures::noSubmissionsSheet, 4, 5, 8},
      {"blind", &fixtures::blindSheet, 2, 3, 7},
      {"german", &fixtures::germanSheet, 4, 5, 9},
  };
  for (const columnsCase& c : cases) {
    SCOPED_TRACE(c.sheetName);
    const moodle::worksheet sheet = moodle::parseWorksheet(*c.sheet, "sheet.csv");
    EXPECT_EQ(sheet.columns.grade, c.grade);
    EXPECT_EQ(sheet.columns.maximumGrade, c.maximumGrade);
    EXPECT_EQ(sheet.columns.feedbackComments, c.feedbackComments);
  }
}

TEST(Worksheet, FillingChangesTheGradeAndFeedbackCellsAlone) {
  const moodle::worksheet sheet = moodle::parseWorksheet(fixtures::englishSheet, "sheet.csv");
  // The marks go by position, one for each row of the sheet. The second has neither grade nor
  // feedback, and since that row had none before, it must come out exactly as it was.
  const std::string filled = moodle::filledWorksheet(
      sheet, {{8.5, "<p>Part pt1b: right</p>"},
              {std::nullopt, ""},
              {10, "<p>&lt;script&gt;alert(1)&lt;/script&gt;, \"quoted\" \\ done</p>"}});
  // The feedback goes through two changes: each quote is doubled for the CSV cell, and the
  // backslash becomes &#92;. The test of csvCell below keeps a backslash as it is, so the second
  // change belongs to filling a sheet and not to quoting a cell.
  const std::string expected =
      fixtures::byteOrderMark + fixtures::englishHeader +
      "\"Participant 41\",\"Ana García\",s01@example.org,\"Submitted for grading -  - \",8.50,"
      "10.00,Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,\"<p>Part pt1b: right</p>\"\n" +
      fixtures::zoeRow +
      "\"Participant 7\",\"Ana_Maria Pop\",s03@example.org,\"Submitted for grading -  - \",10.00,"
      "10.00,Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,"
      "\"<p>&lt;script&gt;alert(1)&lt;/script&gt;, \"\"quoted\"\" &#92; done</p>\"\n";
  EXPECT_EQ(filled, expected);
  // What is written reads back as what was given.
  const moodle::worksheet again = moodle::parseWorksheet(filled, "filled.csv");
  EXPECT_EQ(again.rows.size(), sheet.rows.size());
}

// Parses a sheet, fills it and parses the result, which must give the same columns and the same
// people. It guards the search by content, since filling changes the very cells that search looks
// at.
TEST(Worksheet, AFilledSheetReadsAsTheDownloadedOneDid) {
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, const std::string*>>{
           {"english", &fixtures::englishSheet},
           {"no submissions", &fixtures::noSubmissionsSheet},
           {"blind", &fixtures::blindSheet},
           {"german", &fixtures::germanSheet}}) {
    SCOPED_TRACE(name);
    const moodle::worksheet sheet = moodle::parseWorksheet(*bytes, "sheet.csv");
    // Every row graded, so that the Grade column holds a grade on every row, as the Maximum
    // grade column does.
    const std::vector<moodle::rowMarks> marks(sheet.rows.size(), {7.25, "<p>a, \"b\"</p>"});
    const moodle::worksheet filled =
        moodle::parseWorksheet(moodle::filledWorksheet(sheet, marks), "filled.csv");
    EXPECT_EQ(filled.columns.identifier, sheet.columns.identifier);
    EXPECT_EQ(filled.columns.email, sheet.columns.email);
    EXPECT_EQ(filled.columns.fullName, sheet.columns.fullName);
    // The German sheet is the hard case: columns 4 and 5 now both hold a number on every row, and
    // 7.25 must still be taken for the grade and 10,00 for the maximum.
    EXPECT_EQ(filled.columns.grade, sheet.columns.grade);
    EXPECT_EQ(filled.columns.maximumGrade, sheet.columns.maximumGrade);
    EXPECT_EQ(filled.columns.feedbackComments, sheet.columns.feedbackComments);
    // Both lists are indexed together below, so the test cannot go on when their lengths differ.
    ASSERT_EQ(filled.rows.size(), sheet.rows.size());
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
      EXPECT_EQ(filled.rows[row].email, sheet.rows[row].email);
      EXPECT_EQ(filled.rows[row].participant, sheet.rows[row].participant);
    }
  }
}

// Fills each sheet with empty marks. Where no row had a grade or feedback, the output must equal
// the input byte for byte, which covers the line ends, the quoting and the presence of the
// byte-order mark. The substr(3) in the table drops the three bytes of that mark.
TEST(Worksheet, FillingKeepsTheSiteLanguageAndLineEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"german", fixtures::germanSheet},
      {"crlf", fixtures::byteOrderMark + "Identifier,Grade,\"Maximum grade\",\"Feedback "
                                         "comments\"\r\n\"Participant 3\",,10.00,\r\n"},
      {"no byte-order mark", fixtures::englishSheet.substr(3)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const moodle::worksheet sheet = moodle::parseWorksheet(bytes, "sheet.csv");
    std::vector<moodle::rowMarks> unchanged;
    for (const moodle::worksheetRow& row : sheet.rows) {
      (void)row;
      // There must be one mark for each row, even when none of them says anything.
      unchanged.push_back({std::nullopt, ""});
    }
    const std::string filled = moodle::filledWorksheet(sheet, unchanged);
    // The German sheet's second row had a grade, which an empty mark takes away.
    if (name == "german") {
      // The search includes the quotes, which the cell has because of its decimal comma. Only this
      // grade should go, so the header line is compared as well and must be unchanged.
      EXPECT_EQ(filled.find("\"7,50\""), std::string::npos);
      EXPECT_EQ(filled.substr(0, filled.find('\n')), bytes.substr(0, bytes.find('\n')));
    } else {
      EXPECT_EQ(filled, bytes);
    }
  }
}

// The value is rounded and not cut: 7.999 gives 8.00, and a third gives 0.33.
TEST(Worksheet, AGradeAlwaysHasAPointAndTwoDecimals) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0.00"},    {8.5, "8.50"},     {10, "10.00"},   {7.999, "8.00"},
      {2.25, "2.25"}, {1.0 / 3, "0.33"}, {100, "100.00"},
  };
  for (const auto& [grade, text] : cases) EXPECT_EQ(moodle::gradeText(grade), text) << grade;
}

// A cell is quoted when it holds a space, comma, quote, line break, tab or backslash; a point or
// an @ alone needs no quotes. An empty value stays an empty cell, without quotes, and a quote
// inside is doubled.
TEST(Worksheet, CellsAreQuotedAsMoodlesWriterQuotesThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"10.00", "10.00"},
      {"s01@example.org", "s01@example.org"},
      {"Full name", "\"Full name\""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"tab\there", "\"tab\there\""},
      {"back\\slash", "\"back\\slash\""},
  };
  for (const auto& [value, cell] : cases) EXPECT_EQ(moodle::csvCell(value), cell) << value;
}

// Each sheet has one fault that must end the parse, and the whole message is compared, so a change
// of wording in the parser has to be made here too.
TEST(Worksheet, AFaultIsToldWithItsFileAndLine) {
  const std::string header = fixtures::byteOrderMark + fixtures::englishHeader;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "sheet.csv:1: no header line"},
      {header + fixtures::anaRow + "\"Participant 5\",x\n",
       "sheet.csv:3: 2 cells where the header has 10"},
      {header + fixtures::anaRow + "\"Participant 5\",\"never closed\n",
       "sheet.csv:3: a quoted cell that is never closed"},
      {header + "\"Participant 5\"x," + fixtures::anaRow.substr(17),
       "sheet.csv:2: text after the closing quote of a cell"},
      {header + fixtures::anaRow + fixtures::anaRow,
       "sheet.csv:3: participant 41 again, first on line 2"},
      {header + "Nobody,\"Ana García\",s01@example.org,\"Submitted for grading -  - "
                "\",,10.00,Yes,-,-,\n",
       "sheet.csv:2: the identifier holds no participant number (\"Participant 41\")"},
      {header + "\"Participant 41\",\"Ana García\",s01@example.org,x,,ten,Yes,-,-,\n",
       "sheet.csv:2: the maximum grade is not a number"},
      {"Name,Mark\n\"Ana García\",3\n",
       "sheet.csv:1: no column \"Maximum grade\" nor one that holds a grade on every row after "
       "the grades"},
      {"Name,Grade,\"Maximum grade\",Notes\n\"Ana García\",,10.00,\n",
       "sheet.csv:1: no column \"Identifier\" nor one that holds \"Participant <number>\" on every "
       "row"},
      // A column with an English header is never taken for another by its place or content.
      {"Identifier,Grade,\"Maximum grade\",\"Full name\"\n\"Participant 1\",,10.00,Ana\n",
       "sheet.csv:1: no column \"Feedback comments\" nor one that holds the feedback comments, "
       "last"},
      {"Identifier,\"Email address\",Max,Notes\n\"Participant 1\",,10.00,\n",
       "sheet.csv:1: no column \"Maximum grade\" nor one that holds a grade on every row after "
       "the grades"},
      // The maximum grade named first leaves no column before it for the grades.
      {"\"Maximum grade\",Name,Notes\n10.00,Ana,\n",
       "sheet.csv:1: no column \"Grade\" nor one that holds the grades, before the maximum "
       "grade"},
      // A Grade column filled on every row beside an empty one is still the Grade column.
      {"Identifier,Etat,Note,Max,Notes\n\"P 1\",,8.00,10.00,x\n\"P 1\",,8.00,10.00,x\n",
       "sheet.csv:3: participant 1 again, first on line 2"},
  };
  for (const auto& [bytes, message] : cases) {
    try {
      moodle::parseWorksheet(bytes, "sheet.csv");
      // Reached only when the parse returns, so a sheet that is wrongly accepted fails the test
      // instead of passing unseen.
      ADD_FAILURE() << "no error for " << bytes;
    } catch (const moodle::worksheetError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
