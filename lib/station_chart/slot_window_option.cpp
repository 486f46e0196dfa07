/*
 * Parses the slot window option by splitting it at its first hyphen and checking each end, then
 * the two together. The result carries either a window or the reason for refusing it, and the
 * caller decides what to do with a refusal.
 */
#include "slot_window_option.h"

#include <cstdint>

#include "command_line.h"

namespace chart {
namespace {

// Slot numbers of a window: digits only, at most a trillion, far beyond any trace one reads.
constexpr std::size_t longestSlotNumber = 12;

// The length limit comes before the arithmetic, so value stays below 10^12 and cannot overflow.
std::optional<int64_t> slotNumber(std::string_view text) {
  if (text.empty() || text.size() > longestSlotNumber) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Why an end of the window is refused: what it may be.
std::string notASlotNumber(std::string_view end) {
  return std::string(end) + " is not a slot number from 0 to " +
         std::string(longestSlotNumber, '9');
}

windowOption refused(std::string_view text, std::string_view why) {
  return windowOption{std::nullopt, "invalid slot window " + commandLine::quotedArgument(text) +
                                        ": " + std::string(why)};
}

}  // namespace

windowOption parseSlotWindow(std::string_view text) {
  // In "5-10-20" the rest, "10-20", becomes LAST and is refused for its hyphen.
  const std::size_t hyphen = text.find('-');
  if (hyphen == std::string_view::npos) return refused(text, "expected FIRST-LAST");
  const std::string_view firstText = text.substr(0, hyphen);
  const std::string_view lastText = text.substr(hyphen + 1);
  // These defaults serve the open ends: "-7" starts at slot 0, "7-" has no last slot, and "-"
  // alone takes everything from 0.
  slotWindow window{0, std::nullopt};
  if (!firstText.empty()) {
    const std::optional<int64_t> first = slotNumber(firstText);
    if (!first) return refused(text, notASlotNumber("FIRST"));
    window.first = *first;
  }
  if (!lastText.empty()) {
    window.last = slotNumber(lastText);
    if (!window.last) return refused(text, notASlotNumber("LAST"));
    if (*window.last < window.first) return refused(text, "LAST comes before FIRST");
    // Both ends count: 0-999 is 1000 slots and passes, 0-1000 is refused. With LAST open the width
    // is unknown here, and collect() in chart_window.cpp enforces the limit while reading.
    if (*window.last - window.first >= widestWindow) {
      return refused(text, "a chart holds at most " + std::to_string(widestWindow) + " slots");
    }
  }
  return windowOption{window, ""};
}

}  // namespace chart
