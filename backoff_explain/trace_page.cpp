#include "trace_page.h"

#include <utility>

#include "line_notes.h"
#include "svg_chart.h"

namespace explain {
namespace {

// The text of a line as the page shows it: a CR that ended it is not shown.
std::string shownText(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  return std::string(text);
}

std::string noteOf(const traceCheck::lineNote& note) {
  return note.kind == traceCheck::noteKind::none ? std::string() : traceCheck::noteText(note);
}

bool isHyphens(const html::stepLine& line) {
  return !line.text.empty() && line.text.find_first_not_of('-') == std::string::npos;
}

// The slot whose steps a wrong line goes with: the slot the replay was in, or the window's
// first when the trace goes wrong before it.
html::pageStep& faultStep(pageLines& page) {
  const int64_t first = page.collector.window.first;
  if (page.steps.empty() || page.steps.back().number < first) {
    page.steps.clear();
    page.steps.push_back({first, std::nullopt, {}});
  }
  return page.steps.back();
}

std::string verdictOf(const pageContext& context, int64_t step) {
  if (context.fault == nullptr) {
    return "Every line follows the rules of the program. Step through the slots with the "
           "buttons, the slider or the arrow keys.";
  }
  return "Line " + std::to_string(context.fault->line) + " is wrong, in slot " +
         std::to_string(step) +
         ": the page opens there, and the wrong line shows the line due "
         "and why.";
}

constexpr std::string_view legend =
    "The yellow column is the current slot. Each line of the trace is followed by a tab, "
    "\"# \" and the arithmetic behind it; a wrong line is marked red, with the line due and "
    "the reason.";

}  // namespace

pageLines::pageLines(const chart::slotWindow& window, const lines::lineReader& input)
    : collector(chart::startWindow(window)), input(input) {}

void pageLines::explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) {
  const chart::traceState before = collector.trace.state;
  chart::collectLine(collector, line.text, input);
  const bool header =
      (before == chart::traceState::headerStarted || before == chart::traceState::closedHyphens) &&
      collector.trace.state == chart::traceState::inSlot;
  html::stepLine shown{shownText(line.text), noteOf(note), false, {}, {}, {}};
  if (header) {
    // The hyphens before a slot header begin that slot's lines.
    std::vector<html::stepLine> opening;
    if (!steps.empty() && !steps.back().lines.empty() && isHyphens(steps.back().lines.back())) {
      opening.push_back(std::move(steps.back().lines.back()));
      steps.back().lines.pop_back();
    }
    // Slots before the window are checked, not shown; nor are the lines before the first.
    if (!steps.empty() &&
        (steps.back().number < collector.window.first || steps.back().lines.empty())) {
      steps.pop_back();
    }
    steps.push_back({collector.trace.current.slot, std::nullopt, std::move(opening)});
  }
  if (steps.empty()) steps.push_back({collector.window.first, std::nullopt, {}});
  steps.back().lines.push_back(std::move(shown));
}

bool windowLines::next(traceCheck::traceLine& line) {
  if (page.windowDone()) {
    stoppedAtWindow = true;
    return false;
  }
  if (!reader.next(line)) return false;
  ++taken;
  last.assign(line.text);
  return true;
}

std::string tracePage(pageLines& page, const pageContext& context) {
  chart::endWindow(page.collector, page.input);
  const chart::slotWindow& window = page.collector.window;
  // The header that showed the window's last slot whole begins a slot beyond it.
  while (!page.steps.empty() && window.last && page.steps.back().number > *window.last) {
    page.steps.pop_back();
  }
  if (!page.steps.empty() && page.steps.front().number < window.first) {
    page.steps.erase(page.steps.begin());
  }
  if (context.fault != nullptr) {
    html::pageStep& step = faultStep(page);
    const bool onALine = context.fault->line <= context.linesTaken;
    step.lines.push_back({onALine ? shownText(context.lastLine) : "(the trace ends here)",
                          {},
                          true,
                          "due " + context.fault->expected + ", found " + context.fault->found,
                          context.fault->reason,
                          {}});
  }
  if (page.steps.empty()) page.steps.push_back({window.first, std::nullopt, {}});
  html::stepPage shown{};
  shown.title = context.title;
  shown.stepName = "slot";
  shown.markAttribute = "data-slot";
  const chart::chartSlots& slots = page.collector.chart;
  if (!slots.slots.empty()) {
    shown.picture = chart::svgChart(slots);
    const std::vector<chart::columnBox> columns = chart::slotColumns(slots);
    for (html::pageStep& step : page.steps) {
      const int64_t column = step.number - slots.slots.front().slot;
      if (column >= 0 && column < static_cast<int64_t>(columns.size())) {
        const chart::columnBox& box = columns[static_cast<std::size_t>(column)];
        step.box = html::stepMark{box.x, box.y, box.width, box.height};
      }
    }
  }
  shown.legend = std::string(legend);
  shown.wrong = context.fault != nullptr;
  shown.faultStep = page.steps.back().number;
  shown.verdict = verdictOf(context, shown.faultStep);
  shown.steps = std::move(page.steps);
  return html::pageText(shown);
}

}  // namespace explain
