// The success reports of pt1ab-solver and pt1c-solver: their two lines and the arithmetic of a
// wrong time.
#include <array>

#include "float_text.h"
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

// The duration of a slot as it is written: "51.2".
std::string slotDuration() {
  std::array<char, contention::floatTextRoom> text{};
  const char* end = contention::appendShortestFloat(text.data(), contention::timeInterval);
  return {text.data(), static_cast<std::size_t>(end - text.data())};
}

// The time of slot s in microseconds, exactly: "204.8" for slot 4, "256" for slot 5.
std::string exactSlotTime(int64_t s) {
  // The product is formed in whole numbers, so no rounding enters: "51.2" is split into the digits
  // 512 and one decimal, slot 4 gives 4 x 512 = 2048, and the point goes back in before the last
  // digit.
  std::string digits;
  std::size_t decimals = 0;
  bool afterPoint = false;
  for (char c : slotDuration()) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    digits += c;
    if (afterPoint) ++decimals;
  }
  int64_t scaled = 0;
  // A product that does not fit int64_t gives "?" in place of a time.
  if (__builtin_mul_overflow(s, std::stoll(digits), &scaled)) return "?";
  std::string text = std::to_string(scaled);
  // Slot 0 gives "0", which has no digit to stand before the point: padded to "00" it becomes
  // "0.0", and the trimming leaves "0".
  if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
  text.insert(text.size() - decimals, ".");
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text;
}

}  // namespace

// Both lines are views into run.report, which the next call overwrites; a line needed for longer
// must be copied.
reportLines successReport(replay& run, int n, int64_t s) {
  const char* end = contention::appendSuccessReport(run.report.data(), n, s);
  const std::string_view text(run.report.data(), static_cast<std::size_t>(end - run.report.data()));
  const std::size_t newline = text.find('\n');
  return {text.substr(0, newline), text.substr(newline + 1)};
}

// Empty when the line lacks the words before the time; otherwise the time runs to the next space,
// or to the end of the line.
std::string_view timeIn(std::string_view line) {
  const std::size_t start = line.find(contention::reportWhichIs);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start + contention::reportWhichIs.size());
  while (line.starts_with(' ') || line.starts_with('\t')) line.remove_prefix(1);
  const std::size_t end = line.find(' ');
  return line.substr(0, end == std::string_view::npos ? line.size() : end);
}

std::string reasonOfSuccessTime(replay& run, const lineNote& note, std::string_view found) {
  const std::string slotLine(successReport(run, note.station, note.slot).slotLine);
  // The two texts are compared side by side, so each is written into a room of its own.
  const std::string_view dueAsWritten = asWritten(slotLine, textPart::fragment, run.expectedRoom);
  if (asWritten(found, textPart::wholeLine, run.foundRoom).starts_with(dueAsWritten)) return {};
  const std::string printed(timeIn(slotLine));
  const std::string exact = exactSlotTime(note.slot);
  std::string reason = std::to_string(note.slot) + " x " + slotDuration() + " = " + exact +
                       ", printed with at most six significant digits";
  if (printed != exact) reason += " as " + printed;
  const std::string_view foundTime = timeIn(found);
  const std::optional<double> value = contention::fixedFloatValue(foundTime);
  const double time = static_cast<double>(note.slot) * contention::timeInterval;
  // Half a microsecond of tolerance lets a time written out in full match. In slot 2001 the exact
  // time is 102451.2 and the printed one 102451: a found 102451.2 counts as the same time with
  // more digits, while 102400 gets only the arithmetic.
  const bool sameTime = value && *value - time <= 0.5 && time - *value <= 0.5;
  if (sameTime && foundTime != printed) {
    if (printed.find('e') != std::string::npos) {
      reason += "; " + std::string(foundTime) + " is in fixed notation";
    } else if (foundTime.size() > printed.size()) {
      reason += "; " + std::string(foundTime) + " is the same time with more digits";
    }
  }
  return reason;
}

}  // namespace traceCheck::replayCore
