// Whether a file handed in as a trace or a table is text at all. A student may hand in the
// document of a word processor, a picture of the screen, a zip archive, a file saved as UTF-16
// or one that was never written (NUL bytes). Such a file is no work to check: it is refused
// with one short sentence that says what its first bytes are, before any line of it is read
// as a line of a trace or a row of a table.
#pragma once

#include <string>
#include <string_view>

#include "line_reader.h"

namespace lines {

// What the bytes that begin a file show it to be when it is no text file, as the sentence
// "FILE is not a text file: ..." goes on: "it begins with the bytes of a PNG image". Empty
// when they may begin a text. start is as much of the file's beginning as one read gave.
std::string notTextReason(std::string_view start);

// notTextReason() of the first bytes of the file at path, when it is a regular file that can
// be read; empty for anything else, which its reader reports in its own words (a FIFO is not
// read ahead of its reader).
std::string notTextReasonOfFile(const std::string& path);

// Reads the first bytes of the input, without taking a line, and stops the run with "FILE is
// not a text file: REASON" when notTextReason() gives a reason.
void refuseNonText(lineReader& reader);

}  // namespace lines
