// lumaro-web: the programs of the project in one executable, for the WebAssembly build. The
// first argument names the program, the rest are its own: `lumaro-web pt1b-solver` runs
// pt1b-solver as the command `pt1b-solver` would, with its standard input, output, error and
// exit status. Each program's main is compiled under a name of its own (see CMakeLists.txt);
// its messages carry the name chosen here. One module instance runs one program, so the
// programs' own state starts fresh for every run.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "failure.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <sys/stat.h>

// emscripten starts every module with a umask of 0777 of its own, which would leave the files
// and folders the programs make without any permission. A native program inherits its
// parent's umask: node's, or in a browser the usual 022.
// The body is JavaScript, which clang-format and clang-tidy would read as C++.
// clang-format off
// NOLINTNEXTLINE
EM_JS(int, parentUmask, (), {
  return typeof process !== "undefined" && process.umask ? process.umask() : 18; /* 022 */
});
// clang-format on
#endif

int pt1bSolverMain(int argc, char* argv[]);
int pt1abSolverMain(int argc, char* argv[]);
int pt1cSolverMain(int argc, char* argv[]);
int backoffTrace5Main(int argc, char* argv[]);
int backoffTrace6Main(int argc, char* argv[]);
int rttTableMain(int argc, char* argv[]);
int backoffExplainMain(int argc, char* argv[]);
int rttExplainMain(int argc, char* argv[]);
int backoffChartMain(int argc, char* argv[]);
int rttPlotMain(int argc, char* argv[]);
int backoffExercisesMain(int argc, char* argv[]);
int rttExercisesMain(int argc, char* argv[]);

namespace {

// The name of the program chosen, which every message of the libraries begins with.
std::array<char, 32> chosenName{};

struct program {
  std::string_view name;
  int (*run)(int argc, char* argv[]);
};

constexpr std::array programs{
    program{"pt1b-solver", pt1bSolverMain},
    program{"pt1ab-solver", pt1abSolverMain},
    program{"pt1c-solver", pt1cSolverMain},
    program{"backoff-trace5", backoffTrace5Main},
    program{"backoff-trace6", backoffTrace6Main},
    program{"rtt-table", rttTableMain},
    program{"backoff-explain", backoffExplainMain},
    program{"rtt-explain", rttExplainMain},
    program{"backoff-chart", backoffChartMain},
    program{"rtt-plot", rttPlotMain},
    program{"backoff-exercises", backoffExercisesMain},
    program{"rtt-exercises", rttExercisesMain},
};

constexpr int usageStatus = 2;

int usageError(const std::string& message) {
  std::string text = "lumaro-web: " + message +
                     "\nusage: lumaro-web PROGRAM [ARGUMENT]...\n"
                     "PROGRAM is one of:";
  for (const program& each : programs) text += " " + std::string(each.name);
  std::fputs((text + "\n").c_str(), stderr);
  return usageStatus;
}

}  // namespace

namespace contention {
const char* const programName = chosenName.data();
}

int main(int argc, char* argv[]) {
#if defined(__EMSCRIPTEN__)
  ::umask(static_cast<mode_t>(parentUmask()));
#endif
  if (argc < 2) return usageError("no program named");
  const std::string_view name = argv[1];
  const auto* chosen = std::find_if(programs.begin(), programs.end(),
                                    [name](const program& each) { return each.name == name; });
  if (chosen == programs.end()) return usageError("unknown program '" + std::string(name) + "'");
  std::copy(name.begin(), name.end(), chosenName.begin());
  // The program sees its own name as argv[0], as when it is run by that name.
  return chosen->run(argc - 1, argv + 1);
}
