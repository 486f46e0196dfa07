/*
 * Passes input lines on to the replay; at the end, line stays untouched.
 */
#include "trace_reader.h"

namespace explain {

bool readerLines::next(traceCheck::traceLine& line) {
  lines::line taken{};
  if (!lines::takeLine(input, taken)) return false;
  line = {taken.text, taken.terminated, taken.tooLong};
  return true;
}

}  // namespace explain
