/*
 * Puts into words what a lineNote records about a trace line: the arithmetic of a drawn slot, a
 * success and what follows it, its time, or an idle or last slot. appendNote picks the builder by
 * the note's kind; each builder writes at the position it is given and returns the position after
 * its text, so calls chain without shared state. The figures come from the note as the replay
 * filled it and are not checked here. No builder checks the room left, so the caller's buffer must
 * hold the whole note.
 */
#include "line_notes.h"

#include <array>
#include <iterator>
#include <string_view>

#include "float_text.h"
#include "output.h"
#include "records.h"

namespace traceCheck {
namespace {

using contention::append;

// 2^30 is the largest power of two the draw's divisor is written out as; from 2^31 on it is
// shown as a power.
constexpr int64_t widestWrittenExponent = 30;

// "the 7th number of the file, 3"
char* appendNumberTaken(char* at, const numberTaken& number) {
  at = append(at, "the ");
  at = appendOrdinal(at, number.position);
  at = append(at, " number of the file, ");
  at = append(at, int64_t{number.value});
  return number.reused ? append(at, " (reused)") : at;
}

// "slot S, collision C, the Pth number of the file, R: "
char* appendDrawStart(char* at, const lineNote& note) {
  at = append(at, "slot ");
  at = append(at, note.slot);
  at = append(at, ", collision ");
  at = append(at, note.collisions);
  at = append(at, ", ");
  at = appendNumberTaken(at, note.number);
  return append(at, ": ");
}

// slot S, collision C, the Pth number of the file, R: S + 1 + (R mod 2^C) = T
char* appendFileBackoff(char* at, const lineNote& note) {
  // With slot 4, collision 3 and number 13 the sum reads 4 + 1 + (13 mod 8) = 10. The result is
  // note.target, not a value worked out here, so the caller must set it from the same draw.
  at = appendDrawStart(at, note);
  at = append(at, note.slot);
  at = append(at, " + 1 + (");
  at = append(at, int64_t{note.number.value});
  at = append(at, " mod ");
  // The bound also keeps the shift within 64 bits, however high the collision count climbs.
  if (note.collisions <= widestWrittenExponent) {
    at = append(at, int64_t{1} << note.collisions);
  } else {
    at = append(append(at, "2^"), note.collisions);
  }
  at = append(at, ") = ");
  return append(at, note.target);
}

// slot S, collision C, the Pth number of the file, R: S + 1 + b, b in 0..(R mod 2^C - 1) = 0..U,
// b = B
char* appendGeneratorBackoff(char* at, const lineNote& note) {
  at = appendDrawStart(at, note);
  at = append(at, note.slot);
  at = append(at, " + 1 + b, b in 0..(");
  at = append(at, int64_t{note.number.value});
  at = append(at, " mod ");
  // With slot 3, number 10 and operand 7 the text reads 3 + 1 + b, b in 0..(10 mod 7) = 0..3.
  at = append(at, int64_t{note.modOperand});
  at = append(at, ") = 0..");
  at = append(at, note.upperEnd);
  // The replay leaves backoff at -1 until the drawn line is accepted, so a note for a line still
  // due ends with the range. 0 is a real draw and is shown.
  if (note.backoff < 0) return at;
  at = append(at, ", b = ");
  return append(at, note.backoff);
}

// What becomes of the station after its success: backoff-trace6 ends; backoff-trace5 sends it
// to slot 2, where a winner of slot 1 meets the stations that drew slot 2 and a later winner
// never attempts again.
char* appendAfterGeneratorSuccess(char* at, const lineNote& note) {
  if (note.end == runEnd::firstSuccess) return append(at, ": the first success ends the run");
  at = append(at, "; it goes to slot ");
  at = append(at, slotAfterSuccess);
  // A winner of slot 2 itself counts as too late: its turn in that slot is over, and the replay
  // only moves forward.
  if (note.slot < slotAfterSuccess) return append(at, " with 0 collisions");
  return append(at, ", which has passed: it attempts no more");
}

char* appendSuccess(char* at, const lineNote& note) {
  at = append(at, "station ");
  at = append(at, int64_t{note.station});
  at = append(at, " alone in slot ");
  at = append(at, note.slot);
  switch (note.program) {
    case traceKind::slotTrace:
    case traceKind::reportedTrace:
      at = append(at, ": success ");
      at = append(at, int64_t{note.successes});
      at = append(at, " of ");
      at = append(at, int64_t{note.successesToEnd});
      return note.end == runEnd::allSucceeded ? append(at, ", the run ends") : at;
    case traceKind::finalReport:
      return append(at, ": the last of the five stations to succeed a first time, the run ends");
    case traceKind::generatorTrace: return appendAfterGeneratorSuccess(at, note);
  }
  return at;
}

char* appendSlotTime(char* at, const lineNote& note) {
  at = append(at, "slot ");
  at = append(at, note.slot);
  at = append(at, " x ");
  at = contention::appendShortestFloat(at, contention::timeInterval);
  at = append(at, " microseconds");
  // A final report's note also ends with allSucceeded, so this return keeps the words about the
  // sixth success out of it.
  if (note.program != traceKind::reportedTrace) return at;
  if (note.successes == 1) return append(at, "; the first success of the run");
  return note.end == runEnd::allSucceeded ? append(at, "; the sixth success ends the run") : at;
}

char* appendFirstSuccesses(char* at, const lineNote& note) {
  at = append(at, "first successes:");
  for (std::size_t n = 0; n < note.firstSuccessIn.size(); ++n) {
    // A negative slot stands for a station without a success, which is left out.
    if (note.firstSuccessIn[n] < 0) continue;
    at = append(at, n == 0 ? " station " : ", station ");
    at = append(at, static_cast<int64_t>(n));
    at = append(at, " in slot ");
    at = append(at, note.firstSuccessIn[n]);
  }
  at = append(at, "; station ");
  at = append(at, int64_t{note.station});
  return append(at, " is the last of the five");
}

}  // namespace

char* appendOrdinal(char* at, int64_t n) {
  at = append(at, n);
  // The last two digits decide first: 11, 12 and 13 take "th", as does 111, while 21 goes on to
  // the switch and becomes 21st.
  const int64_t lastTwo = n % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return append(at, "th");
  switch (n % 10) {
    case 1: return append(at, "st");
    case 2: return append(at, "nd");
    case 3: return append(at, "rd");
    default: return append(at, "th");
  }
}

std::string ordinalWord(int64_t n) {
  constexpr std::string_view words[] = {"first", "second",  "third",  "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth",  "tenth"};
  if (n >= 1 && n <= static_cast<int64_t>(std::size(words))) {
    return std::string(words[n - 1]);
  }
  // The two extra bytes are for the letters after the digits.
  std::array<char, contention::numberRoom + 2> room{};
  return {room.data(), appendOrdinal(room.data(), n)};
}

char* appendNote(char* at, const lineNote& note) {
  switch (note.kind) {
    case noteKind::none: return at;
    case noteKind::fileBackoff: return appendFileBackoff(at, note);
    case noteKind::firstSlotDraw: return append(at, "first draw: slot 1 or 2");
    case noteKind::generatorBackoff: return appendGeneratorBackoff(at, note);
    case noteKind::success: return appendSuccess(at, note);
    case noteKind::successTime: return appendSlotTime(at, note);
    case noteKind::noAttempts: return append(append(at, "nobody is scheduled in slot "), note.slot);
    case noteKind::lastSlot:
      at = append(append(at, "slot "), note.slot);
      return append(at, " is the last slot the run examines: the run ends");
    case noteKind::firstSuccesses: return appendFirstSuccesses(at, note);
  }
  return at;
}

std::string noteText(const lineNote& note) {
  // The string gets its full size first because appendNote writes through a bare pointer; the
  // resize then cuts off the unused zeros.
  std::string text(noteRoom, '\0');
  const char* end = appendNote(text.data(), note);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

}  // namespace traceCheck
