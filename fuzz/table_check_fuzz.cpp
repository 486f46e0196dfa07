// libFuzzer target of the time-out table reader and of the check behind rtt-explain.
//
// The input is a table with a one-byte preamble: its bits pick the comparison (as written or
// exact), a table of a few rows or one that ends by the threshold, and one of rtt-table's
// three parameter sets. The rest is split into lines as the line reader hands them out (cut at
// its longest line). Every cell the reader takes must hold together, and the check must never
// fail other than by its faults:
//   - a cell read as a number has at most mostDecimals decimals and mostDigits digits, and its
//     value is finite and of its sign; a table cell in any form at most mostCellDigits of each;
//   - a fault names the line it was given, or the line after the last at the end;
//   - after a line that stops the check none is taken; a note is only ever on a row, and a
//     row that ends the table is the last one judged;
//   - a table that passes byte for byte also passes as written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "line_reader.h"
#include "table_cells.h"
#include "table_check.h"

namespace contention {
const char* const programName = "table_check_fuzz";
}

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "table_check_fuzz: broken expectation: %s\n", what);
  std::abort();
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    found.push_back(line.substr(0, lines::longestLine));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return found;
}

void checkCells(std::string_view line) {
  for (const std::string_view cell : rttTables::cellsOf(line)) {
    require(!cell.empty(), "a cell is not empty");
    const std::optional<rttTables::decimalCell> number = rttTables::decimalOf(cell);
    if (!number) continue;
    require(number->decimals <= rttTables::mostDecimals, "at most mostDecimals decimals");
    require(number->digits < rttTables::powerOfTen(rttTables::mostDigits), "at most mostDigits");
    const long double value = rttTables::valueOf(*number);
    require(std::isfinite(value), "a finite value");
    require(number->negative ? value <= 0 : value >= 0, "a value of its sign");
  }
  for (const std::string_view cell : rttTables::rowCellsOf(line).cells) {
    const std::optional<rttTables::decimalCell> number = rttTables::tableCellOf(cell);
    if (!number) continue;
    require(number->decimals <= rttTables::mostCellDigits, "at most mostCellDigits decimals");
    require(number->digits < rttTables::powerOfTen(rttTables::mostCellDigits),
            "at most mostCellDigits digits");
    require(std::isfinite(rttTables::valueOf(*number)), "a finite table cell");
  }
}

tableCheck::settings settingsFor(uint8_t preamble, tableCheck::comparison compare) {
  struct named {
    float gain;
    float deviation;
    const char* gainText;
    long double gainValue;
  };
  constexpr named sets[] = {{0.125f, 0.5f, "0.125", 0.125L},
                            {0.125f, 1.5f, "0.125", 0.125L},
                            {0.25f, 0.5f, "0.25", 0.25L}};
  const named& set = sets[(preamble >> 2) % 3];
  const int64_t rows = (preamble & 2) != 0 ? 1 + (preamble >> 4) : 0;
  tableCheck::settings given{};
  given.model = {set.gain, set.gain, 4.0f, set.deviation, 4.0f, {1.0f}, rows};
  given.gainText = set.gainText;
  given.deviationGainText = set.gainText;
  given.thresholdText = "4.0";
  given.gain = set.gainValue;
  given.deviationGain = set.gainValue;
  given.threshold = 4.0L;
  given.estimate = 4.0L;
  given.deviation = set.deviation;
  given.samples = {1.0L};
  given.compare = compare;
  return given;
}

// Checks the table; true when it passed.
bool checkTable(const std::vector<std::string_view>& lines, const tableCheck::settings& given) {
  tableCheck::tableChecker checker(given);
  bool passed = true;
  bool ended = false;
  int64_t taken = 0;
  for (const std::string_view line : lines) {
    ++taken;
    const tableCheck::lineVerdict verdict = checker.take(line, taken);
    for (const tableCheck::fault& found : verdict.faults) {
      require(found.line == taken, "a fault names its line");
      require(!found.message.empty(), "a fault says what is wrong");
    }
    require(verdict.note.empty() || !ended, "no row is judged after the end");
    if (verdict.note.find("the table ends here") != std::string::npos) ended = true;
    passed = passed && verdict.faults.empty();
    if (verdict.stop) {
      require(!verdict.faults.empty(), "a check stops at a fault");
      return false;
    }
  }
  for (const tableCheck::fault& found : checker.finish(taken)) {
    require(found.line == taken + 1, "a fault at the end names the line after the last");
    passed = false;
  }
  return passed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t preamble = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string_view> lines = linesOf(text);
  for (const std::string_view line : lines) checkCells(line);
  const bool exact = (preamble & 1) != 0;
  const tableCheck::settings given = settingsFor(
      preamble, exact ? tableCheck::comparison::exact : tableCheck::comparison::asWritten);
  const bool passed = checkTable(lines, given);
  if (exact && passed) {
    require(checkTable(lines, settingsFor(preamble, tableCheck::comparison::asWritten)),
            "a table right byte for byte is right as written");
  }
  return 0;
}
