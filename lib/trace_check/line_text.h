// Lines as a person writes them, and lines shown in messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_form.h"
#include "trace_replay.h"

namespace traceCheck {

// A line as a person writes it, by the companions' one lenient rule.
using lines::asWritten;
using lines::textPart;

// The text with every blank and tab taken out, and a CR at its end: two lines that are the
// same once so stripped differ only in where their blanks stand.
std::string_view withoutBlanks(std::string_view text, std::array<char, longestLine>& room);

// The text with the leading zeros of each number taken out: "slot 06" becomes "slot 6".
std::string_view withoutLeadingZeros(std::string_view text, std::array<char, longestLine>& room);

// The text in double quotes, with tab, CR, quote, backslash and every byte that is not
// printable ASCII escaped (\t, \r, \", \\, \xNN), so that a message cannot carry control
// characters to a terminal; cut after a few hundred bytes.
std::string quoted(std::string_view text);

// A slot or a count as the programs print it: decimal digits without a leading zero, within
// 64 bits.
std::optional<int64_t> canonicalNumber(std::string_view text);

}  // namespace traceCheck
