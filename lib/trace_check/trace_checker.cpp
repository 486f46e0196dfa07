/*
 * Runs a replay over a trace and a list of numbers held in memory and turns its result into
 * statistics and one fault text. The replay pulls from stringLines and listedNumbers, whose
 * positions only move forward, so each check builds fresh ones.
 */
#include "trace_checker.h"

namespace traceCheck {

bool stringLines::next(traceLine& line) {
  if (rest.empty()) return false;
  const std::size_t newline = rest.find('\n');
  // An overlong line is cut in the text handed out but leaves rest whole, so the next call starts
  // at the line after it.
  const std::size_t length = newline == std::string_view::npos ? rest.size() : newline;
  line.tooLong = length > longestLine;
  line.text = rest.substr(0, line.tooLong ? longestLine : length);
  line.endsWithNewline = newline != std::string_view::npos;
  rest.remove_prefix(line.endsWithNewline ? length + 1 : length);
  return true;
}

std::optional<numberTaken> listedNumbers::take() {
  if (taken == numbers.size() && !badWord.empty()) return std::nullopt;
  if (numbers.empty()) return std::nullopt;
  if (taken < numbers.size()) {
    ++taken;
    return numberTaken{numbers[taken - 1], static_cast<int64_t>(taken), false};
  }
  // With the list 7, 3 the third draw gives 3 again, still at position 2.
  return numberTaken{numbers.back(), static_cast<int64_t>(taken), true};
}

checkResult checkTrace(std::string_view trace, const std::vector<int32_t>& numbers,
                       const traceProgram& program, traceEnd end) {
  stringLines lines(trace);
  listedNumbers taken(numbers);
  ignoredExplanations sink;
  const replayResult replayed =
      replayTrace(program, lines, taken, sink, {lineComparison::exact, end});
  checkResult result{};
  static_cast<traceStatistics&>(result) = replayed.statistics;
  if (replayed.fault) {
    result.fault =
        "line " + std::to_string(replayed.fault->line) + ": " + faultMessage(*replayed.fault);
  }
  return result;
}

}  // namespace traceCheck
