// The cell rule: what a cell as written stands for, the formulas of a row over what its inputs
// may have taken, the values due, and the exact values a cell may be to its last decimal.
#include "cell_rule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "line_text.h"

namespace tableCheck {
namespace {

// The most ranges a wrong cell hands on: the cell as written, the formula from each choice of
// the ranges of its inputs, and the two exact values.
constexpr std::size_t mostRanges = 8;

// A program computes each step to within a few roundings of the exact arithmetic from the
// values it holds: these shares of a value's size cover them, in float for what such a program
// carries (so that it stays within what its inputs allow) and in double for what a cell of a
// program printing all its digits may be (3.2968750000000004).
constexpr long double floatPrecision = 1.0L / (1 << 20);
constexpr long double doublePrecision = 1.0L / (1LL << 48);

// The formula's value from decimal cells is an exact decimal, which long double may hold a hair
// on either side; a tie is shown rounded half away from zero, as a person rounds it.
constexpr long double tieNudge = 1e-17L;

}  // namespace

std::string roundedText(long double value, int decimals) {
  std::array<char, 96> text{};
  const long double nudged = value + value * tieNudge;
  const int length = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, nudged);
  if (length < 0) return "?";
  return {text.data(), std::min(static_cast<std::size_t>(length), text.size() - 1)};
}

long double unitOf(int decimals) {
  return 1.0L / static_cast<long double>(rttTables::powerOfTen(decimals));
}

// The values that round or cut to what is written, at decimals: 3.63 stands for anything from
// 3.625 (rounded up) to just below 3.64 (cut), -3.63 for anything from just above -3.64 to
// -3.625.
valueRange writtenRange(long double value, int decimals) {
  const long double unit = unitOf(decimals);
  if (value > 0) return {value - unit / 2, value + unit};
  if (value < 0) return {value - unit, value + unit / 2};
  return {-unit, unit};
}

bool withinHalfUnit(long double written, long double exactValue, int decimals) {
  return std::fabs(written - exactValue) <= unitOf(decimals) / 2 * (1.0L + 1e-6L);
}

std::string doubleText(double value, int decimals) {
  std::array<char, 96> text{};
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  if (length < 0) return "?";
  return {text.data(), std::min(static_cast<std::size_t>(length), text.size() - 1)};
}

namespace {

bool overlaps(const valueRange& a, const valueRange& b, long double slack) {
  return a.low <= b.high + slack && b.low <= a.high + slack;
}

// Every choice of one range for each input.
void eachChoice(const std::vector<const takenValue*>& inputs, std::vector<valueRange>& chosen,
                const std::function<void(const std::vector<valueRange>&)>& take) {
  if (chosen.size() == inputs.size()) {
    take(chosen);
    return;
  }
  for (const valueRange& range : inputs[chosen.size()]->ranges) {
    chosen.push_back(range);
    eachChoice(inputs, chosen, take);
    chosen.pop_back();
  }
}

// The value due that is nearest to what was written: its place among dues.
std::size_t nearestDue(const std::vector<std::pair<long double, std::string>>& dues,
                       std::optional<long double> written) {
  std::size_t best = 0;
  for (std::size_t i = 1; written && i < dues.size(); ++i) {
    if (std::fabs(dues[i].first - *written) < std::fabs(dues[best].first - *written)) best = i;
  }
  return best;
}

}  // namespace

namespace {

// range with share of its ends' size added on either side.
valueRange widened(const valueRange& range, long double share) {
  return {range.low - std::fabs(range.low) * share, range.high + std::fabs(range.high) * share};
}

// The part of part that also lies in limit; a range that only touches it shrinks to the point
// where they meet.
valueRange within(const valueRange& part, const valueRange& limit) {
  const long double low = std::max(part.low, limit.low);
  const long double high = std::min(part.high, limit.high);
  return low <= high ? valueRange{low, high} : valueRange{high, low};
}

// The ranges as few as they can be: sorted, each that overlaps the next merged with it, and the
// nearest merged while there are more than mostRanges.
std::vector<valueRange> merged(std::vector<valueRange> ranges, long double slack) {
  std::sort(ranges.begin(), ranges.end(),
            [](const valueRange& a, const valueRange& b) { return a.low < b.low; });
  std::vector<valueRange> kept;
  for (const valueRange& range : ranges) {
    if (!kept.empty() && range.low <= kept.back().high + slack) {
      kept.back().high = std::max(kept.back().high, range.high);
    } else {
      kept.push_back(range);
    }
  }
  while (kept.size() > mostRanges) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
      if (kept[i + 1].low - kept[i].high < kept[nearest + 1].low - kept[nearest].high) nearest = i;
    }
    kept[nearest].high = kept[nearest + 1].high;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
  }
  return kept;
}

// What a cell written right may have carried to the cells computed from it. A given value is
// the value given, however it is written (and the float a program holds for it). A computed
// value is what rounds or cuts to it as written, narrowed to what its own inputs allow, or the
// value as written; a value within half a unit of an exact one may be that exact value.
std::vector<valueRange> rightRanges(const cellRule& rule, const std::vector<valueRange>& computed,
                                    long double value, int decimals, bool agrees) {
  const valueRange exactPoint{rule.exactValue, rule.exactValue};
  if (rule.inputs.empty()) return {{rule.formulaValue, rule.formulaValue}, exactPoint};
  const long double slack = unitOf(decimals) * unitMargin;
  const valueRange asWritten = writtenRange(value, decimals);
  std::vector<valueRange> ranges = {{value, value}};
  for (const valueRange& each : computed) {
    const valueRange carried = widened(each, floatPrecision);
    if (overlaps(carried, asWritten, slack)) ranges.push_back(within(carried, asWritten));
  }
  if (agrees) {
    const auto real = static_cast<long double>(rule.realValue);
    ranges.push_back(exactPoint);
    ranges.push_back({real, real});
  }
  return merged(std::move(ranges), slack);
}

// What a wrong cell hands on: the cell as written, with what rounds or cuts to it, and each
// value it was due, as a slip copied into the table but not carried on in the working.
std::vector<valueRange> wrongRanges(const cellRule& rule, const std::vector<valueRange>& computed,
                                    std::optional<long double> value, int decimals) {
  std::vector<valueRange> ranges;
  if (value) ranges.push_back(writtenRange(*value, decimals));
  for (const valueRange& each : computed) {
    if (ranges.size() < mostRanges - 2) ranges.push_back(each);
  }
  ranges.push_back({rule.exactValue, rule.exactValue});
  ranges.push_back(
      {static_cast<long double>(rule.realValue), static_cast<long double>(rule.realValue)});
  return ranges;
}

// The shortest text of a given value: 7.32 for 7.3200.
std::string givenText(long double value) {
  for (int decimals = 0; decimals < rttTables::mostDecimals; ++decimals) {
    std::string text = roundedText(value, decimals);
    const std::optional<decimalCell> cell = rttTables::decimalOf(text);
    if (cell && rttTables::valueOf(*cell) == value) return text;
  }
  return roundedText(value, rttTables::mostDecimals);
}

// What is due, said once: "expected 3.6250", or "expected 10.7861 to 10.7863" when the cells as
// written give one value and the exact arithmetic another; with the working that gives them.
struct dueWords {
  std::string expected;
  std::string working;
};

dueWords dueWordsOf(const cellRule& rule, const judgedCell& judged, int decimals) {
  const std::string name(columnNames[rule.place]);
  if (!rule.source.empty()) return {judged.due, rule.source};
  if (!rule.inputsAgree) return {judged.due, judged.clause};
  const std::string exactText = timeoutModel::fixedText(rule.exactValue, decimals);
  const std::array<std::pair<long double, std::string>, 3> dues = {
      {{rule.formulaValue, judged.formulaText},
       {static_cast<long double>(rule.exactValue), exactText},
       {static_cast<long double>(rule.realValue), doubleText(rule.realValue, decimals)}}};
  const auto shownValue = [](const std::string& text) {
    const std::optional<decimalCell> cell = rttTables::tableCellOf(text);
    return cell ? rttTables::valueOf(*cell) : 0.0L;
  };
  const auto [low, high] = std::minmax_element(
      dues.begin(), dues.end(),
      [&](const auto& a, const auto& b) { return shownValue(a.second) < shownValue(b.second); });
  const std::string expected =
      low->second == high->second ? low->second : low->second + " to " + high->second;
  if (exactText == judged.formulaText) return {expected, judged.clause};
  return {expected, name + " = " + rule.working + " = " + judged.formulaText +
                        " from the cells as written, " + exactText + " in rtt-table's arithmetic"};
}

}  // namespace

// Judges a cell by the rule: right when some careful working gives it from the ranges its
// inputs may have taken, rounded or cut to its decimals, or when it lies within half a unit of
// its last decimal of rtt-table's value or of the real-number one.
judgedCell judgeCell(const cellRule& rule, std::string_view cell, bool decimalComma, int coarsest,
                     int64_t line, std::vector<fault>& faults) {
  const std::string name(columnNames[rule.place]);
  const std::optional<decimalCell> written = rttTables::tableCellOf(cell, decimalComma);
  const int decimals = std::max(written ? written->decimals : tableDecimals, coarsest);
  const std::optional<long double> value =
      written ? std::optional<long double>(rttTables::valueOf(*written)) : std::nullopt;

  judgedCell judged{};
  judged.formulaText = roundedText(rule.formulaValue, decimals);
  const std::string exactText = timeoutModel::fixedText(rule.exactValue, decimals);
  std::vector<std::pair<long double, std::string>> dues;
  if (rule.inputsAgree) {
    dues.emplace_back(static_cast<long double>(rule.exactValue), exactText);
    dues.emplace_back(static_cast<long double>(rule.realValue),
                      doubleText(rule.realValue, decimals));
  } else {
    dues.emplace_back(rule.formulaValue, judged.formulaText);
  }
  const std::size_t nearest = nearestDue(dues, value);
  judged.dueValue = dues[nearest].first;
  judged.due = dues[nearest].second;
  judged.clause = name + " = " + (rule.working.empty() ? "" : rule.working + " = ") +
                  (rule.working.empty() && rule.inputsAgree ? exactText : judged.formulaText);
  if (!rule.working.empty() && rule.inputsAgree && exactText != judged.formulaText) {
    judged.clause += " (rtt-table: " + exactText + ")";
  }

  const long double slack = unitOf(decimals) * unitMargin;
  std::vector<valueRange> computed;
  std::vector<valueRange> chosen;
  eachChoice(rule.inputs, chosen, [&](const std::vector<valueRange>& ranges) {
    computed.push_back(widened(rule.formula(ranges, decimals), doublePrecision));
  });
  bool right = false;
  bool agrees = rule.inputsAgree;
  if (value) {
    agrees = withinHalfUnit(*value, rule.exactValue, decimals) ||
             withinHalfUnit(*value, rule.realValue, decimals);
    const valueRange range = writtenRange(*value, decimals);
    right = agrees;
    for (const valueRange& each : computed) right = right || overlaps(each, range, slack);
  }
  if (!written) {
    const dueWords words = dueWordsOf(rule, judged, decimals);
    const std::string why = rttTables::whyNotACell(cell, decimalComma);
    faults.push_back({line,
                      name + ": expected " + words.expected + ", found " +
                          traceCheck::quoted(cell) + ", " + why + ": " + words.working,
                      static_cast<int>(rule.place), false,
                      name + ": " + traceCheck::quoted(cell) + ", " + why + ": " + rule.hint});
  } else if (!right) {
    const dueWords words = dueWordsOf(rule, judged, decimals);
    faults.push_back({line,
                      name + ": expected " + words.expected + ", found " + std::string(cell) +
                          ": " + words.working,
                      static_cast<int>(rule.place), false,
                      name + ": " + std::string(cell) + " is wrong: " + rule.hint});
  }

  takenValue& taken = judged.taken;
  taken.written = value.has_value();
  taken.agrees = agrees;
  taken.right = right;
  taken.decimals = decimals;
  taken.value = value ? *value : judged.dueValue;
  taken.text = value ? std::string(cell) : judged.due;
  if (right && rule.inputs.empty() && *value != rule.formulaValue) {
    taken.value = rule.formulaValue;
    taken.text = givenText(rule.formulaValue);
  }
  taken.ranges = right ? rightRanges(rule, computed, *value, decimals, agrees)
                       : wrongRanges(rule, computed, value, decimals);
  return judged;
}

// A given value (a sample, a start value) as a cell with no inputs.
cellRule givenRule(column place, long double given, float exactValue, std::string source) {
  std::string hint = std::string(columnNames[place]) + " is " + source + ", as given";
  return {place,
          {},
          [given](const std::vector<valueRange>&, int) {
            return valueRange{given, given};
          },
          given,
          exactValue,
          static_cast<double>(given),
          true,
          "",
          std::move(source),
          std::move(hint)};
}

}  // namespace tableCheck
