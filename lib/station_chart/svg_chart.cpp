#include "svg_chart.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "svg_writer.h"

namespace chart {
namespace {

using svg::number;

// Colours of the Okabe-Ito palette, told apart with every common colour-vision deficiency;
// each event has a letter as well, so the chart also reads in grey.
// The vermillion a little darker than the palette's #D55E00, so that its white letter stands
// out from it at 4.96:1 (WCAG's 4.5:1 for text), as the blue's does at 5.2:1.
constexpr std::string_view collisionFill = "#BA5000";  // vermillion
constexpr std::string_view successFill = "#0072B2";    // blue
constexpr std::string_view idleFill = "#BBBBBB";
constexpr std::string_view cutFill = "#F0E442";  // yellow: the trace stops within the slot
constexpr std::string_view waitingFill = "#EEEEEE";
constexpr std::string_view blankStroke = "#DDDDDD";
using svg::ink;
constexpr std::string_view onColour = "#FFFFFF";

// The grid, in pixels.
constexpr int64_t gridLeft = 120;    // room for the row labels
constexpr int64_t columnPitch = 44;  // one slot
constexpr int64_t cellSize = 36;
constexpr int64_t cellInset = (columnPitch - cellSize) / 2;
constexpr int64_t headingBaseline = 32;
constexpr int64_t slotNumberBaseline = 68;
constexpr int64_t firstRowTop = 104;    // leaves room for the arcs above the first row
constexpr int64_t rowPitch = 64;        // a row of cells and the arcs above it
constexpr int64_t arcHeight = 30;       // of the control point above the cell tops
constexpr int64_t arcEndInset = 6;      // arcs leave and reach a cell off its centre
constexpr int64_t letterBaseline = 26;  // within a cell
constexpr int64_t rightMargin = 40;
constexpr int64_t narrowestPicture = 640;
constexpr int64_t legendLine = 34;
constexpr int64_t labelFontSize = 13;  // of the arcs' labels
constexpr int64_t slotNumberFontSize = 15;
// Advance of one character, in tenths of a pixel per pixel of font size: DejaVu Sans' digits
// are 0.636 em wide, and its other characters narrower; an estimate that errs wide.
constexpr int64_t characterAdvance = 7;
constexpr int64_t targetGap = 6;  // between an arc's arrow beyond the window and its slot
constexpr int64_t legendColumn = 320;
// A long window is drawn in blocks of slots one below the other, each a chart of its own, so
// that the picture stays as wide as a screen or a slide (and within the 32767 pixels that
// renderers such as rsvg-convert take).
constexpr int64_t slotsPerBlock = 50;
// A page's blocks are narrower: as wide as a laptop's screen beside the step's lines, and as a
// sheet of A4 at three quarters of their size, where two or three go on a printed page.
constexpr int64_t pageSlotsPerBlock = 16;
// A page's block, a picture of its own, from above its slot numbers to below its senders.
constexpr int64_t pageBlockTop = slotNumberBaseline - 28;
constexpr int64_t pageBlockBottomMargin = 12;  // below the senders' baseline
constexpr int64_t blockGap = 70;  // from a block's senders row to the next one's slot numbers

// Where the slots of the picture go: the whole window, or one block of it.
struct layout {
  int64_t perBlock;     // slots in a block
  bool labelsApart;     // the row labels are a picture of their own, not drawn with the rows
  std::string arrowId;  // of the arrowhead's marker
  int64_t firstSlot;
  int64_t lastSlot;
  int64_t firstColumn;  // of the block, counted in the slots of the window
  int64_t columns;
  int64_t gridRight;  // where the arcs that leave the block end
  int64_t channelTop;
  int64_t sendersBaseline;
  int64_t legendTop;
  int64_t legendRows;
  int64_t blocks;
  int64_t blockPitch;  // from one block's top to the next one's
  int64_t width;
  int64_t height;
};

// The width text takes at a font size, estimated so that it errs wide.
int64_t textWidth(std::string_view text, int64_t fontSize) {
  return (static_cast<int64_t>(text.size()) * fontSize * characterAdvance + 9) / 10;
}

// What an arc that leaves its block says beyond its arrow: the slot it goes to.
std::string targetText(int64_t next) { return "slot " + number(next); }

// The slot that ends the block of the slot at index i of the window.
int64_t blockLastSlot(const chartSlots& chart, int64_t slotsInBlock, std::size_t i) {
  const auto perBlock = static_cast<std::size_t>(slotsInBlock);
  return chart.slots[std::min((i / perBlock + 1) * perBlock, chart.slots.size()) - 1].slot;
}

// Room right of the grid for the slots of the arcs that leave their block.
int64_t targetRoom(const chartSlots& chart, int64_t slotsInBlock) {
  int64_t room = 0;
  for (std::size_t i = 0; i < chart.slots.size(); ++i) {
    for (const stationEvent& event : chart.slots[i].events) {
      if (event.kind == eventKind::collision &&
          event.next > blockLastSlot(chart, slotsInBlock, i)) {
        room = std::max(room, targetGap + textWidth(targetText(event.next), labelFontSize));
      }
    }
  }
  return room;
}

layout layoutOf(const chartSlots& chart, int64_t slotsInBlock) {
  layout at{};
  at.perBlock = slotsInBlock;
  at.arrowId = "arrow";
  at.firstSlot = chart.slots.front().slot;
  at.lastSlot = chart.slots.back().slot;
  at.columns = static_cast<int64_t>(chart.slots.size());
  at.gridRight = gridLeft + at.columns * columnPitch + 14;
  at.channelTop = firstRowTop + (chart.stations - 1) * rowPitch + cellSize + 20;
  at.sendersBaseline = at.channelTop + cellSize + 22;
  at.blocks = (at.columns + slotsInBlock - 1) / slotsInBlock;
  at.blockPitch = at.sendersBaseline + blockGap - slotNumberBaseline;
  at.legendTop = at.sendersBaseline + (at.blocks - 1) * at.blockPitch + 30;
  at.legendRows = chart.slots.back().cut ? 4 : 3;  // the cut slot's entry in a row of its own
  at.width =
      std::max(narrowestPicture, gridLeft + std::min(at.columns, slotsInBlock) * columnPitch +
                                     rightMargin + targetRoom(chart, slotsInBlock));
  at.height = at.legendTop + at.legendRows * legendLine + 10;
  return at;
}

// The layout of block number b: its slots, drawn as if they were the whole window.
layout blockLayout(const chartSlots& chart, const layout& whole, int64_t b) {
  layout at = whole;
  at.firstColumn = b * whole.perBlock;
  at.columns = std::min(whole.perBlock, whole.columns - at.firstColumn);
  at.firstSlot = chart.slots[static_cast<std::size_t>(at.firstColumn)].slot;
  at.lastSlot = chart.slots[static_cast<std::size_t>(at.firstColumn + at.columns - 1)].slot;
  at.gridRight = gridLeft + at.columns * columnPitch + 14;
  return at;
}

int64_t cellLeft(int64_t column) { return gridLeft + column * columnPitch + cellInset; }
int64_t columnCentre(int64_t column) { return gridLeft + column * columnPitch + columnPitch / 2; }
int64_t stationTop(int station) { return firstRowTop + station * rowPitch; }

// A filled cell with its letter, inside the element that is open.
void cell(svg::document& out, int64_t left, int64_t top, std::string_view fill,
          std::string_view letter, std::string_view letterColour) {
  svg::empty(out, "rect",
             {{"x", number(left)},
              {"y", number(top)},
              {"width", number(cellSize)},
              {"height", number(cellSize)},
              {"rx", "4"},
              {"fill", std::string(fill)}});
  svg::textElement(out, "text",
                   {{"x", number(left + cellSize / 2)},
                    {"y", number(top + letterBaseline)},
                    {"text-anchor", "middle"},
                    {"font-size", "20"},
                    {"font-weight", "bold"},
                    {"fill", std::string(letterColour)}},
                   letter);
}

std::string stationName(int station) { return "Station " + std::to_string(station); }

void collisionMark(svg::document& out, int station, int64_t column, int64_t slot,
                   const stationEvent& event) {
  const int64_t backoff = event.next - slot - 1;
  svg::open(out, "g",
            {{"class", "collision"},
             {"data-station", number(station)},
             {"data-slot", number(slot)},
             {"data-next", number(event.next)},
             {"data-collisions", number(event.collisions)}});
  svg::title(out, stationName(station) + " in slot " + number(slot) +
                      ": sent and collided (collision " + number(event.collisions) +
                      "); backs off " + number(backoff) + " slots and tries again in slot " +
                      number(event.next));
  cell(out, cellLeft(column), stationTop(station), collisionFill, "x", onColour);
  svg::close(out, "g");
}

void successMark(svg::document& out, int station, int64_t column, int64_t slot) {
  svg::open(out, "g",
            {{"class", "success"}, {"data-station", number(station)}, {"data-slot", number(slot)}});
  svg::title(out, stationName(station) + " in slot " + number(slot) + ": sent alone, a success");
  cell(out, cellLeft(column), stationTop(station), successFill, "S", onColour);
  svg::close(out, "g");
}

void unseenCell(svg::document& out, int station, int64_t column, int64_t slot, bool cutByTheCheck) {
  svg::open(out, "g",
            {{"class", "unseen"}, {"data-station", number(station)}, {"data-slot", number(slot)}});
  svg::title(out,
             stationName(station) + " in slot " + number(slot) +
                 (cutByTheCheck ? ": its attempt is due, but the check stops at a wrong line "
                                  "before its line"
                                : ": its attempt is due, but the trace stops before its line"));
  cell(out, cellLeft(column), stationTop(station), cutFill, "?", ink);
  svg::close(out, "g");
}

void waitingCell(svg::document& out, int station, int64_t column) {
  svg::open(out, "g", {{"class", "waiting"}});
  cell(out, cellLeft(column), stationTop(station), waitingFill, ".", ink);
  svg::close(out, "g");
}

void blankCell(svg::document& out, int station, int64_t column) {
  svg::empty(out, "rect",
             {{"class", "blank"},
              {"x", number(cellLeft(column))},
              {"y", number(stationTop(station))},
              {"width", number(cellSize)},
              {"height", number(cellSize)},
              {"rx", "4"},
              {"fill", "none"},
              {"stroke", std::string(blankStroke)}});
}

void arcLabel(svg::document& out, std::string_view className, int64_t x, int64_t y,
              std::string_view anchor, const std::string& text) {
  svg::textElement(out, "text",
                   {{"class", std::string(className)},
                    {"x", number(x)},
                    {"y", number(y)},
                    {"text-anchor", std::string(anchor)},
                    {"font-size", number(labelFontSize)},
                    {"fill", std::string(ink)},
                    {"stroke", "#FFFFFF"},
                    {"stroke-width", "3"},
                    {"paint-order", "stroke"}},
                   text);
}

// The arc from a collision to the next attempt, labelled with the backoff. An attempt beyond
// the window has its arc end right of the grid, with the slot written after the arrow, where
// it has room of its own however near the grid's end the arc starts.
void backoffArc(svg::document& out, const layout& at, int station, int64_t column, int64_t slot,
                const stationEvent& event) {
  const int64_t backoff = event.next - slot - 1;
  const bool inWindow = event.next <= at.lastSlot;
  const int64_t from = columnCentre(column) + arcEndInset;
  const int64_t to =
      inWindow ? columnCentre(event.next - at.firstSlot) - arcEndInset : at.gridRight;
  const int64_t y = stationTop(station) - 2;
  const int64_t middle = (from + to) / 2;
  svg::empty(out, "path",
             {{"class", "backoff-arc"},
              {"d", "M" + number(from) + "," + number(y) + " Q" + number(middle) + "," +
                        number(y - arcHeight) + " " + number(to) + "," + number(y)},
              {"fill", "none"},
              {"stroke", std::string(ink)},
              {"stroke-width", "1.5"},
              {"marker-end", "url(#" + at.arrowId + ")"}});
  arcLabel(out, "backoff-label", middle, y - arcHeight / 2 - 3, "middle", "b=" + number(backoff));
  if (!inWindow) {
    arcLabel(out, "backoff-target", to + targetGap, y + 4, "start", targetText(event.next));
  }
}

void arrowHead(svg::document& out, const std::string& id) {
  svg::open(out, "defs", {});
  svg::open(out, "marker",
            {{"id", id},
             {"viewBox", "0 0 10 10"},
             {"refX", "9"},
             {"refY", "5"},
             {"markerWidth", "7"},
             {"markerHeight", "7"},
             {"orient", "auto"}});
  svg::empty(out, "path", {{"d", "M0,0 L10,5 L0,10 z"}, {"fill", std::string(ink)}});
  svg::close(out, "marker");
  svg::close(out, "defs");
}

void rowLabel(svg::document& out, int64_t top, std::string_view text) {
  svg::textElement(out, "text",
                   {{"class", "row-label"},
                    {"x", number(gridLeft - 12)},
                    {"y", number(top + letterBaseline - 2)},
                    {"text-anchor", "end"},
                    {"font-size", "17"},
                    {"fill", std::string(ink)}},
                   text);
}

// The word before the slot numbers, ending left of the first number however wide the numbers
// are.
void slotWord(svg::document& out, const layout& at) {
  const int64_t firstNumberLeft =
      columnCentre(0) - textWidth(number(at.firstSlot), slotNumberFontSize) / 2;
  svg::textElement(out, "text",
                   {{"class", "row-label"},
                    {"x", number(std::min(gridLeft - 12, firstNumberLeft - 10))},
                    {"y", number(slotNumberBaseline)},
                    {"text-anchor", "end"},
                    {"font-size", number(slotNumberFontSize)},
                    {"fill", std::string(ink)}},
                   "slot");
}

// Slot numbers above the columns; wide numbers only above every second or third column.
void slotNumbers(svg::document& out, const layout& at) {
  const std::size_t digits = std::to_string(at.lastSlot).size();
  const int64_t every = digits <= 4 ? 1 : digits <= 8 ? 2 : 3;
  if (!at.labelsApart) slotWord(out, at);
  for (int64_t column = 0; column < at.columns; column += every) {
    svg::textElement(out, "text",
                     {{"class", "slot-number"},
                      {"x", number(columnCentre(column))},
                      {"y", number(slotNumberBaseline)},
                      {"text-anchor", "middle"},
                      {"font-size", number(slotNumberFontSize)},
                      {"fill", std::string(ink)}},
                     number(at.firstSlot + column));
  }
}

std::string stationLabel(int station) { return "station " + std::to_string(station); }

void stationRow(svg::document& out, const layout& at, const chartSlots& chart,
                const chartCells& cells, int station) {
  if (!at.labelsApart) rowLabel(out, stationTop(station), stationLabel(station));
  const auto n = static_cast<std::size_t>(station);
  for (int64_t column = 0; column < at.columns; ++column) {
    const auto i = static_cast<std::size_t>(at.firstColumn + column);
    const slotRecord& record = chart.slots[i];
    switch (cells.stations[n][i]) {
      case cellKind::blank: blankCell(out, station, column); break;
      case cellKind::waiting: waitingCell(out, station, column); break;
      case cellKind::collision:
        collisionMark(out, station, column, record.slot, record.events[n]);
        backoffArc(out, at, station, column, record.slot, record.events[n]);
        break;
      case cellKind::success: successMark(out, station, column, record.slot); break;
      case cellKind::unseen:
        unseenCell(out, station, column, record.slot, chart.cutByTheCheck);
        break;
    }
  }
}

void channelMark(svg::document& out, const layout& at, int64_t column, int64_t slot,
                 const channelCell& channel, bool cutByTheCheck) {
  const int64_t left = cellLeft(column);
  if (channel.cut) {
    svg::open(out, "g", {{"class", "cut"}, {"data-slot", number(slot)}});
    svg::title(out, "Slot " + number(slot) +
                        (cutByTheCheck ? ": the check stops at a wrong line within this slot; "
                                         "the events of the lines before it are drawn"
                                       : ": the trace stops within this slot; the events it "
                                         "printed before are drawn, and more may have followed"));
    cell(out, left, at.channelTop, cutFill, "?", ink);
    svg::close(out, "g");
    return;
  }
  if (channel.senders == 0) {
    svg::open(out, "g", {{"class", "idle"}, {"data-slot", number(slot)}});
    svg::title(out, "Slot " + number(slot) + ": nobody sent");
    cell(out, left, at.channelTop, idleFill, "-", ink);
  } else if (channel.collided) {
    svg::open(out, "g", {{"class", "channel-collision"}});
    svg::title(out, "Slot " + number(slot) + ": " + number(channel.senders) +
                        " stations sent and collided");
    cell(out, left, at.channelTop, collisionFill, "X", onColour);
  } else {
    svg::open(out, "g", {{"class", "channel-success"}});
    svg::title(out, "Slot " + number(slot) + ": one station sent alone, a success");
    cell(out, left, at.channelTop, successFill, "S", onColour);
  }
  svg::close(out, "g");
  if (!channel.collided) return;
  svg::textElement(out, "text",
                   {{"class", "senders"},
                    {"x", number(columnCentre(column))},
                    {"y", number(at.sendersBaseline)},
                    {"text-anchor", "middle"},
                    {"font-size", "17"},
                    {"fill", std::string(ink)}},
                   number(channel.senders));
}

void channelLabels(svg::document& out, const layout& at) {
  rowLabel(out, at.channelTop, "channel");
  svg::textElement(out, "text",
                   {{"class", "row-label"},
                    {"x", number(gridLeft - 12)},
                    {"y", number(at.sendersBaseline)},
                    {"text-anchor", "end"},
                    {"font-size", "15"},
                    {"fill", std::string(ink)}},
                   "senders");
}

void channelRows(svg::document& out, const layout& at, const chartSlots& chart,
                 const chartCells& cells) {
  if (!at.labelsApart) channelLabels(out, at);
  for (int64_t column = 0; column < at.columns; ++column) {
    const auto i = static_cast<std::size_t>(at.firstColumn + column);
    channelMark(out, at, column, chart.slots[i].slot, cells.channel[i], chart.cutByTheCheck);
  }
}

constexpr legendEntry legendEntries[] = {
    {collisionFill, "x", onColour, "sent and collided"},
    {successFill, "S", onColour, "sent alone: a success"},
    {waitingFill, ".", ink, "waits for its next attempt"},
    {idleFill, "-", ink, "channel: nobody sent"},
    {collisionFill, "X", onColour, "channel: collision, senders below"},
};

// Below the others, in a chart whose last slot is cut.
constexpr legendEntry cutEntry{cutFill, "?", ink, "cut: the trace stops within this slot"};

constexpr int64_t legendSwatch = 26;

void legendItem(svg::document& out, int64_t left, int64_t top, const legendEntry& entry) {
  svg::empty(out, "rect",
             {{"x", number(left)},
              {"y", number(top)},
              {"width", number(legendSwatch)},
              {"height", number(legendSwatch)},
              {"rx", "3"},
              {"fill", std::string(entry.fill)}});
  svg::textElement(out, "text",
                   {{"x", number(left + legendSwatch / 2)},
                    {"y", number(top + 19)},
                    {"text-anchor", "middle"},
                    {"font-size", "16"},
                    {"font-weight", "bold"},
                    {"fill", std::string(entry.letterColour)}},
                   entry.letter);
  svg::textElement(out, "text",
                   {{"x", number(left + legendSwatch + 10)},
                    {"y", number(top + 19)},
                    {"font-size", "15"},
                    {"fill", std::string(ink)}},
                   entry.meaning);
}

// The arc's entry: a small arc labelled b=2 and what it means.
void legendArc(svg::document& out, int64_t left, int64_t top) {
  const int64_t y = top + 22;
  svg::empty(out, "path",
             {{"d", "M" + number(left) + "," + number(y) + " Q" + number(left + 13) + "," +
                        number(y - 24) + " " + number(left + legendSwatch) + "," + number(y)},
              {"fill", "none"},
              {"stroke", std::string(ink)},
              {"stroke-width", "1.5"},
              {"marker-end", "url(#arrow)"}});
  svg::textElement(out, "text",
                   {{"x", number(left + legendSwatch + 10)},
                    {"y", number(top + 19)},
                    {"font-size", "15"},
                    {"fill", std::string(ink)}},
                   "b=2: a backoff of 2 slots");
}

void legend(svg::document& out, const layout& at) {
  svg::open(out, "g", {{"class", "legend"}});
  constexpr int64_t left = 20;
  for (std::size_t i = 0; i < std::size(legendEntries); ++i) {
    const auto row = static_cast<int64_t>(i % 3);
    const auto column = static_cast<int64_t>(i / 3);
    legendItem(out, left + column * legendColumn, at.legendTop + row * legendLine,
               legendEntries[i]);
  }
  legendArc(out, left + legendColumn, at.legendTop + 2 * legendLine);
  if (at.legendRows > 3) legendItem(out, left, at.legendTop + 3 * legendLine, cutEntry);
  svg::close(out, "g");
}

// The slot numbers, station rows and channel rows of one block of slots.
void blockRows(svg::document& out, const layout& at, const chartSlots& chart,
               const chartCells& cells) {
  slotNumbers(out, at);
  for (int station = 0; station < chart.stations; ++station) {
    stationRow(out, at, chart, cells, station);
  }
  channelRows(out, at, chart, cells);
}

// One block of slots; the blocks after the first moved down below the ones before.
void block(svg::document& out, const layout& at, const chartSlots& chart, const chartCells& cells,
           int64_t b) {
  if (b > 0) {
    svg::open(
        out, "g",
        {{"class", "slot-block"}, {"transform", "translate(0," + number(b * at.blockPitch) + ")"}});
  }
  blockRows(out, at, chart, cells);
  if (b > 0) svg::close(out, "g");
}

// The row labels of a block, a picture of their own on a page.
void blockLabels(svg::document& out, const layout& at, const chartSlots& chart) {
  slotWord(out, at);
  for (int station = 0; station < chart.stations; ++station) {
    rowLabel(out, stationTop(station), stationLabel(station));
  }
  channelLabels(out, at);
}

std::string windowName(const layout& at) {
  return "slots " + number(at.firstSlot) + " to " + number(at.lastSlot);
}

std::string chartName(const layout& at) {
  return "Stations and time slots, " + windowName(at) +
         ": who sent, who collided, where each backoff went";
}

int64_t pageBlockHeight(const layout& at) {
  return at.sendersBaseline + pageBlockBottomMargin - pageBlockTop;
}

// The opening of a page block's picture: the part of the block's plane from left, of the given
// width, on white; a picture with a name, or a hidden one (its row labels, which the slots'
// picture's name covers).
void startBlockPicture(svg::document& out, const layout& at, int64_t left, int64_t width,
                       const std::string& name) {
  const int64_t height = pageBlockHeight(at);
  svg::open(out, "svg",
            {{"xmlns", "http://www.w3.org/2000/svg"},
             {"class", name.empty() ? "labels" : "slots"},
             {"width", number(width)},
             {"height", number(height)},
             {"viewBox", number(left) + " " + number(pageBlockTop) + " " + number(width) + " " +
                             number(height)},
             {"font-family", "DejaVu Sans, Verdana, sans-serif"},
             {"role", name.empty() ? "" : "img"},
             {"aria-label", name},
             {"aria-hidden", name.empty() ? "true" : ""}});
  if (!name.empty()) svg::title(out, name);
  svg::empty(out, "rect",
             {{"x", number(left)},
              {"y", number(pageBlockTop)},
              {"width", number(width)},
              {"height", number(height)},
              {"fill", "#ffffff"}});
}

chartBlock pageBlock(const layout& at, const chartSlots& chart, const chartCells& cells) {
  chartBlock pictures;
  svg::document labels;
  startBlockPicture(labels, at, 0, gridLeft, "");
  blockLabels(labels, at, chart);
  svg::endDocument(labels);
  pictures.labels = std::move(labels.text);
  svg::document slots;
  startBlockPicture(slots, at, gridLeft, at.width - gridLeft, chartName(at));
  arrowHead(slots, at.arrowId);
  blockRows(slots, at, chart, cells);
  svg::endDocument(slots);
  pictures.slots = std::move(slots.text);
  return pictures;
}

}  // namespace

std::string svgChart(const chartSlots& chart) {
  const chartCells cells = cellsOf(chart);
  const layout at = layoutOf(chart, slotsPerBlock);
  svg::document out;
  svg::startDocument(out, at.width, at.height, chartName(at));
  arrowHead(out, at.arrowId);
  svg::heading(out, headingBaseline, "Who sent in which slot: " + windowName(at));
  for (int64_t b = 0; b < at.blocks; ++b) block(out, blockLayout(chart, at, b), chart, cells, b);
  legend(out, at);
  svg::endDocument(out);
  return out.text;
}

pageChart pageChartOf(const chartSlots& chart) {
  const chartCells cells = cellsOf(chart);
  layout at = layoutOf(chart, pageSlotsPerBlock);
  at.labelsApart = true;
  pageChart page{"Who sent in which slot: " + windowName(at), {}, {}};
  for (int64_t b = 0; b < at.blocks; ++b) {
    layout blockAt = blockLayout(chart, at, b);
    blockAt.arrowId = "arrow-" + number(b);
    page.blocks.push_back(pageBlock(blockAt, chart, cells));
  }
  constexpr int64_t above = 22;  // the slot number's height above its baseline, and a margin
  constexpr int64_t below = 10;  // below the senders' baseline
  const int64_t height = pageBlockHeight(at);
  for (int64_t column = 0; column < at.columns; ++column) {
    const int64_t top = (column / at.perBlock) * height + slotNumberBaseline - above - pageBlockTop;
    page.columns.push_back({gridLeft + (column % at.perBlock) * columnPitch, top, columnPitch,
                            at.sendersBaseline + below - slotNumberBaseline + above});
  }
  return page;
}

std::vector<legendEntry> legendOf(const chartSlots& chart) {
  std::vector<legendEntry> entries(std::begin(legendEntries), std::end(legendEntries));
  if (chart.slots.back().cut) entries.push_back(cutEntry);
  return entries;
}

}  // namespace chart
