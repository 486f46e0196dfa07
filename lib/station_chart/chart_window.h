// The slots a chart draws, collected from a trace in memory that depends on the window alone,
// and what each cell of the chart shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "records.h"
#include "trace_slots.h"

namespace chart {

// The most slots one chart draws: a longer trace needs a window of --slots.
inline constexpr int64_t widestWindow = 1000;

// The slots asked for with --slots FIRST-LAST; either end may be left open.
struct slotWindow {
  int64_t first;
  std::optional<int64_t> last;
};

// No pending attempt: the station's latest line was a success, or it has none yet.
inline constexpr int64_t noAttempt = -1;

// The slots of the window as the trace holds them.
struct chartSlots {
  std::vector<slotRecord> slots;  // consecutive, from the window's first slot on; only the last
                                  // may be cut
  int stations;                   // stations 0 to stations - 1 have rows
  // For each station, the slot of the attempt it waits for as the window begins, or noAttempt.
  std::array<int64_t, contention::stationRecords> pendingAtStart;
  // The last slot is cut where a check stopped at a wrong line, not where the trace ends: the
  // trace goes on after it.
  bool cutByTheCheck = false;
};

// The window as read, and where the trace stops when it stops early.
struct windowRead {
  chartSlots chart;
  // "the trace stops ..." when the trace stops before the window's end anywhere but after a
  // slot closer, where the programs' traces end; empty otherwise. It is said of line stopLine
  // of the trace named traceName.
  std::string stopNote;
  std::string traceName;
  int64_t stopLine;
};

// The slots of a window collected from a trace handed in line by line.
struct windowCollector {
  slotWindow window;
  traceReader trace;
  chartSlots chart;
  int64_t slotsRead;  // slots of the trace read so far, in the window or before it
  bool done;          // the window's last slot is whole
};

// A collector of the window before the trace's first line.
windowCollector startWindow(const slotWindow& window);

// Takes one whole line of the trace, without its newline; true when it showed that the
// window's last slot is whole, so that no later line is needed. input names the trace in
// messages: a line that does not fit a trace, or a window beyond widestWindow slots, stops the
// run with one.
bool collectLine(windowCollector& into, std::string_view text, const lines::lineReader& input);

// After the trace's last line taken: collects the slot the trace stops in, unless the window
// is done; where the trace stops.
stopPoint endWindow(windowCollector& into, const lines::lineReader& input);

// Reads the trace from path ("-": standard input) and keeps the slots of the window. Reading
// stops after the window's last slot, so an endless trace is no obstacle. A trace that stops
// early, at the end of a line or within one, is kept up to where it stops: the slot it stops
// in is kept with the events read, marked cut. A window or trace beyond widestWindow slots, a
// trace without a slot in the window, or a line that does not fit a trace stops the run with
// a message.
windowRead readWindow(const std::string& path, const slotWindow& window);

// What a station's cell shows. unseen: the station's attempt is due in a cut slot, but the trace
// stops before the station's line.
enum class cellKind : uint8_t { blank, waiting, collision, success, unseen };

// What the channel's cell shows.
struct channelCell {
  int senders;  // stations that sent in the slot, as far as the trace shows it
  bool collided;
  bool cut;  // the trace stops within the slot
};

// The cells of the chart, row by row: cells[station][i] is slot slots[i] of that station.
struct chartCells {
  std::vector<std::vector<cellKind>> stations;
  std::vector<channelCell> channel;
};

chartCells cellsOf(const chartSlots& chart);

// The slots in which a station sent alone, within the window.
std::vector<int64_t> successSlots(const chartSlots& chart, int station);

}  // namespace chart
