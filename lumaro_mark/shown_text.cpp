#include "shown_text.h"

#include "utf8_character.h"

namespace lumaroMark {
namespace {

constexpr std::string_view hexadecimalDigits = "0123456789ABCDEF";

void appendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += hexadecimalDigits[byte >> 4U];
  out += hexadecimalDigits[byte & 0xFU];
}

// A control character other than tab and newline, C0, DEL or C1.
bool isHiddenControl(uint32_t code) {
  if (code == '\t' || code == '\n') return false;
  return code < 0x20U || (code >= 0x7FU && code < 0xA0U);
}

}  // namespace

std::string shownText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  while (!raw.empty()) {
    const utf8::character first = utf8::firstCharacter(raw);
    if (first.length == 0 || (isHiddenControl(first.code) && first.length == 1)) {
      appendByteEscape(out, static_cast<unsigned char>(raw.front()));
      raw.remove_prefix(1);
      continue;
    }
    if (isHiddenControl(first.code)) {
      // A C1 control is two bytes in UTF-8: each is shown.
      for (std::size_t i = 0; i < first.length; ++i) {
        appendByteEscape(out, static_cast<unsigned char>(raw[i]));
      }
    } else {
      out += raw.substr(0, first.length);
    }
    raw.remove_prefix(first.length);
  }
  return out;
}

std::string shownLine(std::string_view raw) {
  const std::string shown = shownText(raw);
  std::string out;
  out.reserve(shown.size());
  bool blank = false;
  for (const char c : shown) {
    if (c == '\t' || c == '\n' || c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string shortLine(std::string_view raw, std::size_t limit) {
  std::string line = shownLine(raw);
  if (line.size() <= limit) return line;
  std::size_t end = limit;
  // Back to the start of a character: a continuation byte is 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0U) == 0x80U) --end;
  line.resize(end);
  return line + "...";
}

}  // namespace lumaroMark
