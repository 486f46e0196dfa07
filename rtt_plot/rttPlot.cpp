// rtt-plot: draws the time-out tables of rtt-table, as a text plot for the terminal or as an
// SVG picture with one panel per table. It draws what the tables print and recomputes nothing.
#include <string>
#include <vector>

#include "command_line.h"
#include "failure.h"
#include "output.h"
#include "rtt_tables.h"
#include "svg_plot.h"
#include "text_plot.h"

namespace contention {
const char* const programName = "rtt-plot";
}

namespace {

constexpr commandLine::programDescription description{
    "rtt-plot [--svg] [FILE...]",
    "Draw the time-out tables that rtt-table writes: the time-out of every iteration as a\n"
    "text plot, or the time-out, EstimatedRTT and Deviation as an SVG picture with one\n"
    "panel per table. Without FILE, reads P3A.txt, P3B.txt and P3C.txt of the current\n"
    "directory.\n"
    "\n"
    "      --svg        write an SVG picture instead of the text plot\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n"};

// 0x200 is 512, above every character code, so this value cannot be mistaken for a short option's
// letter or for the '?' that getopt returns on an error.
constexpr int svgOption = 0x200;

// The null flag pointer makes getopt_long return svgOption itself instead of storing it, and the
// all-zero entry must stay last because it ends the table.
constexpr option longOptions[] = {{"svg", no_argument, nullptr, svgOption},
                                  commandLine::helpEntry,
                                  commandLine::versionEntry,
                                  {nullptr, 0, nullptr, 0}};

const std::vector<std::string> defaultFiles = {"P3A.txt", "P3B.txt", "P3C.txt"};

struct plotRequest {
  bool svg;
  std::vector<std::string> files;
};

plotRequest parseArguments(int argc, char* argv[]) {
  plotRequest request{false, {}};
  while (true) {
    const int result = commandLine::nextOption(argc, argv, "", longOptions);
    if (result == -1) break;
    if (result == svgOption) {
      request.svg = true;
    } else {
      commandLine::takeStandardOption(result, argc, argv, description);
    }
  }
  // optind is the first operand only once the loop has seen -1, so operands are collected after
  // all options.
  for (int i = optind; i < argc; ++i) request.files.emplace_back(argv[i]);
  if (request.files.empty()) request.files = defaultFiles;
  // Checked after the defaults are filled in, so they count too, and before any file is opened.
  // The text plot has no such limit here.
  if (request.svg && request.files.size() > plot::mostSvgTables) {
    commandLine::exitWithUsageError(description,
                                    "--svg draws at most " + std::to_string(plot::mostSvgTables) +
                                        " tables, not " + std::to_string(request.files.size()));
  }
  return request;
}

}  // namespace

int main(int argc, char* argv[]) {
  const plotRequest request = parseArguments(argc, argv);
  std::vector<plot::rttTable> tables;
  // Tables keep the order of the operands, and a file named twice is read twice and gives two
  // tables. All are read before the first put().
  for (const std::string& file : request.files) tables.push_back(plot::readTable(file));
  contention::put(request.svg ? plot::svgPlot(tables) : plot::textPlot(tables));
  // The result of finishOutput() becomes the exit status, so it must come after the last put().
  return contention::finishOutput();
}
