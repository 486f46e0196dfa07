#include "trace_page.h"

#include <tuple>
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

// The empty line is ruled out first, because find_first_not_of finds nothing in it either and it
// would pass for hyphens.
bool isHyphens(const html::stepLine& line) {
  return !line.text.empty() && line.text.find_first_not_of('-') == std::string::npos;
}

// The slot whose steps a wrong line goes with: the slot the replay was in, or the window's
// first when the trace goes wrong before it.
html::pageStep& faultStep(pageLines& page) {
  // With a window from slot 20 and a fault in slot 7, the step of slot 7 is dropped and an empty
  // step 20 takes the wrong line. The reference returned points into page.steps and lasts only
  // until that vector changes.
  const int64_t first = page.collector.window.first;
  if (page.steps.empty() || page.steps.back().number < first) {
    page.steps.clear();
    page.steps.push_back({first, std::nullopt, {}, {}});
  }
  return page.steps.back();
}

// What the wrong line shows at each level: the line due and the line found; the line found;
// only that it is wrong.
std::string faultShown(const traceCheck::traceFault& fault, commandLine::showLevel show) {
  switch (show) {
    case commandLine::showLevel::full: return "due " + fault.expected + ", found " + fault.found;
    case commandLine::showLevel::hints: return "found " + fault.found;
    case commandLine::showLevel::verdict: break;
  }
  return "the first wrong line";
}

// The verdict at each level, and what only the screen shows: where the page opens, how to step.
std::pair<std::string, std::string> verdictOf(const pageContext& context, int64_t step,
                                              commandLine::showLevel show) {
  if (context.fault == nullptr) {
    return {"Every line follows the rules of the program.",
            "Step through the slots with the buttons, the slider or the arrow keys."};
  }
  const std::string wrong = "Line " + std::to_string(context.fault->line) + " is wrong, in slot " +
                            std::to_string(step) + ".";
  switch (show) {
    case commandLine::showLevel::full:
      return {wrong, "The page opens there, and the wrong line shows the line due and why."};
    case commandLine::showLevel::hints:
      return {wrong, "The page opens there, and the wrong line shows the rule it breaks."};
    case commandLine::showLevel::verdict: break;
  }
  return {wrong, ""};
}

constexpr std::string_view legend =
    "Each line of the trace is followed by a tab, \"# \" and the arithmetic behind it; a wrong "
    "line is marked red, with the line due and the reason.";

constexpr std::string_view hintsLegend =
    "A wrong line is marked red, with the rule it breaks; the lines due are not shown.";
constexpr std::string_view verdictLegend = "The first wrong line is marked red.";

constexpr std::string_view printing =
    "Printed, the page gives the chart of every slot shown and every slot's lines. To print "
    "fewer slots, write the page again with --slots FIRST-LAST, as in";
constexpr std::string_view printingCommand = "backoff-explain --html --slots 20-40 PROGRAM TRACE";

// What the chart's "?" means on a page whose check stopped at a wrong line: the trace goes on,
// but the page draws the slot only as far as the check went.
constexpr std::string_view checkStopsHere = "the check stops at the wrong line, within this slot";

// The chart's legend as the page's key, with the current mark; checkStopped: the chart's last
// slot is cut where the check stopped, not where the trace does.
std::vector<html::keyEntry> keyOf(const chart::chartSlots& slots, bool checkStopped) {
  std::vector<html::keyEntry> key;
  for (const chart::legendEntry& entry : chart::legendOf(slots)) {
    const bool cut = entry.letter == "?";
    key.push_back({"cell", std::string(entry.fill), std::string(entry.letter),
                   std::string(entry.letterColour),
                   cut && checkStopped ? std::string(checkStopsHere) : std::string(entry.meaning)});
  }
  key.push_back({"arc", "", "b=2", "", "a backoff of 2 slots: the arc goes to the next attempt"});
  key.push_back({"frame", "", "", "", "the current slot"});
  return key;
}

std::string stationList(const std::vector<int>& stations) {
  std::string text;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    // The last number is joined with "and", those before it with commas: 0, 2 and 5 give "0, 2 and
    // 5", while 1 and 3 give "1 and 3".
    if (i > 0) text += i + 1 == stations.size() ? " and " : ", ";
    text += std::to_string(stations[i]);
  }
  return text;
}

// What happens in a slot, as the chart draws it.
std::string slotSummary(const chart::slotRecord& record, int stations, bool checkStopped) {
  std::vector<int> collided;
  std::vector<int> succeeded;
  for (int station = 0; station < stations; ++station) {
    const chart::eventKind kind = record.events[static_cast<std::size_t>(station)].kind;
    if (kind == chart::eventKind::collision) collided.push_back(station);
    if (kind == chart::eventKind::success) succeeded.push_back(station);
  }
  std::string text = "nobody sends";
  if (!collided.empty()) {
    text = (collided.size() == 1 ? "station " : "stations ") + stationList(collided) +
           (collided.size() == 1 ? " sends and collides" : " send and collide");
  } else if (!succeeded.empty()) {
    text = "station " + stationList(succeeded) + " sends alone, a success";
  }
  if (!record.cut) return text;
  return text + (checkStopped ? "; " + std::string(checkStopsHere)
                              : std::string("; the trace stops within the slot"));
}

}  // namespace

pageLines::pageLines(const chart::slotWindow& window, const lines::lineReader& input,
                     commandLine::showLevel show)
    : collector(chart::startWindow(window)), input(input), show(show) {}

void pageLines::explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) {
  const chart::traceState before = collector.trace.state;
  // The chart takes the trace as read: with the empty line it lacks, without the one too many;
  // the page shows the trace as it is.
  if (line.atEnd != traceCheck::endLine::ignored) chart::collectLine(collector, line.text, input);
  if (line.atEnd == traceCheck::endLine::supplied) return;
  const bool header =
      (before == chart::traceState::headerStarted || before == chart::traceState::closedHyphens) &&
      collector.trace.state == chart::traceState::inSlot;
  html::stepLine shown{shownText(line.text),
                       show == commandLine::showLevel::full ? noteOf(note) : std::string(),
                       false,
                       {},
                       {},
                       {}};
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
    steps.push_back({collector.trace.current.slot, std::nullopt, std::move(opening), {}});
  }
  if (steps.empty()) steps.push_back({collector.window.first, std::nullopt, {}, {}});
  steps.back().lines.push_back(std::move(shown));
}

bool windowLines::next(traceCheck::traceLine& line) {
  // Asked before reading, so no line past the window is taken. To the replay this looks like the
  // end of the trace; stoppedAtWindow lets the caller tell the two apart.
  if (page.windowDone()) {
    stoppedAtWindow = true;
    return false;
  }
  if (!reader.next(line)) return false;
  ++taken;
  // Keeps the text of the newest line, which tracePage shows as the wrong one when the replay
  // faults on it.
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
  // A wrong line stops the check, and with it the chart, within its slot.
  const bool checkStopped = context.fault != nullptr && context.fault->line <= context.linesTaken;
  page.collector.chart.cutByTheCheck = checkStopped;
  if (context.fault != nullptr) {
    html::pageStep& step = faultStep(page);
    const bool onALine = checkStopped;
    step.lines.push_back({onALine ? shownText(context.lastLine) : "(the trace ends here)",
                          {},
                          true,
                          faultShown(*context.fault, page.show),
                          page.show == commandLine::showLevel::full    ? context.fault->reason
                          : page.show == commandLine::showLevel::hints ? context.fault->hint
                                                                       : std::string(),
                          {}});
  }
  if (page.steps.empty()) page.steps.push_back({window.first, std::nullopt, {}, {}});
  html::stepPage shown{};
  shown.title = context.title;
  shown.stepName = "slot";
  shown.markAttribute = "data-slot";
  const chart::chartSlots& slots = page.collector.chart;
  if (!slots.slots.empty()) {
    chart::pageChart drawn = chart::pageChartOf(slots);
    for (chart::chartBlock& block : drawn.blocks) {
      shown.picture.push_back({std::move(block.labels), std::move(block.slots)});
    }
    shown.pictureName = std::move(drawn.caption);
    shown.nameShown = true;
    shown.key = keyOf(slots, checkStopped);
    for (html::pageStep& step : page.steps) {
      const int64_t column = step.number - slots.slots.front().slot;
      if (column >= 0 && column < static_cast<int64_t>(drawn.columns.size())) {
        const auto at = static_cast<std::size_t>(column);
        const chart::columnBox& box = drawn.columns[at];
        step.box = html::stepMark{box.x, box.y, box.width, box.height};
        step.summary = slotSummary(slots.slots[at], slots.stations, checkStopped);
      }
    }
  }
  shown.legend = page.show == commandLine::showLevel::full    ? std::string(legend)
                 : page.show == commandLine::showLevel::hints ? std::string(hintsLegend)
                                                              : std::string(verdictLegend);
  shown.printing = std::string(printing);
  shown.printingCommand = std::string(printingCommand);
  shown.wrong = context.fault != nullptr;
  shown.faultStep = page.steps.back().number;
  std::tie(shown.verdict, shown.verdictOnScreen) = verdictOf(context, shown.faultStep, page.show);
  shown.steps = std::move(page.steps);
  return html::pageText(shown);
}

}  // namespace explain
