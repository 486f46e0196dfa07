/*
 * Builds the normalised text in the caller's array and returns a view into it, valid only until
 * room is reused or gone.
 */
#include "line_form.h"

namespace lines {
namespace {

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

std::string_view asWritten(std::string_view text, textPart part,
                           std::array<char, longestLine>& room) {
  if (part == textPart::wholeLine) {
    // The CR goes first, so that blanks before it become trailing: "a \t\r" ends as "a".
    if (text.ends_with('\r')) text.remove_suffix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  }
  std::size_t length = 0;
  bool previousBlank = false;
  for (char byte : text) {
    if (length == room.size()) break;
    if (!isBlank(byte)) {
      room[length++] = byte;
    } else if (!previousBlank) {
      // A tab becomes a blank too: "a \t b" gives "a b".
      room[length++] = ' ';
    }
    previousBlank = isBlank(byte);
  }
  return {room.data(), length};
}

std::string_view withoutByteOrderMark(std::string_view firstLine) {
  if (firstLine.starts_with(byteOrderMark)) firstLine.remove_prefix(byteOrderMark.size());
  return firstLine;
}

}  // namespace lines
