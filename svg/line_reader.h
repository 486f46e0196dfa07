// Text lines from a file or standard input, read through a buffer of fixed size: however long
// the input and whatever it holds, memory stays the same, and a line longer than longestLine
// stops the run with "program: FILE:LINE: message" instead of growing a buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lines {

// The longest line taken, without its newline; far above any line of a trace or a table.
inline constexpr std::size_t longestLine = 4096;

struct lineReader {
  int descriptor;    // the open file, or 0 for standard input
  std::string name;  // as messages name the input
  std::array<char, 1 << 16> buffer;
  std::size_t start;   // the first byte not yet handed out
  std::size_t end;     // one past the last byte read
  int64_t lineNumber;  // of the line handed out last, from 1
  bool endOfInput;     // read(2) has returned 0
};

// One line as nextLine() hands it out; text stays valid until the next call.
struct line {
  std::string_view text;  // without the newline
  bool terminated;        // false for a last line that the input ends without a newline
};

// Opens path for reading ("-" is standard input, named "standard input"); a file that cannot
// be opened stops the run with "program: cannot open FILE: reason".
void openInput(lineReader& reader, const std::string& path);

// Takes the next line; false at the end of the input. A read error stops the run.
bool nextLine(lineReader& reader, line& next);

// Closes the file (standard input stays open).
void closeInput(lineReader& reader);

}  // namespace lines
