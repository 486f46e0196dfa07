// The lines of a trace as the replay takes them, from the shared line reader: a trace of any
// length, a line of any length and any bytes are read in the same few kilobytes, and what has
// been explained so far is written out before each read that may wait for the writer.
#pragma once

#include "line_reader.h"
#include "trace_replay.h"

namespace explain {

class readerLines : public traceCheck::lineSource {
 public:
  explicit readerLines(lines::lineReader& input) : input(input) {}
  bool next(traceCheck::traceLine& line) override;

 private:
  lines::lineReader& input;
};

}  // namespace explain
