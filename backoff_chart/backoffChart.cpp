// backoff-chart: draws a trace of pt1b-solver, pt1ab-solver, backoff-trace5 or backoff-trace6
// as a chart of stations against time slots, for the terminal or as an SVG picture. It draws
// what the trace's lines say and recomputes nothing.
#include <string>

#include "chart_window.h"
#include "command_line.h"
#include "failure.h"
#include "output.h"
#include "slot_window_option.h"
#include "svg_chart.h"
#include "text_chart.h"

namespace contention {
const char* const programName = "backoff-chart";
}

namespace {

constexpr commandLine::programDescription description{
    "backoff-chart [--svg] [--slots FIRST-LAST] [TRACE]",
    "Draw a trace of pt1b-solver, pt1ab-solver, backoff-trace5 or backoff-trace6 as a chart\n"
    "of stations against time slots: who sent, who collided, where each backoff went.\n"
    "Reads TRACE, or standard input when TRACE is - or missing.\n"
    "\n"
    "      --svg                 write an SVG picture instead of the text chart\n"
    "      --slots FIRST-LAST    draw only these slots; either end may be left out\n"
    "      --help                display this help and exit\n"
    "      --version             output version information and exit\n"
    "\n"
    "A chart holds at most 1000 slots; choose a window of a longer trace with --slots.\n"
    "A trace that stops early is drawn as far as it goes, a slot it stops within marked\n"
    "as cut, and standard error says where it stops.\n"};

constexpr int svgOption = 0x200;
constexpr int slotsOption = 0x201;

constexpr option longOptions[] = {{"svg", no_argument, nullptr, svgOption},
                                  {"slots", required_argument, nullptr, slotsOption},
                                  commandLine::helpEntry,
                                  commandLine::versionEntry,
                                  {nullptr, 0, nullptr, 0}};

struct chartRequest {
  bool svg;
  chart::slotWindow window;
  std::string trace;
};

chartRequest parseArguments(int argc, char* argv[]) {
  chartRequest request{false, chart::slotWindow{0, std::nullopt}, "-"};
  while (true) {
    const int result = commandLine::nextOption(argc, argv, "", longOptions);
    if (result == -1) break;
    if (result == svgOption) {
      request.svg = true;
    } else if (result == slotsOption) {
      const chart::windowOption parsed = chart::parseSlotWindow(optarg);
      if (!parsed.window) commandLine::exitWithUsageError(description, parsed.problem);
      request.window = *parsed.window;
    } else {
      commandLine::takeStandardOption(result, argc, argv, description);
    }
  }
  if (argc - optind > 1) {
    commandLine::exitWithUsageError(
        description, "extra operand " + commandLine::quotedArgument(argv[optind + 1]));
  }
  if (optind < argc) request.trace = argv[optind];
  return request;
}

}  // namespace

// A trace that stops early is drawn as far as it goes, with exit status 0: the chart is what
// was asked for. Where it stops is a note on standard error, after the chart.
int main(int argc, char* argv[]) {
  const chartRequest request = parseArguments(argc, argv);
  const chart::windowRead read = chart::readWindow(request.trace, request.window);
  contention::put(request.svg ? chart::svgChart(read.chart) : chart::textChart(read.chart));
  if (!read.stopNote.empty()) commandLine::reportAt(read.traceName, read.stopLine, read.stopNote);
  return contention::finishOutput();
}
