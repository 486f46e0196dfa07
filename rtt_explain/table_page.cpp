#include "table_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "svg_plot.h"
#include "table_cells.h"

namespace rttExplain {
namespace {

// The largest value the plot draws of a table as written: far above any time-out of the
// exercises, and far inside the plot's integer arithmetic.
constexpr long double largestDrawn = 1e6L;

// A cell as the plot takes it: its text as written and its value in ten-thousandths.
std::optional<rttTables::tableValue> drawnValue(const tableCheck::takenValue& taken) {
  if (!(std::fabs(taken.value) <= largestDrawn)) return std::nullopt;
  return rttTables::tableValue{taken.text, std::llround(taken.value * 10000)};
}

// The rows as the check read them, as the plot draws them: as far as every value can be drawn.
std::vector<rttTables::tableRow> drawnRows(const std::vector<tableCheck::takenRow>& read) {
  std::vector<rttTables::tableRow> rows;
  for (const tableCheck::takenRow& taken : read) {
    const auto number = static_cast<int64_t>(rows.size());
    rttTables::tableRow row{number, {}, {}, {}, {}, {}};
    std::vector<std::pair<rttTables::tableValue*, const tableCheck::takenValue*>> values = {
        {&row.estimatedRTT, &taken.estimatedRTT}, {&row.deviation, &taken.deviation}};
    if (number > 0) {
      values.insert(values.end(), {{&row.sampleRTT, &taken.sampleRTT},
                                   {&row.difference, &taken.difference},
                                   {&row.timeout, &taken.timeout}});
    }
    for (const auto& [value, from] : values) {
      const std::optional<rttTables::tableValue> drawn = drawnValue(*from);
      if (!drawn) return rows;
      *value = *drawn;
    }
    rows.push_back(row);
  }
  return rows;
}

// The row number of a line that begins with one, or -1.
int64_t rowNumberOf(const std::vector<std::string_view>& cells) {
  if (cells.empty()) return -1;
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(cells[0]);
  if (!cell || cell->negative || cell->decimals != 0 || cell->digits > rttTables::mostIterations) {
    return -1;
  }
  return cell->digits;
}

std::string shownText(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  return std::string(text);
}

std::string faultsText(const std::vector<tableCheck::fault>& faults) {
  std::string text;
  for (const tableCheck::fault& each : faults) {
    text +=
        (text.empty() ? "" : "\n") + ("line " + std::to_string(each.line) + ": " + each.message);
  }
  return text;
}

// Where the wrong cells stand in the line, for the page to mark each of them; none when a
// fault is the line's as a whole.
std::vector<std::pair<std::size_t, std::size_t>> wrongCells(
    std::string_view text, const std::vector<std::string_view>& cells,
    const std::vector<tableCheck::fault>& faults) {
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  for (const tableCheck::fault& each : faults) {
    if (each.cell < 0 || static_cast<std::size_t>(each.cell) >= cells.size()) return {};
    const std::string_view cell = cells[static_cast<std::size_t>(each.cell)];
    parts.emplace_back(static_cast<std::size_t>(cell.data() - text.data()), cell.size());
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

// The most lines a page shows: the 999 rows of the longest table with room for a header, blank
// lines and rows written wrong, as a trace's page shows at most 1000 slots. The check reads on;
// a note says how many lines the page leaves out.
constexpr int64_t mostLinesShown = 3000;

constexpr std::string_view legend =
    "Each row is followed by a tab, \"# \" and its arithmetic from the row above as written; a "
    "row with a wrong cell is marked red, with the value due.";

constexpr std::string_view hintsLegend =
    "A row with a wrong cell is marked red, with what is wrong in words: the values due are not "
    "shown.";

constexpr std::string_view verdictLegend =
    "The first wrong line is marked red: the values due are not shown.";

constexpr std::string_view printing = "Printed, the page gives the plot and every row's lines.";

// What the page's marks of the plot mean: the current row's, and the plot's own of the last.
std::vector<html::keyEntry> keyOfPlot() {
  return {
      {"frame", "", "", "", "the current row's points: its Timeout, EstimatedRTT and Deviation"},
      {"ring", "", "", "", "the last row's Timeout, as the plot marks it"}};
}

// The values of a row as written, for a screen reader: the cells past the row's number.
std::string rowSummary(const std::vector<std::string_view>& cells) {
  std::string text;
  for (std::size_t i = 1; i < cells.size() && i < rttTables::cellsPerRow; ++i) {
    if (cells[i] == rttTables::emptyCell) continue;
    text += (text.empty() ? "" : ", ") + std::string(rttTables::columnNames[i]) + " " +
            std::string(cells[i]);
  }
  return text;
}

}  // namespace

tablePage::tablePage(std::string file, std::string gainText, commandLine::showLevel show)
    : table{std::move(file), {}, {std::move(gainText), 0}},
      wrong(false),
      faultStep(0),
      linesShown(0),
      linesLeftOut(0),
      show(show) {}

void tablePage::take(std::string_view text, int64_t lineNumber,
                     const tableCheck::lineVerdict& verdict, int64_t row) {
  if (linesShown >= mostLinesShown) {
    ++linesLeftOut;
    return;
  }
  ++linesShown;
  const std::vector<std::string_view> cells = rttTables::rowCellsOf(text).cells;
  // A step per row as the check takes it: a row numbered wrong, repeated or after the end
  // stands in the step of the row it follows.
  if (steps.empty() || row != steps.back().number) steps.push_back({row, std::nullopt, {}, {}});
  if (rowNumberOf(cells) >= 0 && steps.back().summary.empty()) {
    steps.back().summary = rowSummary(cells);
  }
  const bool fault = !verdict.faults.empty();
  steps.back().lines.push_back({shownText(text),
                                verdict.note,
                                fault,
                                fault ? faultsText(verdict.faults) : "",
                                {},
                                wrongCells(text, cells, verdict.faults)});
  if (fault && !wrong) {
    wrong = true;
    faultStep = steps.back().number;
  }
  (void)lineNumber;
}

void tablePage::end(const std::vector<tableCheck::fault>& faults,
                    const std::vector<tableCheck::takenRow>& rowsRead) {
  table.rows = drawnRows(rowsRead);
  if (steps.empty()) steps.push_back({0, std::nullopt, {}, {}});
  if (linesLeftOut > 0) {
    steps.back().lines.push_back({"(" + std::to_string(linesLeftOut) +
                                      " more lines, which the check read, are not shown: a page "
                                      "shows at most " +
                                      std::to_string(mostLinesShown) + " lines)",
                                  {},
                                  false,
                                  "",
                                  {},
                                  {}});
  }
  if (faults.empty()) return;
  steps.back().lines.push_back({"(the table ends here)", {}, true, faultsText(faults), {}, {}});
  if (!wrong) {
    wrong = true;
    faultStep = steps.back().number;
  }
}

std::string tablePage::page(const std::string& title) {
  html::stepPage shown{};
  shown.title = title;
  shown.stepName = "row";
  shown.markAttribute = "data-iteration";
  if (table.rows.size() >= 2) {
    shown.picture.push_back({"", plot::svgPlot({table})});
    shown.pictureName = "the plot of the table";
    shown.key = keyOfPlot();
  }
  shown.legend = show == commandLine::showLevel::full    ? std::string(legend)
                 : show == commandLine::showLevel::hints ? std::string(hintsLegend)
                                                         : std::string(verdictLegend);
  shown.printing = std::string(printing);
  shown.wrong = wrong;
  shown.faultStep = faultStep;
  if (steps.empty()) steps.push_back({0, std::nullopt, {}, {}});
  const std::string told =
      show == commandLine::showLevel::full    ? ", and the row shows the value due"
      : show == commandLine::showLevel::hints ? ", and the row says what is wrong"
                                              : "";
  shown.verdict = wrong ? "Row " + std::to_string(faultStep) +
                              " has a wrong cell: the page opens there" + told + "."
                        : "Every cell is right. Step through the rows with the buttons, the "
                          "slider or the arrow keys.";
  shown.steps = std::move(steps);
  return html::pageText(shown);
}

}  // namespace rttExplain
