#include "chart_window.h"

#include <string_view>
#include <utility>

#include "command_line.h"
#include "failure.h"
#include "line_reader.h"
#include "text_file.h"

namespace chart {
namespace {

// The reader is large (its buffer), so it lives here once rather than on the stack.
lines::lineReader input{};

// What a station waits for after the slot's event.
void followEvent(const stationEvent& event, int64_t& pending) {
  if (event.kind == eventKind::collision) pending = event.next;
  if (event.kind == eventKind::success) pending = noAttempt;
}

[[noreturn]] void refuseLongTrace(const lines::lineReader& from) {
  contention::fail(commandLine::quotedName(from.name) + ": more than " +
                   std::to_string(widestWindow) +
                   " slots to draw; choose a window with --slots FIRST-LAST");
}

// Takes one slot, whole or cut; true when it was the window's last.
bool collect(windowCollector& into, const slotRecord& record, const lines::lineReader& from) {
  chartSlots& chart = into.chart;
  ++into.slotsRead;
  if (record.slot < into.window.first) {
    for (std::size_t n = 0; n < record.events.size(); ++n) {
      followEvent(record.events[n], chart.pendingAtStart[n]);
    }
    return false;
  }
  if (record.slot - into.window.first >= widestWindow) refuseLongTrace(from);
  chart.slots.push_back(record);
  return into.window.last && record.slot >= *into.window.last;
}

// Where the trace stops, after the last line taken (or within the line, when the input ends
// without its newline), for the note on standard error.
std::string stopNote(stopPoint stop, const slotRecord& last, bool withinLine) {
  const std::string slot = "slot " + std::to_string(last.slot);
  std::string where = withinLine ? "in the middle of this line, " : "after this line, ";
  switch (stop) {
    case stopPoint::withinSlot: where += "within " + slot + ", which the chart marks as cut"; break;
    case stopPoint::beforeSlotEnd:
      where += "before the end of " + slot + ", whose events are all there";
      break;
    case stopPoint::beforeAnySlot:
    case stopPoint::afterSlot:
    case stopPoint::afterHyphens: where += "after the whole " + slot; break;
  }
  return "the trace stops " + where;
}

}  // namespace

windowCollector startWindow(const slotWindow& window) {
  windowCollector into{window, startTrace(), chartSlots{}, 0, false};
  into.chart.pendingAtStart.fill(noAttempt);
  return into;
}

bool collectLine(windowCollector& into, std::string_view text, const lines::lineReader& input) {
  if (!into.done && takeLine(into.trace, text, input)) {
    into.done = collect(into, into.trace.finished, input);
  }
  return into.done;
}

stopPoint endWindow(windowCollector& into, const lines::lineReader& input) {
  const stopPoint stop = endTrace(into.trace);
  if (!into.done && stop != stopPoint::beforeAnySlot) {
    into.done = collect(into, into.trace.finished, input);
  }
  into.chart.stations = into.trace.stationsSeen;
  return stop;
}

windowRead readWindow(const std::string& path, const slotWindow& window) {
  // The collector holds a line's room: it lives here once rather than on the stack.
  static windowCollector into{};
  into = startWindow(window);
  lines::openInput(input, path);
  lines::refuseNonText(input);
  lines::line next{};
  bool withinLine = false;
  while (!into.done && lines::nextLine(input, next)) {
    // A last line without its newline may be cut anywhere, within a number too: it is not
    // taken, and the trace stops within it. A trace saved with CRLF line ends (by an editor or
    // a mail program) reads as the trace it is: the reader drops the CR with the line's
    // trailing blanks.
    if (!next.terminated) {
      withinLine = true;
      break;
    }
    collectLine(into, next.text, input);
  }
  windowRead read{};
  if (!into.done) {
    const stopPoint stop = endWindow(into, input);
    // A window that ends with a whole slot is whole, however the trace goes on.
    const bool windowWhole = into.done && !into.trace.finished.cut;
    if ((stop != stopPoint::afterSlot || withinLine) && stop != stopPoint::beforeAnySlot &&
        !windowWhole) {
      read.stopNote = stopNote(stop, into.trace.finished, withinLine);
      read.traceName = input.name;
      read.stopLine = input.lineNumber;
    }
  }
  into.chart.stations = into.trace.stationsSeen;
  lines::closeInput(input);
  const std::string shownName = commandLine::quotedName(input.name);
  if (into.slotsRead == 0) contention::fail(shownName + ": holds no slot of a trace");
  if (into.chart.slots.empty()) {
    contention::fail(shownName + ": the trace ends at slot " + std::to_string(into.slotsRead - 1) +
                     ", before slot " + std::to_string(window.first) + " where the window begins");
  }
  read.chart = std::move(into.chart);
  return read;
}

chartCells cellsOf(const chartSlots& chart) {
  chartCells cells;
  cells.stations.resize(static_cast<std::size_t>(chart.stations));
  std::array<int64_t, contention::stationRecords> pending = chart.pendingAtStart;
  for (const slotRecord& record : chart.slots) {
    channelCell channel{0, false, record.cut};
    for (std::size_t n = 0; n < cells.stations.size(); ++n) {
      const stationEvent& event = record.events[n];
      cellKind kind = pending[n] > record.slot ? cellKind::waiting : cellKind::blank;
      if (record.cut && pending[n] == record.slot) kind = cellKind::unseen;
      if (event.kind == eventKind::collision) kind = cellKind::collision;
      if (event.kind == eventKind::success) kind = cellKind::success;
      if (event.kind != eventKind::none) ++channel.senders;
      if (event.kind == eventKind::collision) channel.collided = true;
      followEvent(event, pending[n]);
      cells.stations[n].push_back(kind);
    }
    cells.channel.push_back(channel);
  }
  return cells;
}

std::vector<int64_t> successSlots(const chartSlots& chart, int station) {
  std::vector<int64_t> found;
  for (const slotRecord& record : chart.slots) {
    if (record.events[static_cast<std::size_t>(station)].kind == eventKind::success) {
      found.push_back(record.slot);
    }
  }
  return found;
}

}  // namespace chart
