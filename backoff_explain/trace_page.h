// backoff-explain's --html page: the replay's lines of a window of slots, each with its note,
// the chart of those slots as backoff-chart draws it, and the first wrong line where the trace
// breaks the rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart_window.h"
#include "line_reader.h"
#include "show_level.h"
#include "step_page.h"
#include "trace_reader.h"
#include "trace_replay.h"

namespace explain {

// Takes the lines the replay accepts, groups those of the window's slots into steps and hands
// every line to the chart's collector.
class pageLines : public traceCheck::explanationSink {
 public:
  pageLines(const chart::slotWindow& window, const lines::lineReader& input,
            commandLine::showLevel show);
  void explain(const traceCheck::traceLine& line, const traceCheck::lineNote& note) override;
  // The window's last slot is whole: the replay needs no further line.
  bool windowDone() const { return collector.done; }
  chart::windowCollector collector;
  std::vector<html::pageStep> steps;  // the window's slots, and at most one before it

  const lines::lineReader& input;  // names the trace in the chart reader's messages
  commandLine::showLevel show;     // the notes of the lines are shown at the full level only
};

// The trace's lines for the replay, up to the line that shows the window's last slot whole.
class windowLines : public traceCheck::lineSource {
 public:
  windowLines(lines::lineReader& input, const pageLines& page) : reader(input), page(page) {}
  bool next(traceCheck::traceLine& line) override;
  bool stoppedAtWindow = false;  // the trace went on after the window
  int64_t taken = 0;             // lines handed to the replay
  std::string last;              // the text of the last of them

 private:
  readerLines reader;
  const pageLines& page;
};

// What the page shows beside the lines.
struct pageContext {
  std::string title;                    // names the program and the trace
  const traceCheck::traceFault* fault;  // the first wrong line, or nullptr
  int64_t linesTaken;                   // lines the replay took
  std::string_view lastLine;            // the text of the last of them
};

// The page of the replay's lines, after the replay: steps of the window, the chart, the fault.
std::string tracePage(pageLines& page, const pageContext& context);

}  // namespace explain
