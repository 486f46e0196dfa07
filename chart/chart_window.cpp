#include "chart_window.h"

#include <string_view>

#include "command_line.h"
#include "failure.h"
#include "line_reader.h"

namespace chart {
namespace {

// The reader is large (its buffer), so it lives here once rather than on the stack.
lines::lineReader input{};

// What a station waits for after the slot's event.
void followEvent(const stationEvent& event, int64_t& pending) {
  if (event.kind == eventKind::collision) pending = event.next;
  if (event.kind == eventKind::success) pending = noAttempt;
}

// Where collecting stands while the trace is read.
struct collector {
  const slotWindow& window;
  chartSlots chart;
  int64_t wholeSlots;  // whole slots of the trace read so far, in the window or before it
};

// A trace saved with CRLF line ends (by an editor or a mail program) reads as the trace it is.
std::string_view withoutCarriageReturn(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text;
}

[[noreturn]] void refuseLongTrace() {
  contention::fail(commandLine::quotedName(input.name) + ": more than " +
                   std::to_string(widestWindow) +
                   " slots to draw; choose a window with --slots FIRST-LAST");
}

// Takes one whole slot; true when it was the window's last.
bool collect(collector& into, const slotRecord& record) {
  chartSlots& chart = into.chart;
  ++into.wholeSlots;
  if (record.slot < into.window.first) {
    for (std::size_t n = 0; n < record.events.size(); ++n) {
      followEvent(record.events[n], chart.pendingAtStart[n]);
    }
    return false;
  }
  if (record.slot - into.window.first >= widestWindow) refuseLongTrace();
  chart.slots.push_back(record);
  return into.window.last && record.slot >= *into.window.last;
}

}  // namespace

chartSlots readWindow(const std::string& path, const slotWindow& window) {
  collector into{window, chartSlots{}, 0};
  into.chart.pendingAtStart.fill(noAttempt);
  lines::openInput(input, path);
  traceReader trace = startTrace();
  lines::line next{};
  bool windowDone = false;
  while (!windowDone && lines::nextLine(input, next)) {
    // A last line without its newline was cut; the slot it belongs to is not whole.
    if (!next.terminated) break;
    if (takeLine(trace, withoutCarriageReturn(next.text), input))
      windowDone = collect(into, trace.finished);
  }
  if (!windowDone && endTrace(trace)) collect(into, trace.finished);
  lines::closeInput(input);
  if (into.wholeSlots == 0)
    contention::fail(commandLine::quotedName(input.name) + ": holds no whole slot of a trace");
  if (into.chart.slots.empty()) {
    contention::fail(commandLine::quotedName(input.name) + ": the trace ends at slot " +
                     std::to_string(into.wholeSlots - 1) + ", before slot " +
                     std::to_string(window.first) + " where the window begins");
  }
  into.chart.stations = trace.stationsSeen;
  return into.chart;
}

chartCells cellsOf(const chartSlots& chart) {
  chartCells cells;
  cells.stations.resize(static_cast<std::size_t>(chart.stations));
  std::array<int64_t, contention::stationRecords> pending = chart.pendingAtStart;
  for (const slotRecord& record : chart.slots) {
    channelCell channel{0, false};
    for (std::size_t n = 0; n < cells.stations.size(); ++n) {
      const stationEvent& event = record.events[n];
      cellKind kind = pending[n] > record.slot ? cellKind::waiting : cellKind::blank;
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
