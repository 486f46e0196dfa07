// Text lines from a file or standard input, read through a buffer of fixed size: however long
// the input and whatever it holds, memory stays the same, and a line longer than longestLine
// is handed out cut and marked, or stops the run with "program: FILE:LINE: message", instead
// of growing a buffer.
//
// Before each read, what the program has put on standard output so far is written out: a
// reader of its output sees every line that the input so far has given, even while the input
// waits for its writer. A descriptor in non-blocking mode is waited for, not reported.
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
  std::string name;  // the file's name, "standard input" for -; commandLine::quotedName() shows it
  std::array<char, 1 << 16> buffer;
  std::size_t start;   // the first byte not yet handed out
  std::size_t end;     // one past the last byte read
  int64_t lineNumber;  // of the line handed out last, from 1
  bool endOfInput;     // read(2) has returned 0
  // The lines end with a CR alone, as old Mac editors end them: the input's first read held a
  // CR before its last byte (or its end) and no newline. Each CR then ends a line, and stays
  // at its end as the CR of a CRLF line end does.
  bool carriageReturnLineEnds;
};

// One line as nextLine() hands it out; text stays valid until the next call.
struct line {
  std::string_view text;  // without the newline (with the CR that ends it, when CRs end the
                          // lines); the first longestLine bytes of a longer one
  bool terminated;        // false for a last line that the input ends without a newline
  bool tooLong;           // the line is longer than longestLine; the rest of it is not read
};

// Opens path for reading ("-" is standard input, named "standard input"); a file that cannot
// be opened stops the run with "program: cannot open FILE: reason", and so does "-" when
// standard input was closed when the program started.
void openInput(lineReader& reader, const std::string& path);

// Takes the next line; false at the end of the input. A read error stops the run, and so does
// a line longer than longestLine.
bool nextLine(lineReader& reader, line& next);

// Takes the next line as nextLine() does, but hands out a line longer than longestLine cut
// and marked tooLong, for the caller to judge; the input must not be read further after it.
bool takeLine(lineReader& reader, line& next);

// The bytes of the input not taken yet, reading once when none are held and the input has not
// ended: before the first line is taken, as much of the input's start as one read gives.
std::string_view peekStart(lineReader& reader);

// The note for an input whose lines end with a CR alone, as the checkers give it after their
// check: "its lines end with a CR alone ..."; empty for any other input.
std::string_view lineEndNote(const lineReader& reader);

// Closes the file (standard input stays open).
void closeInput(lineReader& reader);

}  // namespace lines
