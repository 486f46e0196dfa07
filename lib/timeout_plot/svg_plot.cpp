#include "svg_plot.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "svg_writer.h"

namespace plot {
namespace {

using svg::number;
using svg::tenths;

constexpr int64_t unit = 10000;  // ten-thousandths in one

// The picture, in pixels.
constexpr int64_t pictureWidth = 820;
constexpr int64_t headingBaseline = 30;
constexpr int64_t legendTop = 48;
constexpr int64_t firstPanelTop = 84;
constexpr int64_t panelPitch = 340;
constexpr int64_t plotLeft = 90;
constexpr int64_t plotRight = 790;
constexpr int64_t plotTopInPanel = 40;
constexpr int64_t plotHeight = 230;
constexpr int64_t mostTicks = 12;

// The longest side of a picture that renders: librsvg, through cairo, draws no image wider or
// taller than this. Panels that would make the picture taller go on in further columns.
constexpr int64_t longestSide = 32767;
constexpr int64_t mostPanelRows = (longestSide - firstPanelTop) / panelPitch;
constexpr int64_t mostPanelColumns = longestSide / pictureWidth;

using svg::ink;
constexpr std::string_view gridColour = "#E4E4E4";

// A series of the panels: which column, and how it is drawn so that it reads without colour.
struct seriesStyle {
  std::string_view name;  // data-series
  std::string_view label;
  std::string_view colour;  // of the Okabe-Ito palette
  std::string_view dashes;  // stroke-dasharray, empty for a solid line
  const tableValue tableRow::*value;
  std::size_t firstRow;  // row 0 has no time-out
};

constexpr std::array<seriesStyle, 3> seriesStyles = {{
    {"timeout", "Timeout", "#0072B2", "", &tableRow::timeout, 1},
    {"estimated", "EstimatedRTT", "#E69F00", "9 5", &tableRow::estimatedRTT, 0},
    {"deviation", "Deviation", "#009E73", "2 4", &tableRow::deviation, 0},
}};

// Scales shared by every panel, so that the tables can be compared at a glance.
struct scales {
  int64_t lastIteration;
  int64_t iterationStep;  // between ticks
  int64_t bottom;         // in ten-thousandths, a whole number of units
  int64_t top;
  int64_t valueStep;  // between ticks, in whole units
};

// The first of 1, 2, 5, 10, 20, 50 ... that divides span into at most mostTicks steps.
int64_t tickStep(int64_t span) {
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      if (span <= factor * power * mostTicks) return factor * power;
    }
  }
}

int64_t floorUnits(int64_t tenThousandths) {
  const int64_t whole = tenThousandths / unit;
  return (tenThousandths < 0 && tenThousandths % unit != 0) ? whole - 1 : whole;
}

int64_t ceilUnits(int64_t tenThousandths) { return -floorUnits(-tenThousandths); }

scales scalesOf(const std::vector<rttTable>& tables) {
  int64_t lowest = 0;
  int64_t highest = thresholdTenThousandths;
  int64_t lastIteration = 1;
  for (const rttTable& table : tables) {
    lastIteration = std::max(lastIteration, table.rows.back().iteration);
    for (const seriesStyle& series : seriesStyles) {
      for (std::size_t i = series.firstRow; i < table.rows.size(); ++i) {
        const int64_t value = (table.rows[i].*series.value).tenThousandths;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
    }
  }
  const int64_t valueStep = tickStep(ceilUnits(highest) - floorUnits(lowest));
  // Both ends on a tick.
  const int64_t bottomUnits = floorUnits(lowest) / valueStep * valueStep -
                              (floorUnits(lowest) % valueStep < 0 ? valueStep : 0);
  const int64_t topUnits = (ceilUnits(highest) + valueStep - 1) / valueStep * valueStep;
  return scales{lastIteration, tickStep(lastIteration), bottomUnits * unit, topUnits * unit,
                valueStep};
}

// Positions in tenths of a pixel.
int64_t xOf(const scales& scale, int64_t iteration) {
  return plotLeft * 10 + iteration * (plotRight - plotLeft) * 10 / scale.lastIteration;
}

int64_t yOf(const scales& scale, int64_t panelTop, int64_t tenThousandths) {
  const int64_t plotBottom = panelTop + plotTopInPanel + plotHeight;
  return plotBottom * 10 -
         (tenThousandths - scale.bottom) * plotHeight * 10 / (scale.top - scale.bottom);
}

std::string point(int64_t x, int64_t y) { return tenths(x) + "," + tenths(y); }

void line(svg::document& out, std::string_view className, int64_t x1, int64_t y1, int64_t x2,
          int64_t y2, std::string_view colour, std::string_view width, std::string_view dashes) {
  svg::empty(out, "line",
             {{"class", std::string(className)},
              {"x1", tenths(x1)},
              {"y1", tenths(y1)},
              {"x2", tenths(x2)},
              {"y2", tenths(y2)},
              {"stroke", std::string(colour)},
              {"stroke-width", std::string(width)},
              {"stroke-dasharray", std::string(dashes)}});
}

void label(svg::document& out, std::string_view className, int64_t x, int64_t y,
           std::string_view anchor, std::string_view size, std::string_view text) {
  svg::textElement(out, "text",
                   {{"class", std::string(className)},
                    {"x", tenths(x)},
                    {"y", tenths(y)},
                    {"text-anchor", std::string(anchor)},
                    {"font-size", std::string(size)},
                    {"fill", std::string(ink)}},
                   text);
}

void axes(svg::document& out, const scales& scale, int64_t panelTop) {
  const int64_t top = (panelTop + plotTopInPanel) * 10;
  const int64_t bottom = yOf(scale, panelTop, scale.bottom);
  for (int64_t units = scale.bottom / unit; units * unit <= scale.top; units += scale.valueStep) {
    const int64_t y = yOf(scale, panelTop, units * unit);
    line(out, "grid", plotLeft * 10, y, plotRight * 10, y, gridColour, "1", "");
    label(out, "tick-label", plotLeft * 10 - 80, y + 50, "end", "14", number(units) + ".0");
  }
  for (int64_t iteration = 0; iteration <= scale.lastIteration; iteration += scale.iterationStep) {
    const int64_t x = xOf(scale, iteration);
    line(out, "tick", x, bottom, x, bottom + 60, ink, "1", "");
    label(out, "tick-label", x, bottom + 230, "middle", "14", number(iteration));
  }
  line(out, "axis", plotLeft * 10, top, plotLeft * 10, bottom, ink, "1.5", "");
  line(out, "axis", plotLeft * 10, bottom, plotRight * 10, bottom, ink, "1.5", "");
  label(out, "axis-label", (plotLeft + plotRight) * 5, bottom + 440, "middle", "15", "iteration");
  // The values are times, in the unit of the samples, which the tables do not name.
  const int64_t middle = (top + bottom) / 2;
  svg::textElement(out, "text",
                   {{"class", "axis-label"},
                    {"x", "24"},
                    {"y", tenths(middle)},
                    {"text-anchor", "middle"},
                    {"font-size", "15"},
                    {"fill", std::string(ink)},
                    {"transform", "rotate(-90 24 " + tenths(middle) + ")"}},
                   "time");
}

void threshold(svg::document& out, const scales& scale, int64_t panelTop) {
  const int64_t y = yOf(scale, panelTop, thresholdTenThousandths);
  line(out, "threshold", plotLeft * 10, y, plotRight * 10, y, "#000000", "1.5", "12 5");
  // At the left, where every time-out line is still far above it.
  label(out, "threshold-label", plotLeft * 10 + 200, y - 60, "start", "14",
        std::string("threshold ") + thresholdText);
}

// The mark of one point: a circle, a square or a diamond, by series.
void pointShape(svg::document& out, const seriesStyle& series, int64_t x, int64_t y) {
  const std::string colour(series.colour);
  if (series.name == "timeout") {
    svg::empty(out, "circle",
               {{"cx", tenths(x)}, {"cy", tenths(y)}, {"r", "4.5"}, {"fill", colour}});
  } else if (series.name == "estimated") {
    svg::empty(out, "rect",
               {{"x", tenths(x - 40)},
                {"y", tenths(y - 40)},
                {"width", "8"},
                {"height", "8"},
                {"fill", colour}});
  } else {
    svg::empty(out, "path",
               {{"d", "M" + point(x, y - 55) + " L" + point(x + 55, y) + " L" + point(x, y + 55) +
                          " L" + point(x - 55, y) + " z"},
                {"fill", colour}});
  }
}

void series(svg::document& out, const scales& scale, int64_t panelTop, const rttTable& table,
            const seriesStyle& style) {
  std::string points;
  for (std::size_t i = style.firstRow; i < table.rows.size(); ++i) {
    const tableRow& row = table.rows[i];
    if (!points.empty()) points += " ";
    points +=
        point(xOf(scale, row.iteration), yOf(scale, panelTop, (row.*style.value).tenThousandths));
  }
  svg::empty(out, "polyline",
             {{"class", "series-" + std::string(style.name)},
              {"points", points},
              {"fill", "none"},
              {"stroke", std::string(style.colour)},
              {"stroke-width", "2.5"},
              {"stroke-dasharray", style.dashes.empty() ? "none" : std::string(style.dashes)}});
  for (std::size_t i = style.firstRow; i < table.rows.size(); ++i) {
    const tableRow& row = table.rows[i];
    const tableValue& value = row.*style.value;
    svg::open(out, "g",
              {{"class", "point"},
               {"data-file", table.file},
               {"data-iteration", number(row.iteration)},
               {"data-series", std::string(style.name)},
               {"data-value", value.text}});
    svg::title(out, table.file + ", iteration " + number(row.iteration) + ": " +
                        std::string(style.label) + " " + value.text);
    pointShape(out, style, xOf(scale, row.iteration), yOf(scale, panelTop, value.tenThousandths));
    svg::close(out, "g");
  }
}

// A ring round the last row's time-out and what it says.
void lastRow(svg::document& out, const scales& scale, int64_t panelTop, const rttTable& table) {
  const tableRow& row = table.rows.back();
  const int64_t x = xOf(scale, row.iteration);
  const int64_t y = yOf(scale, panelTop, row.timeout.tenThousandths);
  svg::empty(out, "circle",
             {{"class", "last-row-mark"},
              {"cx", tenths(x)},
              {"cy", tenths(y)},
              {"r", "10"},
              {"fill", "none"},
              {"stroke", "#000000"},
              {"stroke-width", "2"}});
  const bool atThreshold = row.timeout.tenThousandths <= thresholdTenThousandths;
  // Below the point, unless that is where the iteration numbers stand.
  const int64_t plotBottom = (panelTop + plotTopInPanel + plotHeight) * 10;
  const int64_t baseline = y + 280 > plotBottom - 60 ? y - 160 : y + 280;
  // On the side of the point where the panel has room for it.
  const bool labelLeft = x > (plotLeft + plotRight) * 5;
  const std::string text = "iteration " + number(row.iteration) + ": Timeout " + row.timeout.text +
                           (atThreshold ? std::string(" \u2264 ") + thresholdText : "");
  svg::textElement(out, "text",
                   {{"class", "last-row-label"},
                    {"x", tenths(labelLeft ? x - 160 : x + 160)},
                    {"y", tenths(baseline)},
                    {"text-anchor", labelLeft ? "end" : "start"},
                    {"font-size", "15"},
                    {"font-weight", "bold"},
                    {"fill", std::string(ink)},
                    {"stroke", "#FFFFFF"},
                    {"stroke-width", "4"},
                    {"paint-order", "stroke"}},
                   text);
}

// Characters of a panel title that fit above the plot: DejaVu Sans Bold is at most 0.64 em
// wide for most characters, which errs wide for a title of letters and digits.
constexpr int64_t titleFontSize = 18;
constexpr int64_t titleAdvance = 64;  // hundredths of the font size
constexpr auto titleCharacters =
    static_cast<std::size_t>((pictureWidth - plotLeft - 10) * 100 / (titleFontSize * titleAdvance));

// The file name as the title shows it: a name too long for the panel loses its start, which
// "…" stands for, cut between two UTF-8 characters; the end, which tells the tables apart,
// stays.
std::string shownFileName(const std::string& file, std::size_t room) {
  if (file.size() <= room) return file;
  const std::size_t kept = room > 1 ? room - 1 : 0;
  std::size_t cut = file.size() - kept;
  while (cut < file.size() && (static_cast<unsigned char>(file[cut]) & 0xC0U) == 0x80U) ++cut;
  return "\u2026" + file.substr(cut);
}

std::string panelTitle(const rttTable& table) {
  const std::string values =
      ": gain " + table.gain.text + ", initial deviation " + table.rows[0].deviation.text;
  const std::size_t room = titleCharacters > values.size() ? titleCharacters - values.size() : 1;
  return shownFileName(table.file, room) + values;
}

// Where the panels go: down the first column, then down the next, each column as long as the
// others but the last; one column when that is not taller than what renders.
struct panelLayout {
  int64_t columns;
  int64_t rows;
};

panelLayout layoutOf(int64_t panels) {
  const int64_t columns = std::max<int64_t>(1, (panels + mostPanelRows - 1) / mostPanelRows);
  return panelLayout{columns, (panels + columns - 1) / columns};
}

// A panel is drawn as in the first column and moved right to its own: the first column's
// panels have no transform.
std::string columnShift(int64_t column) {
  return column == 0 ? "" : "translate(" + number(column * pictureWidth) + " 0)";
}

void panel(svg::document& out, const scales& scale, int64_t column, int64_t panelTop,
           const rttTable& table) {
  svg::open(out, "g",
            {{"class", "panel"}, {"data-file", table.file}, {"transform", columnShift(column)}});
  svg::textElement(out, "text",
                   {{"class", "panel-title"},
                    {"x", number(plotLeft)},
                    {"y", number(panelTop + 24)},
                    {"font-size", number(titleFontSize)},
                    {"font-weight", "bold"},
                    {"fill", std::string(ink)}},
                   panelTitle(table));
  axes(out, scale, panelTop);
  threshold(out, scale, panelTop);
  for (const seriesStyle& style : seriesStyles) series(out, scale, panelTop, table, style);
  lastRow(out, scale, panelTop, table);
  svg::close(out, "g");
}

void legend(svg::document& out) {
  svg::open(out, "g", {{"class", "legend"}});
  int64_t left = plotLeft * 10;
  for (const seriesStyle& style : seriesStyles) {
    const int64_t y = (legendTop + 10) * 10;
    line(out, "legend-line", left, y, left + 400, y, style.colour, "2.5", style.dashes);
    pointShape(out, style, left + 200, y);
    label(out, "legend-label", left + 480, y + 50, "start", "15", style.label);
    left += 2000;
  }
  svg::close(out, "g");
}

}  // namespace

const std::size_t mostSvgTables = static_cast<std::size_t>(mostPanelRows * mostPanelColumns);

std::string svgPlot(const std::vector<rttTable>& tables) {
  const scales scale = scalesOf(tables);
  const auto panels = static_cast<int64_t>(tables.size());
  const panelLayout layout = layoutOf(panels);
  svg::document out;
  svg::startDocument(out, layout.columns * pictureWidth, firstPanelTop + layout.rows * panelPitch,
                     "Time-out, EstimatedRTT and Deviation per iteration");
  svg::heading(out, headingBaseline, "Time-out, EstimatedRTT and Deviation per iteration");
  legend(out);
  for (int64_t i = 0; i < panels; ++i) {
    panel(out, scale, i / layout.rows, firstPanelTop + i % layout.rows * panelPitch,
          tables[static_cast<std::size_t>(i)]);
  }
  svg::endDocument(out);
  return out.text;
}

}  // namespace plot
