// A line as a person writes it: the one lenient rule by which the companion programs read the
// lines of a trace. Each run of blanks and tabs counts as one blank, and blanks and a CR at
// the end of a whole line are not there, so that a trace typed by hand, saved by an editor that
// trims trailing blanks or turns tabs into blanks, or saved with CRLF line ends reads the same
// as the program's own. A UTF-8 byte-order mark before the first line, which some editors write
// at the start of a file, is not there either.
#pragma once

#include <array>
#include <string_view>

#include "line_reader.h"

namespace lines {

// Whether the text is a whole line, whose end is trimmed, or a part of one, kept as it is.
enum class textPart { wholeLine, fragment };

// The text by the rule above, built in room; cut at room's size.
std::string_view asWritten(std::string_view text, textPart part,
                           std::array<char, longestLine>& room);

// The bytes EF BB BF, U+FEFF in UTF-8: written at the start of a file, they mark it as UTF-8.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The first line of a file without the byte-order mark before it, when it has one.
std::string_view withoutByteOrderMark(std::string_view firstLine);

}  // namespace lines
