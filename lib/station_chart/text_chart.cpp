#include "text_chart.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace chart {
namespace {

constexpr std::size_t lineWidth = 80;
constexpr std::size_t labelWidth = 12;  // "station 5" and room to breathe
constexpr std::size_t narrowestCell = 3;

// The legend: a line for the stations' cells and one for the channel's, each followed by the
// meaning of its ? when the chart has one.
constexpr std::string_view stationLegend =
    "x sent and collided   S sent alone   . waits for its next attempt\n";
constexpr std::string_view unseenLegend =
    "? its attempt is due in the cut slot, but the trace stops before its line\n";
constexpr std::string_view channelLegend =
    "channel: - nobody sent   X collision, senders counted below   S one success\n";
constexpr std::string_view cutLegend =
    "channel: ? the trace stops within this slot: its events so far are drawn\n";

char stationLetter(cellKind kind) {
  switch (kind) {
    case cellKind::blank: return ' ';
    case cellKind::waiting: return '.';
    case cellKind::collision: return 'x';
    case cellKind::success: return 'S';
    case cellKind::unseen: return '?';
  }
  return ' ';
}

char channelLetter(const channelCell& cell) {
  if (cell.cut) return '?';
  if (cell.senders == 0) return '-';
  return cell.collided ? 'X' : 'S';
}

// The senders of a collision; nothing under a slot without one, nor under a cut slot, whose
// senders the trace may not all show.
std::string sendersText(const channelCell& cell) {
  return cell.collided && !cell.cut ? std::to_string(cell.senders) : "";
}

// Wide enough for the block's widest slot number and a blank after it.
std::size_t cellWidth(int64_t lastSlot) {
  return std::max(narrowestCell, std::to_string(lastSlot).size() + 1);
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A row's line without the blanks at its end.
void appendRow(std::string& out, std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  out += row + "\n";
}

// The rows of the slots from index begin to end (one past the last).
void appendBlock(std::string& out, const chartSlots& chart, const chartCells& cells,
                 std::size_t begin, std::size_t end, std::size_t width) {
  std::string slotRow = padded("slot", labelWidth);
  for (std::size_t i = begin; i < end; ++i)
    slotRow += padded(std::to_string(chart.slots[i].slot), width);
  appendRow(out, slotRow);
  for (std::size_t n = 0; n < cells.stations.size(); ++n) {
    std::string row = padded("station " + std::to_string(n), labelWidth);
    for (std::size_t i = begin; i < end; ++i) {
      row += padded(std::string(1, stationLetter(cells.stations[n][i])), width);
    }
    appendRow(out, row);
  }
  std::string channelRow = padded("channel", labelWidth);
  std::string sendersRow = padded("senders", labelWidth);
  for (std::size_t i = begin; i < end; ++i) {
    channelRow += padded(std::string(1, channelLetter(cells.channel[i])), width);
    sendersRow += padded(sendersText(cells.channel[i]), width);
  }
  appendRow(out, channelRow);
  appendRow(out, sendersRow);
}

std::string slotList(const std::vector<int64_t>& slots) {
  std::string text;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i > 0) text += i + 1 == slots.size() ? " and " : ", ";
    text += std::to_string(slots[i]);
  }
  return text;
}

bool endsCut(const chartSlots& chart) { return chart.slots.back().cut; }

bool hasUnseen(const chartCells& cells) {
  return std::any_of(cells.stations.begin(), cells.stations.end(),
                     [](const std::vector<cellKind>& row) {
                       return std::find(row.begin(), row.end(), cellKind::unseen) != row.end();
                     });
}

// That a station has no success in the window, naming only the slots seen whole: "no success
// in slots 0 to 9", or with the trace cut within slot 10 "no success in slots 0 to 9; the trace
// stops within slot 10", and "no success so far; ..." when that slot is the only one.
std::string noSuccessText(const chartSlots& chart) {
  const int64_t first = chart.slots.front().slot;
  const int64_t last = chart.slots.back().slot;
  if (!endsCut(chart)) {
    return "no success in slots " + std::to_string(first) + " to " + std::to_string(last);
  }
  const std::string cut = "; the trace stops within slot " + std::to_string(last);
  if (first == last) return "no success so far" + cut;
  return "no success in slots " + std::to_string(first) + " to " + std::to_string(last - 1) + cut;
}

// "station 4: success in slot 1", or in slots 1 and 7, or none in the window.
std::string successSummary(const chartSlots& chart, int station) {
  const std::vector<int64_t> slots = successSlots(chart, station);
  const std::string name = "station " + std::to_string(station) + ": ";
  if (slots.empty()) return name + noSuccessText(chart) + "\n";
  return name + (slots.size() == 1 ? "success in slot " : "successes in slots ") + slotList(slots) +
         "\n";
}

}  // namespace

std::string textChart(const chartSlots& chart) {
  const chartCells cells = cellsOf(chart);
  const std::size_t width = cellWidth(chart.slots.back().slot);
  const std::size_t perBlock = (lineWidth - labelWidth) / width;
  std::string out;
  for (std::size_t begin = 0; begin < chart.slots.size(); begin += perBlock) {
    if (begin > 0) out += "\n";
    appendBlock(out, chart, cells, begin, std::min(begin + perBlock, chart.slots.size()), width);
  }
  out += "\n";
  out += stationLegend;
  if (hasUnseen(cells)) out += unseenLegend;
  out += channelLegend;
  if (endsCut(chart)) out += cutLegend;
  out += "\n";
  for (int n = 0; n < chart.stations; ++n) out += successSummary(chart, n);
  return out;
}

}  // namespace chart
