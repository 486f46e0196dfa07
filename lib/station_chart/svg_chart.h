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
#include <vector>

#include "chart_window.h"

namespace chart {

std::string svgChart(const chartSlots& chart);

// The column of one slot in the picture svgChart() draws, from above its slot number to below
// its senders, in the picture's pixels.
struct columnBox {
  int64_t x;
  int64_t y;
  int64_t width;
  int64_t height;
};

// The column of each slot of the window, in the window's order.
std::vector<columnBox> slotColumns(const chartSlots& chart);

}  // namespace chart
