// The command line of lumaro-mark: the sets, the class, the worksheet, the submissions, where
// the outputs go, and the limits of the boxes students' programs run in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "marking_context.h"

namespace lumaroMark {

struct markOptions {
  std::string set;  // --set: the backoff set
  std::optional<std::string> rttSet;
  std::optional<std::string> classFile;  // --class; default: the set's own class.tsv
  std::string worksheet;
  std::string out;
  std::optional<std::string> rubricFile;
  int jobs = 1;
  double maxZipMiB = 100;
  runLimits limits;
  bool checkSandbox = false;
  bool unsafeNoSandbox = false;
  std::string submissions;
};

// Parses the command line; --help, --version and a usage error end the process.
markOptions parseMarkOptions(int argc, char* argv[]);

}  // namespace lumaroMark
