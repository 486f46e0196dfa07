#include "worksheet_columns.h"

#include <algorithm>
#include <array>
#include <functional>

namespace moodle {
namespace {

// The headers of an English site, as Moodle 5.0 writes them.
constexpr std::string_view identifierHeader = "Identifier";
constexpr std::string_view fullNameHeader = "Full name";
constexpr std::string_view emailHeader = "Email address";
constexpr std::string_view statusHeader = "Status";
constexpr std::string_view gradeHeader = "Grade";
constexpr std::string_view maximumGradeHeader = "Maximum grade";
constexpr std::string_view feedbackHeader = "Feedback comments";
constexpr std::array<std::string_view, 10> englishHeaders = {identifierHeader,
                                                             fullNameHeader,
                                                             emailHeader,
                                                             statusHeader,
                                                             gradeHeader,
                                                             maximumGradeHeader,
                                                             "Grade can be changed",
                                                             "Last modified (submission)",
                                                             "Last modified (grade)",
                                                             feedbackHeader};

// Whether a column has one of the English headers: such a column is found by its name alone,
// never taken for another by its content.
bool hasEnglishHeader(const csvRecord& header, std::size_t column) {
  // A row may have more cells than the header: a column past its end has no header.
  return column < header.values.size() && std::find(englishHeaders.begin(), englishHeaders.end(),
                                                    header.values[column]) != englishHeaders.end();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::size_t> columnNamed(const csvRecord& header, std::string_view name) {
  const auto found = std::find(header.values.begin(), header.values.end(), name);
  if (found == header.values.end()) return std::nullopt;
  return static_cast<std::size_t>(found - header.values.begin());
}

// Whether every row's cell of column is as wanted; a column no row has is not.
bool everyCell(const std::vector<csvRecord>& rows, std::size_t column,
               const std::function<bool(std::string_view)>& wanted) {
  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const csvRecord& row) {
    return column < row.values.size() && wanted(row.values[column]);
  });
}

bool isIdentifier(std::string_view cell) { return participantNumber(cell).has_value(); }

bool isEmail(std::string_view cell) {
  const std::size_t at = cell.find('@');
  return at != std::string_view::npos && at > 0 && at + 1 < cell.size() &&
         cell.find_first_of(" ,") == std::string_view::npos;
}

bool isGradeOrEmpty(std::string_view cell) { return cell.empty() || decimalValue(cell); }

bool isGrade(std::string_view cell) { return decimalValue(cell).has_value(); }

std::optional<std::size_t> firstColumn(std::size_t columns,
                                       const std::function<bool(std::size_t)>& wanted) {
  for (std::size_t column = 0; column < columns; ++column) {
    if (wanted(column)) return column;
  }
  return std::nullopt;
}

[[noreturn]] void missingColumn(const std::string& name, std::string_view header,
                                std::string_view content) {
  throw worksheetErrorAt(
      name, 1,
      "no column \"" + std::string(header) + "\" nor one that holds " + std::string(content));
}

// The Grade and Maximum grade columns: by header, else the last two columns side by side, not
// the feedback's, of which the first holds grades or nothing and the second a grade on every
// row. The last pair, because a Grade column filled on every row forms a pair with a column
// before it that holds nothing.
std::pair<std::size_t, std::size_t> gradeColumns(const csvRecord& header,
                                                 const std::vector<csvRecord>& rows,
                                                 std::size_t feedback, const std::string& name) {
  const std::size_t columns = header.values.size();
  std::optional<std::size_t> grade = columnNamed(header, gradeHeader);
  std::optional<std::size_t> maximum = columnNamed(header, maximumGradeHeader);
  if (grade && maximum) return {*grade, *maximum};
  if (!maximum) {
    for (std::size_t column = columns; column-- > 1;) {
      const bool otherwiseNamed =
          hasEnglishHeader(header, column) || (!grade && hasEnglishHeader(header, column - 1));
      if (column != feedback && !otherwiseNamed && everyCell(rows, column, isGrade) &&
          everyCell(rows, column - 1, isGradeOrEmpty) && (!grade || *grade == column - 1)) {
        maximum = column;
        break;
      }
    }
    if (!maximum) missingColumn(name, maximumGradeHeader, "a grade on every row after the grades");
  }
  if (!grade) {
    // The grades stand just before the maximum grade: a maximum first has none.
    if (*maximum == 0) missingColumn(name, gradeHeader, "the grades, before the maximum grade");
    grade = *maximum - 1;
  }
  return {*grade, *maximum};
}

// The column named, else the one find() finds.
template <class Find>
std::optional<std::size_t> namedOr(std::optional<std::size_t> named, Find find) {
  return named ? named : find();
}

}  // namespace

std::optional<double> decimalValue(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  double value = 0;
  double scale = 0;  // 0 before the decimal sign, then the weight of the next digit
  bool digits = false;
  for (const char c : text) {
    if (isDigit(c)) {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if ((c == '.' || c == ',') && scale == 0) {
      scale = 0.1;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return value;
}

std::optional<int64_t> participantNumber(std::string_view identifier) {
  const std::size_t space = identifier.rfind(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  const std::string_view digits = identifier.substr(space + 1);
  constexpr std::size_t mostDigits = 15;
  if (digits.empty() || digits.size() > mostDigits ||
      !std::all_of(digits.begin(), digits.end(), isDigit)) {
    return std::nullopt;
  }
  int64_t number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  return number;
}

worksheetColumns findColumns(const csvRecord& header, const std::vector<csvRecord>& rows,
                             const std::string& name) {
  const std::size_t columns = header.values.size();
  worksheetColumns found{};
  found.feedbackComments = columnNamed(header, feedbackHeader).value_or(columns - 1);
  if (header.values[found.feedbackComments] != feedbackHeader &&
      hasEnglishHeader(header, found.feedbackComments)) {
    missingColumn(name, feedbackHeader, "the feedback comments, last");
  }
  // Plain variables, not a structured binding, which a lambda of clang 14 cannot capture.
  const std::pair<std::size_t, std::size_t> grades =
      gradeColumns(header, rows, found.feedbackComments, name);
  const std::size_t grade = grades.first;
  found.grade = grade;
  found.maximumGrade = grades.second;
  if (grade == found.feedbackComments || grades.second == found.feedbackComments ||
      grade == grades.second) {
    missingColumn(name, feedbackHeader, "the feedback comments, last");
  }
  // What is found by its content is none of the columns that filling changes.
  const auto filledOrGrade = [&](std::size_t column) {
    return column == found.feedbackComments || column == grade || column == grades.second ||
           hasEnglishHeader(header, column);
  };
  const std::optional<std::size_t> identifier = namedOr(columnNamed(header, identifierHeader), [&] {
    return firstColumn(columns, [&](std::size_t c) {
      return !filledOrGrade(c) && everyCell(rows, c, isIdentifier);
    });
  });
  if (!identifier) missingColumn(name, identifierHeader, "\"Participant <number>\" on every row");
  found.identifier = *identifier;
  if (found.identifier == found.feedbackComments || found.identifier == grade) {
    missingColumn(name, feedbackHeader, "the feedback comments, last");
  }
  found.email = namedOr(columnNamed(header, emailHeader), [&] {
    return firstColumn(columns, [&](std::size_t c) {
      return !filledOrGrade(c) && c != *identifier && everyCell(rows, c, isEmail);
    });
  });
  // Moodle writes the full name after the identifier and the email after the full name; a
  // column there that is neither is taken for the name only where the email follows it.
  found.fullName =
      namedOr(columnNamed(header, fullNameHeader), [&]() -> std::optional<std::size_t> {
        const std::size_t next = *identifier + 1;
        if (found.email && *found.email == next + 1 && !filledOrGrade(next)) return next;
        return std::nullopt;
      });
  // The status stands just before the grade.
  found.status = namedOr(columnNamed(header, statusHeader), [&]() -> std::optional<std::size_t> {
    const std::size_t before = grade - 1;
    if (grade == 0 || before == *identifier || before == found.email || before == found.fullName ||
        filledOrGrade(before)) {
      return std::nullopt;
    }
    return before;
  });
  return found;
}

}  // namespace moodle
