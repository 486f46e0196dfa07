/*
 * Chooses the one sentence of advice shown for a wrong trace line. hintOf first settles the cases
 * where the trace ends too soon or runs on too long, then asks hintOfKind for the rule behind the
 * kind of line due, and falls back on the caller's reason when that gives nothing. Backoff lines
 * are compared further, number by number, to find which rule was broken.
 */
#include "fault_hints.h"

namespace traceCheck {
namespace {

constexpr std::string_view endOfTrace = "the end of the trace";

// The number after marker in text, as written; empty when marker is not there.
std::string_view numberAfter(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return {};
  text.remove_prefix(at + marker.size());
  // When digits run to the end of text, the search gives npos and substr keeps all the rest.
  return text.substr(0, text.find_first_not_of("0123456789"));
}

constexpr std::string_view collisionsMarker = "collisions: ";
constexpr std::string_view slotMarker = "backing off to slot ";

std::string_view backoffHint(const dueForHint& due, std::string_view found, bool fromFile) {
  // Numbers are compared as text, so "07" differs from "7", and a found line without the marker
  // counts as a wrong count. The count is tested before the slot, so a line with both wrong gets
  // the count's hint.
  if (numberAfter(found, collisionsMarker) != numberAfter(due.text, collisionsMarker)) {
    return "the collision count after a collision is one more than before";
  }
  if (numberAfter(found, slotMarker) != numberAfter(due.text, slotMarker)) {
    return fromFile ? "the slot a station backs off to is the slot of its collision, plus 1, plus "
                      "the next number of the random-number file mod 2 to the power of its "
                      "collision count"
                    : "the slot a station backs off to lies from the slot of its collision plus "
                      "1 up to that plus the next number of the random-number file mod (2 to the "
                      "power of its collision count, less 1)";
  }
  return "a backoff line names the station, the slot it backs off to and its collision count, "
         "in the program's words";
}

// Reads due.note unchecked, so the caller must rule out nullptr first.
std::string_view hintOfKind(const dueForHint& due, std::string_view found) {
  switch (due.note->kind) {
    case noteKind::fileBackoff: return backoffHint(due, found, true);
    case noteKind::generatorBackoff: return backoffHint(due, found, false);
    case noteKind::firstSlotDraw: return "in slot 0 every station backs off to slot 1 or 2";
    case noteKind::success:
      if (found.find("Success!") != std::string_view::npos) {
        return "a success line ends with the marker the program prints for that success";
      }
      return "a station that sends alone in its slot succeeds, and its success line is due";
    case noteKind::successTime:
      return "the time of a success is its slot number times the slot time of 51.2 micro "
             "seconds";
    case noteKind::noAttempts: return "when no station sends in a slot, the slot says so";
    case noteKind::lastSlot: return "the run examines a fixed number of slots, and no more";
    case noteKind::firstSuccesses:
      return "the report gives the slot of the last of the stations' first successes";
    case noteKind::none: break;
  }
  // Empty tells hintOf to use the fault's reason instead.
  return {};
}

}  // namespace

std::string hintOf(const dueForHint& due, std::string_view found, std::string_view reason) {
  // Must precede the note's hint: the line due may have a note, whose rule would mislead when
  // nothing was written.
  if (found.starts_with(endOfTrace)) {
    return "the trace ends too soon: the run goes on after its last line";
  }
  if (!due.isLine && due.text == endOfTrace) {
    return "the run has ended before this line: no line follows";
  }
  if (due.note != nullptr) {
    const std::string_view hint = hintOfKind(due, found);
    if (!hint.empty()) return std::string(hint);
  }
  return std::string(reason);
}

}  // namespace traceCheck
