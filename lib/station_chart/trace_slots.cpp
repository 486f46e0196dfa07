#include "trace_slots.h"

#include <array>
#include <string>

#include "command_line.h"
#include "line_form.h"
#include "success_markers.h"
#include "success_report.h"
#include "trace_texts.h"

namespace chart {
namespace {

using namespace contention;

// The trace texts as whole lines, without their newlines.
constexpr std::string_view withoutNewline(std::string_view text) {
  return text.substr(0, text.size() - 1);
}

// What every success marker begins with: the part the markers have in common.
constexpr std::string_view commonStart(std::string_view a, std::string_view b) {
  std::size_t length = 0;
  while (length < a.size() && length < b.size() && a[length] == b[length]) ++length;
  return a.substr(0, length);
}
constexpr std::string_view markerStart = commonStart(successMarker, finalMarker);
static_assert(markerStart == "\t\t<====", "the markers share their tabs and arrow");

// A trace text as a person writes it, by the rule the lines are read by: a text that ends its
// line as a whole line, so that its trailing blanks go as a line's do, any other as a part.
std::string writtenForm(std::string_view text, lines::textPart part) {
  std::array<char, lines::longestLine> room{};
  return std::string(lines::asWritten(text, part, room));
}

std::string writtenForm(std::string_view first, std::string_view second, lines::textPart part) {
  return writtenForm(std::string(first) + std::string(second), part);
}

// The texts a line is compared with, in the form the line is read in.
struct writtenTexts {
  std::string hyphens;        // the line of hyphens of a header or a closer
  std::string noAttempt;      // the no-attempt line
  std::string check;          // "Checking time slot: " before the slot of a header
  std::string station;        // "\tStation " before the station of a station line
  std::string backing;        // ": backing off to slot " after it
  std::string collisions;     // "  collisions: " before the count
  std::string successAlone;   // " Success! " at the end of the line
  std::string successMarked;  // " Success! " and the start of a marker
  // pt1ab-solver's two-line success report, "Station n has successfully transmitted", then
  // "in slot number s which is x micro seconds" and a marker.
  std::string reportStation;
  std::string reportTransmitted;
  std::string reportInSlot;
  std::string reportWhichIs;
};

const writtenTexts& written() {
  using enum lines::textPart;
  static const writtenTexts texts{
      writtenForm(withoutNewline(dashes), wholeLine),
      writtenForm(withoutNewline(noAttemptLine), wholeLine),
      writtenForm(check, fragment),
      writtenForm(stationStr, fragment),
      writtenForm(backing, fragment),
      writtenForm(collisionsStr, fragment),
      writtenForm(successWord, wholeLine),
      writtenForm(successWord, markerStart, fragment),
      writtenForm(reportStation, fragment),
      writtenForm(withoutNewline(reportTransmitted), wholeLine),
      writtenForm(reportInSlot, fragment),
      writtenForm(reportWhichIs, fragment),
  };
  return texts;
}

// The most digits a number of a trace may have: every such number fits int64_t.
constexpr std::size_t longestNumber = 18;

// What the first line of anything but a trace of the four programs is told, pt1c-solver's
// report among them.
constexpr std::string_view notATrace =
    "expected the hyphens of a slot header: not a trace of pt1b-solver, pt1ab-solver, "
    "backoff-trace5 or backoff-trace6";

// The unread rest of a line.
struct cursor {
  std::string_view rest;
};

bool take(cursor& at, std::string_view text) {
  if (!at.rest.starts_with(text)) return false;
  at.rest.remove_prefix(text.size());
  return true;
}

// A decimal number without sign, as the traces print slots, stations and counts.
bool takeNumber(cursor& at, int64_t& value) {
  std::size_t digits = 0;
  while (digits < at.rest.size() && at.rest[digits] >= '0' && at.rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > longestNumber) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (at.rest[i] - '0');
  at.rest.remove_prefix(digits);
  return true;
}

[[noreturn]] void refuse(const lines::lineReader& input, const std::string& message) {
  commandLine::failAt(input.name, input.lineNumber, message);
}

void startSlot(traceReader& trace, int64_t slot) {
  trace.current = slotRecord{slot, {}, false};
  trace.lastStationInSlot = -1;
  trace.noAttempts = false;
  trace.afterSuccess = false;
  trace.closerAfterSuccess = false;
}

// Takes "N" of a station line: a station of the records, after the stations before it.
int takeStation(traceReader& trace, cursor& at, const lines::lineReader& input) {
  int64_t station = 0;
  if (!takeNumber(at, station)) refuse(input, "not a line of a trace");
  if (station >= static_cast<int64_t>(stationRecords)) {
    refuse(input, "station " + std::to_string(station) + " is not one of stations 0 to " +
                      std::to_string(stationRecords - 1));
  }
  if (trace.noAttempts) refuse(input, "a station line after the no-attempt line");
  if (station <= trace.lastStationInSlot) {
    refuse(input, "station " + std::to_string(station) + " after station " +
                      std::to_string(trace.lastStationInSlot) + " in the same slot");
  }
  const int number = static_cast<int>(station);
  trace.lastStationInSlot = number;
  if (number + 1 > trace.stationsSeen) trace.stationsSeen = number + 1;
  return number;
}

// "\tStation n: backing off to slot X  collisions: c"
void takeBackoff(traceReader& trace, int station, cursor& at, const lines::lineReader& input) {
  int64_t next = 0;
  int64_t collisions = 0;
  if (!takeNumber(at, next) || !take(at, written().collisions) || !takeNumber(at, collisions) ||
      !at.rest.empty()) {
    refuse(input, "not a backoff line");
  }
  if (next <= trace.current.slot) {
    refuse(input, "backoff to slot " + std::to_string(next) + ", which is not after slot " +
                      std::to_string(trace.current.slot));
  }
  if (collisions == 0) refuse(input, "a backoff line with 0 collisions");
  trace.current.events[station] = stationEvent{eventKind::collision, next, collisions};
  trace.afterSuccess = false;
}

void takeSuccess(traceReader& trace, int station) {
  trace.current.events[station] = stationEvent{eventKind::success, 0, 0};
  trace.afterSuccess = true;
}

// "\tStation n: backing off ..." or "\tStation n Success! " and a marker or nothing.
void takeStationLine(traceReader& trace, cursor& at, const lines::lineReader& input) {
  const int station = takeStation(trace, at, input);
  if (take(at, written().backing)) return takeBackoff(trace, station, at, input);
  if (at.rest == written().successAlone || at.rest.starts_with(written().successMarked)) {
    return takeSuccess(trace, station);
  }
  refuse(input, "not a line of a trace");
}

// The first line of pt1ab-solver's report: "Station n has successfully transmitted".
void takeReportStart(traceReader& trace, cursor& at, const lines::lineReader& input) {
  const int station = takeStation(trace, at, input);
  if (at.rest != written().reportTransmitted) refuse(input, "not a line of a trace");
  takeSuccess(trace, station);
  trace.state = traceState::inSuccessReport;
}

// The second line: "in slot number s which is x micro seconds", s the slot of the header.
void takeReportSlot(traceReader& trace, std::string_view line, const lines::lineReader& input) {
  cursor at{line};
  int64_t slot = 0;
  if (!take(at, written().reportInSlot) || !takeNumber(at, slot) ||
      !take(at, written().reportWhichIs)) {
    refuse(input, "expected \"" + std::string(reportInSlot) + std::to_string(trace.current.slot) +
                      std::string(reportWhichIs) + "...\"");
  }
  if (slot != trace.current.slot) {
    refuse(input, "a success reported in slot " + std::to_string(slot) + " within slot " +
                      std::to_string(trace.current.slot));
  }
  trace.state = traceState::inSlot;
}

// "Checking time slot: N" after the hyphens of a header; N is the slot after the last one.
void takeSlotHeader(traceReader& trace, std::string_view line, const lines::lineReader& input) {
  cursor at{line};
  int64_t slot = 0;
  const std::string expected =
      "expected \"" + std::string(check) + std::to_string(trace.nextSlot) + "\"";
  if (!take(at, written().check) || !takeNumber(at, slot) || !at.rest.empty()) {
    refuse(input, expected);
  }
  if (slot != trace.nextSlot) refuse(input, expected + ", not slot " + std::to_string(slot));
  startSlot(trace, slot);
  ++trace.nextSlot;
  trace.state = traceState::inSlot;
}

// A line between the header and the closer.
void takeSlotLine(traceReader& trace, std::string_view line, const lines::lineReader& input) {
  if (line == written().hyphens) {
    trace.state = traceState::closing;
    return;
  }
  if (line == written().noAttempt) {
    if (trace.lastStationInSlot >= 0 || trace.noAttempts) {
      refuse(input, "a no-attempt line in a slot with other lines");
    }
    trace.noAttempts = true;
    trace.afterSuccess = false;
    return;
  }
  cursor at{line};
  if (take(at, written().station)) {
    takeStationLine(trace, at, input);
  } else if (take(at, written().reportStation)) {
    takeReportStart(trace, at, input);
  } else {
    refuse(input, "not a line of a trace");
  }
}

void takeCloserEnd(traceReader& trace, std::string_view line, const lines::lineReader& input) {
  if (!line.empty()) refuse(input, "expected the empty line that ends a slot closer");
  trace.closerAfterSuccess = trace.afterSuccess;
  trace.state = traceState::closed;
}

// A line after a closer: hyphens, or more of the slot when the closer was a success's own.
void takeAfterCloser(traceReader& trace, std::string_view line, const lines::lineReader& input) {
  if (line == written().hyphens) {
    trace.state = traceState::closedHyphens;
    return;
  }
  if (!trace.closerAfterSuccess) refuse(input, "expected the hyphens of a slot header");
  trace.state = traceState::inSlot;
  takeSlotLine(trace, line, input);
}

// After a closer and hyphens: the next slot's header, which shows the slot before it whole,
// or the empty line of the slot's own closer after a success's.
bool takeAfterClosedHyphens(traceReader& trace, std::string_view line,
                            const lines::lineReader& input) {
  if (line.empty()) {
    if (!trace.closerAfterSuccess) refuse(input, "a second slot closer");
    trace.closerAfterSuccess = false;
    trace.state = traceState::closed;
    return false;
  }
  trace.finished = trace.current;
  takeSlotHeader(trace, line, input);
  return true;
}

// Where the trace stops when the input ends in the given state. A slot with its no-attempt
// line has all its events: no station line may follow that line.
stopPoint stopPointOf(const traceReader& trace) {
  switch (trace.state) {
    case traceState::start:
    case traceState::headerStarted: return stopPoint::beforeAnySlot;
    case traceState::inSlot:
      return trace.noAttempts ? stopPoint::beforeSlotEnd : stopPoint::withinSlot;
    case traceState::inSuccessReport: return stopPoint::withinSlot;
    case traceState::closing: return stopPoint::beforeSlotEnd;
    case traceState::closed: return stopPoint::afterSlot;
    case traceState::closedHyphens: return stopPoint::afterHyphens;
  }
  return stopPoint::beforeAnySlot;
}

}  // namespace

traceReader startTrace() {
  traceReader trace{};
  trace.state = traceState::start;
  trace.lastStationInSlot = -1;
  return trace;
}

bool takeLine(traceReader& trace, std::string_view text, const lines::lineReader& input) {
  if (trace.state == traceState::start) text = lines::withoutByteOrderMark(text);
  const std::string_view line = lines::asWritten(text, lines::textPart::wholeLine, trace.room);
  switch (trace.state) {
    case traceState::start:
      if (line != written().hyphens) refuse(input, std::string(notATrace));
      trace.state = traceState::headerStarted;
      return false;
    case traceState::headerStarted: takeSlotHeader(trace, line, input); return false;
    case traceState::inSlot: takeSlotLine(trace, line, input); return false;
    case traceState::inSuccessReport: takeReportSlot(trace, line, input); return false;
    case traceState::closing: takeCloserEnd(trace, line, input); return false;
    case traceState::closed: takeAfterCloser(trace, line, input); return false;
    case traceState::closedHyphens: return takeAfterClosedHyphens(trace, line, input);
  }
  return false;
}

stopPoint endTrace(traceReader& trace) {
  const stopPoint stop = stopPointOf(trace);
  if (stop != stopPoint::beforeAnySlot) {
    trace.finished = trace.current;
    trace.finished.cut = stop == stopPoint::withinSlot;
  }
  trace.state = traceState::start;
  return stop;
}

}  // namespace chart
