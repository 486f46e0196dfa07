// The lines of a trace read from a file descriptor through one fixed buffer, so that a trace
// of any length, a line of any length and any bytes are read in the same few kilobytes.
#pragma once

#include <array>
#include <cstddef>

#include "trace_replay.h"

namespace explain {

class descriptorLines : public traceCheck::lineSource {
 public:
  // Reads from descriptor; name is the trace's name in messages.
  descriptorLines(int descriptor, const char* name) : descriptor(descriptor), name(name) {}
  // Gives the next line. Before each read that may wait for the writer, standard output is
  // written out, so that a reader of the explanation sees every line explained so far.
  bool next(traceCheck::traceLine& line) override;

 private:
  void readMore();

  int descriptor;
  const char* name;
  // Room for a line longer than longestLine and a large read after it.
  std::array<char, std::size_t{1} << 16> buffer{};
  std::size_t start = 0;   // the first byte not given out yet
  std::size_t filled = 0;  // bytes of buffer read from the trace
  bool endOfFile = false;
};

static_assert(traceCheck::longestLine < std::size_t{1} << 15,
              "the buffer holds a line of longestLine bytes and a read after it");

}  // namespace explain
