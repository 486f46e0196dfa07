#include "utf8_character.h"

#include <array>

namespace utf8 {
namespace {

bool continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The smallest code of a character of 2, 3 and 4 bytes: a smaller one is an overlong form.
constexpr std::array<uint32_t, 5> shortest = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

character firstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80U) return {1, lead};
  const std::size_t length = lead >= 0xF0U ? 4 : lead >= 0xE0U ? 3 : lead >= 0xC2U ? 2 : 0;
  if (length == 0 || lead > 0xF4U || text.size() < length) return {0, 0};
  uint32_t code = lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!continuation(byte)) return {0, 0};
    code = (code << 6U) | (byte & 0x3FU);
  }
  if (code < shortest[length] || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) {
    return {0, 0};
  }
  return {length, code};
}

}  // namespace utf8
