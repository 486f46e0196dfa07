// The chart as an SVG document: one cell per station and slot, whose colour and letter both
// carry the event, an arc from each collision to the slot of the station's next attempt
// labelled with the backoff, and a legend.
//
// Every event of the window is exactly one element: a group of class "collision" or "success"
// with data-station and data-slot (and data-next and data-collisions for a collision), or of
// class "idle" with data-slot for a slot in which nobody sent; each holds a <title> in words.
// A slot the trace stops within has, in place of its channel cell, a group of class "cut" with
// data-slot and a <title>; a station whose attempt was due there but whose line is missing,
// one of class "unseen" with data-station and data-slot. Arcs, labels, the channel's cells and
// the legend have classes of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart_window.h"

namespace chart {

std::string svgChart(const chartSlots& chart);

// The column of one slot, from above its slot number to below its senders, in pixels.
struct columnBox {
  int64_t x;
  int64_t y;
  int64_t width;
  int64_t height;
};

// One block of slots as a page shows it: two SVG elements side by side, the row labels (hidden
// from assistive technology, which the slots' picture's name serves) and the slots.
struct chartBlock {
  std::string labels;
  std::string slots;
};

// The chart as a page shows it: in blocks narrow enough for a laptop's screen beside the lines
// and for a sheet of A4, each a picture of its own, so that a printed page can end between two
// blocks, and with its row labels apart, so that the page can keep them in view while the
// slots scroll sideways. The same events as svgChart() draws, with the same classes and data-
// attributes, the legend left to the page.
struct pageChart {
  std::string caption;             // "Who sent in which slot: slots 0 to 80"
  std::vector<chartBlock> blocks;  // in order, to be stacked one below the other
  // The column of each slot of the window, in the window's order, in the pixels of the blocks
  // stacked without gaps, the labels left of the slots.
  std::vector<columnBox> columns;
};

pageChart pageChartOf(const chartSlots& chart);

// An entry of the legend: a cell's colour and letter, and what it means.
struct legendEntry {
  std::string_view fill;
  std::string_view letter;
  std::string_view letterColour;
  std::string_view meaning;
};

// The cells' entries of the chart's legend, the cut slot's among them where the last is cut.
std::vector<legendEntry> legendOf(const chartSlots& chart);

}  // namespace chart
