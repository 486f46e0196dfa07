/*
 * Strips, escapes and parses single lines of text, for comparing them and for showing them in
 * messages. The two stripping functions fill a buffer that the caller lends and return a view into
 * it, so a result lasts only until that buffer is filled again. They can be chained, blanks first
 * and then zeros, if each gets its own buffer.
 */
#include "line_text.h"

#include <charconv>
#include <cstdio>

namespace traceCheck {
namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Enough of a line to see what is wrong with it.
constexpr std::size_t shownBytes = 200;

}  // namespace

std::string_view withoutBlanks(std::string_view text, std::array<char, longestLine>& room) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  std::size_t length = 0;
  for (char byte : text) {
    // Text beyond the buffer's size is dropped without a sign, so two longer lines that differ
    // only past that point compare equal.
    if (length == room.size()) break;
    if (!isBlank(byte)) room[length++] = byte;
  }
  return {room.data(), length};
}

std::string_view withoutLeadingZeros(std::string_view text, std::array<char, longestLine>& room) {
  std::size_t length = 0;
  bool numberStart = true;  // no digit of the current number is kept yet
  for (std::size_t i = 0; i < text.size() && length < room.size(); ++i) {
    const char byte = text[i];
    const bool digitFollows = i + 1 < text.size() && isDigit(text[i + 1]);
    // A zero is dropped only while no digit of its number is kept and another digit follows: "007"
    // gives "7", "00" gives "0", and "100" stays whole.
    if (byte == '0' && numberStart && digitFollows) continue;
    numberStart = !isDigit(byte);
    room[length++] = byte;
  }
  return {room.data(), length};
}

std::string quoted(std::string_view text) {
  std::string shown = "\"";
  const std::size_t shownLength = text.size() < shownBytes ? text.size() : shownBytes;
  for (std::size_t i = 0; i < shownLength; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '\t': shown += "\\t"; break;
      case '\r': shown += "\\r"; break;
      case '"': shown += "\\\""; break;
      case '\\': shown += "\\\\"; break;
      default:
        if (byte >= ' ' && byte < 0x7f) {
          shown += static_cast<char>(byte);
        } else {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
          shown += escaped;
        }
    }
  }
  if (text.size() > shownLength) shown += "...";
  return shown + "\"";
}

std::optional<int64_t> canonicalNumber(std::string_view text) {
  // "0" passes, while "06" and "-1" fail here; from_chars alone would accept both.
  if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] < '0' || text[0] > '9')
    return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits beyond 64 bits set the error, and "12a" stops the parse before the end; both give no
  // number.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace traceCheck
