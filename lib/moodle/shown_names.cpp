// The names of the files a student hands in, as text that may be shown anywhere: UTF-8 where
// a name is valid UTF-8, else (a zip's name without the UTF-8 flag, as older zippers write
// them) code page 437, else each byte that is not shown as \xNN. Control characters are
// shown as \xNN too, so that a name cannot break a line of a message or a table.
#include <array>
#include <cstdint>

#include "submissions.h"
#include "utf8_character.h"

namespace moodle {
namespace {

// Code page 437's characters of the bytes 0x80 to 0xFF.
constexpr std::array<uint16_t, 128> cp437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const utf8::character next = utf8::firstCharacter(text);
    if (next.length == 0) return false;
    text.remove_prefix(next.length);
  }
  return true;
}

bool isControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

void appendEscaped(std::string& shown, unsigned char byte) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  shown += "\\x";
  shown += hex[byte >> 4];
  shown += hex[byte & 0xF];
}

void appendUtf8(std::string& shown, uint32_t code) {
  if (code < 0x80) {
    shown += static_cast<char>(code);
  } else if (code < 0x800) {
    shown += static_cast<char>(0xC0 | (code >> 6));
    shown += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    shown += static_cast<char>(0xE0 | (code >> 12));
    shown += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    shown += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Valid UTF-8 as it is, its control characters as \xNN; elsewhere bytes that start no
// character as \xNN too.
std::string shownUtf8(std::string_view raw) {
  std::string shown;
  while (!raw.empty()) {
    const utf8::character next = utf8::firstCharacter(raw);
    if (next.length == 0 || isControl(next.code)) {
      const std::size_t length = next.length == 0 ? 1 : next.length;
      for (std::size_t i = 0; i < length; ++i)
        appendEscaped(shown, static_cast<unsigned char>(raw[i]));
      raw.remove_prefix(length);
    } else {
      shown.append(raw.substr(0, next.length));
      raw.remove_prefix(next.length);
    }
  }
  return shown;
}

std::string shownCp437(std::string_view raw) {
  std::string shown;
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      appendUtf8(shown, cp437Upper[byte - 0x80]);
    } else if (isControl(byte)) {
      appendEscaped(shown, byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string shownFileName(std::string_view raw, bool cp437) {
  if (cp437 && !isValidUtf8(raw)) return shownCp437(raw);
  return shownUtf8(raw);
}

}  // namespace moodle
