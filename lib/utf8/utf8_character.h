// The UTF-8 character that starts a text, decoded once for every writer that must know what
// it may show as it is: the SVG writer (what an XML document may hold) and the messages of the
// companion programs (what a terminal may be sent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

struct character {
  std::size_t length;  // its bytes; 0 when text starts with no well-formed character
  uint32_t code;       // its code point
};

// The character at the start of text, which is not empty. A byte that starts no character, a
// cut or overlong form, a surrogate and a code beyond U+10FFFF have length 0.
character firstCharacter(std::string_view text);

}  // namespace utf8
