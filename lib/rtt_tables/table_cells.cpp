#include "table_cells.h"

#include <algorithm>
#include <array>

namespace rttTables {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

int64_t powerOfTen(int exponent) {
  int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

std::optional<decimalCell> decimalOf(std::string_view text, bool decimalComma) {
  decimalCell cell{text.starts_with('-'), 0, 0, 0};
  if (cell.negative) text.remove_prefix(1);
  const std::size_t point = text.find(decimalComma ? ',' : '.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // "5." and ".5" are both refused here: a point needs digits on either side. A second point lands
  // in the fraction and fails the digit test below.
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  // This bound also keeps powerOfTen(cell.decimals) within its range when valueOf() divides.
  if (fraction.size() > static_cast<std::size_t>(mostDecimals)) return std::nullopt;
  int digitCount = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (!isDigit(c)) return std::nullopt;
      // Zeros before the first other digit are skipped on both sides of the point. "0.0050" gives
      // digits 50 from two counted digits, with decimals 4, hence 50 / 10^4.
      if (cell.digits == 0 && c == '0') continue;
      // Checked before the multiplication, so digits stays below 10^15 and cannot overflow.
      if (++digitCount > mostDigits) return std::nullopt;
      cell.digits = cell.digits * 10 + (c - '0');
    }
  }
  // The leading zeros of the fraction count as digits of the value's precision, not of its size.
  cell.decimals = static_cast<int>(fraction.size());
  cell.whole = whole.size();
  return cell;
}

// Expects text that decimalOf() refused with the same decimalComma: once the form and the number
// of decimals pass, too many digits is the one cause left, and it is reported without counting.
std::string whyNotANumber(std::string_view text, bool decimalComma) {
  const char pointCharacter = decimalComma ? ',' : '.';
  std::string_view rest = text.starts_with('-') ? text.substr(1) : text;
  const std::size_t point = rest.find(pointCharacter);
  const std::string_view whole = rest.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  // True for an empty part as well, which is why the condition below tests for emptiness
  // separately.
  const auto digitsOnly = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), isDigit);
  };
  if (!whole.empty() && digitsOnly(whole) && digitsOnly(fraction) &&
      (point == std::string_view::npos || !fraction.empty())) {
    if (fraction.size() > static_cast<std::size_t>(mostDecimals)) {
      return "it has " + std::to_string(fraction.size()) + " decimals, more than the " +
             std::to_string(mostDecimals) + " that are read";
    }
    return "it has more than the " + std::to_string(mostDigits) + " digits that are read";
  }
  return "not a number";
}

std::optional<decimalCell> tableCellOf(std::string_view text, bool decimalComma) {
  decimalCell cell{text.starts_with('-'), 0, 0, 0};
  if (cell.negative) text.remove_prefix(1);
  const std::size_t point = text.find(decimalComma ? ',' : '.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  const auto digitsOnly = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), isDigit);
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
  int digitCount = 0;
  for (const char c : whole) {
    if (cell.digits == 0 && c == '0') continue;
    if (++digitCount > mostCellDigits) return std::nullopt;
    cell.digits = cell.digits * 10 + (c - '0');
  }
  // The decimals are read while there is room for their digits.
  for (const char c : fraction) {
    if (cell.decimals == mostCellDigits || digitCount == mostCellDigits) break;
    if (cell.digits != 0 || c != '0') ++digitCount;
    cell.digits = cell.digits * 10 + (c - '0');
    ++cell.decimals;
  }
  cell.whole = whole.size();
  return cell;
}

std::string whyNotACell(std::string_view text, bool decimalComma) {
  const std::string_view rest = text.starts_with('-') ? text.substr(1) : text;
  if (whyNotANumber(text, decimalComma) != "not a number") {
    const std::size_t point = rest.find(decimalComma ? ',' : '.');
    return "it has more than the " + std::to_string(mostCellDigits) +
           " digits before the point that are read (" +
           std::to_string(rest.substr(0, point).size()) + ")";
  }
  return "not a number";
}

long double valueOf(const decimalCell& cell) {
  const long double magnitude =
      static_cast<long double>(cell.digits) / static_cast<long double>(powerOfTen(cell.decimals));
  return cell.negative ? -magnitude : magnitude;
}

// A run of separators yields no empty cell, so a blank line gives an empty vector.
std::vector<std::string_view> cellsOf(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t at = 0;
  while (at < line.size()) {
    if (isSeparator(line[at])) {
      ++at;
      continue;
    }
    std::size_t stop = at;
    while (stop < line.size() && !isSeparator(line[stop])) ++stop;
    cells.push_back(line.substr(at, stop - at));
    at = stop;
  }
  return cells;
}

namespace {

// The units a number may carry; the arithmetic is the same in any of them.
constexpr std::array<std::string_view, 4> units = {"s", "ms", "sec", "secs"};

bool isUnit(std::string_view word) {
  return std::find(units.begin(), units.end(), word) != units.end();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSeparator(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSeparator(text.back())) text.remove_suffix(1);
  return text;
}

// The cells between the separator character, blanks around each taken away, a separator
// inside double quotes taken as part of its cell; a separator at the end of the line, as some
// programs leave, ends the last cell unless the row needs the empty cell after it
// ("0,,4.0000,0.5000,,").
std::vector<std::string_view> cellsBetween(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  bool inQuotes = false;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    if (at < line.size() && line[at] == '"') inQuotes = !inQuotes;
    if (at < line.size() && (inQuotes || line[at] != separator)) continue;
    cells.push_back(trimmed(line.substr(start, at - start)));
    start = at + 1;
  }
  if (cells.size() > cellsPerRow && cells.back().empty()) cells.pop_back();
  return cells;
}

// A number's unit: "4.0000s" is 4.0000 in s, and "100.0000 ms" a cell and its unit, also
// within a cell between commas or semicolons.
void takeUnits(rowCells& row) {
  std::vector<std::string_view> kept;
  for (std::string_view cell : row.cells) {
    if (isUnit(cell) && !kept.empty() && decimalOf(kept.back(), row.decimalComma)) {
      row.unit = cell;
      continue;
    }
    std::size_t letters = cell.size();
    while (letters > 0 && isLetter(cell[letters - 1])) --letters;
    const std::string_view suffix = cell.substr(letters);
    const std::string_view number = trimmed(cell.substr(0, letters));
    if (!number.empty() && isUnit(suffix) && tableCellOf(number, row.decimalComma)) {
      row.unit = suffix;
      cell = number;
    }
    kept.push_back(cell);
  }
  row.cells = std::move(kept);
}

// Quotes and plus signs, which leave the number as it is: "\"4,0000\"" is 4,0000, "+4.6400"
// is 4.6400.
void takeQuotesAndSigns(rowCells& row) {
  for (std::string_view& cell : row.cells) {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
      cell = trimmed(cell.substr(1, cell.size() - 2));
      row.quoted = true;
    }
    if (cell.size() >= 2 && cell.front() == '+' && isDigit(cell[1])) {
      cell.remove_prefix(1);
      row.plusSigns = true;
    }
  }
}

bool holdsPoint(const std::vector<std::string_view>& cells) {
  return std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
    return cell.find('.') != std::string_view::npos;
  });
}

bool holdsComma(const std::vector<std::string_view>& cells) {
  return std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
    return cell.find(',') != std::string_view::npos;
  });
}

// Commas that separate cells, with or without blanks around them: between them stand whole
// cells, none with a blank inside ("0, -, 4.0000" and "0 ,- ,4.0000", not "1 1,0000 3,6250").
bool commasSeparate(std::string_view line) {
  const std::vector<std::string_view> cells = cellsBetween(line, ',');
  return cells.size() == cellsPerRow &&
         std::none_of(cells.begin(), cells.end(), [](std::string_view cell) {
           return cell.find_first_of(" \t") != std::string_view::npos;
         });
}

}  // namespace

rowCells rowCellsOf(std::string_view line) {
  rowCells row{cellsOf(line), separators::blanks, false, {}, false, false, false};
  const bool commas = line.find(',') != std::string_view::npos;
  if (line.find(';') != std::string_view::npos) {
    row.cells = cellsBetween(line, ';');
    row.separatedBy = separators::semicolons;
    row.decimalComma = commas;
  } else if (commas && row.cells.size() == cellsPerRow && !commasSeparate(line)) {
    // "1 1,0000 3,6250 ...": cells between blanks, each with a decimal comma, unless a point
    // shows that the comma is a slip in one cell.
    row.decimalComma = !holdsPoint(row.cells);
  } else if (commas) {
    row.cells = cellsBetween(line, ',');
    row.separatedBy = separators::commas;
  }
  takeQuotesAndSigns(row);
  // "0,-,\"4,0000\",\"0,5000\",-,-": CSV whose numbers are quoted, each with a decimal comma.
  if (row.separatedBy == separators::commas && row.quoted) row.decimalComma = holdsComma(row.cells);
  row.emptyCells = row.separatedBy != separators::blanks &&
                   std::any_of(row.cells.begin(), row.cells.end(),
                               [](std::string_view cell) { return cell.empty(); });
  takeUnits(row);
  return row;
}

bool isHeader(const std::vector<std::string_view>& cells) {
  // cellsBetween() can give an empty first cell, as for ";1", and front() on an empty view is
  // undefined.
  return !cells.empty() && !cells.front().empty() &&
         (isLetter(cells.front().front()) || cells.front().front() == '#');
}

bool isStartRow(const std::vector<std::string_view>& cells) {
  // The count is tested first, so the indexing that follows stays in bounds.
  return cells.size() == cellsPerRow && cells[0] == "0" && cells[1] == emptyCell &&
         decimalOf(cells[2]) && decimalOf(cells[3]) && cells[4] == emptyCell &&
         cells[5] == emptyCell;
}

}  // namespace rttTables
