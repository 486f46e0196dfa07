#include "table_cells.h"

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

std::optional<decimalCell> decimalOf(std::string_view text) {
  decimalCell cell{text.starts_with('-'), 0, 0, 0};
  if (cell.negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  if (fraction.size() > static_cast<std::size_t>(mostDecimals)) return std::nullopt;
  int digitCount = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (!isDigit(c)) return std::nullopt;
      if (cell.digits == 0 && c == '0') continue;
      if (++digitCount > mostDigits) return std::nullopt;
      cell.digits = cell.digits * 10 + (c - '0');
    }
  }
  // The leading zeros of the fraction count as digits of the value's precision, not of its size.
  cell.decimals = static_cast<int>(fraction.size());
  cell.whole = whole.size();
  return cell;
}

long double valueOf(const decimalCell& cell) {
  const long double magnitude =
      static_cast<long double>(cell.digits) / static_cast<long double>(powerOfTen(cell.decimals));
  return cell.negative ? -magnitude : magnitude;
}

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

bool isHeader(const std::vector<std::string_view>& cells) {
  return !cells.empty() && isLetter(cells.front().front());
}

bool isStartRow(const std::vector<std::string_view>& cells) {
  return cells.size() == cellsPerRow && cells[0] == "0" && cells[1] == emptyCell &&
         decimalOf(cells[2]) && decimalOf(cells[3]) && cells[4] == emptyCell &&
         cells[5] == emptyCell;
}

}  // namespace rttTables
