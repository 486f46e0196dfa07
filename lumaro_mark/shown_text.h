// How anything that came from a student (a name, a file name, a line of a program's output, a
// compiler's message) is turned into text that every output can show: well-formed UTF-8, no
// control characters but tab and newline. One rule for all the outputs, so that a byte looks
// the same in the feedback page, the summary, the results files and junit.xml.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumaroMark {

// The text with each byte that starts no well-formed UTF-8 character, and each control
// character other than tab and newline (a carriage return, an escape, a NUL, DEL), written
// as the four characters \xNN (upper-case hexadecimal). A backslash stays as it is.
std::string shownText(std::string_view raw);

// The shown text on one line: tabs, newlines and runs of them become one space, and the ends
// are trimmed, for a cell of a table or a sentence of a comment.
std::string shownLine(std::string_view raw);

// The shown line cut to at most limit bytes at a character's boundary, with "..." after it
// when anything was cut.
std::string shortLine(std::string_view raw, std::size_t limit);

}  // namespace lumaroMark
