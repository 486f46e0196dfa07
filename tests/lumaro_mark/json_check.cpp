#include "json_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace jsonCheck {
namespace {

// Holds a reference to the document, which must outlive it. at never passes text.size(), so the
// methods can compare or cut from it without a check of their own.
struct reader {
  const std::string& text;
  std::size_t at = 0;
  std::string error;

  // Keeps the first message only, which is the one nearest the cause, and returns false so that
  // callers can fail and return in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(at);
    return false;
  }
  void skipBlanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r')) {
      ++at;
    }
  }
  bool take(char c) {
    skipBlanks();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  bool word(const std::string& w) {
    if (text.compare(at, w.size(), w) != 0) return fail("expected " + w);
    at += w.size();
    return true;
  }

  // One UTF-8 character of a string, well-formed, appended to out.
  bool character(std::string& out) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The high bits of the first byte give the length: 110 is two bytes, 1110 three, 11110 four. A
    // continuation byte (10) matches none and gets 0, which is refused below.
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    if (lead < 0x20) return fail("a control character in a string");
    if (length == 0 || at + length > text.size()) return fail("a byte that is not UTF-8");
    // Strips the length bits from the lead: for two bytes 0x7F >> 2 is 0x1F, so C3 AB (ë) starts
    // as 3 and ends as 0xEB.
    uint32_t code = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0U) != 0x80U) return fail("a byte that is not UTF-8");
      code = (code << 6U) | (next & 0x3FU);
    }
    // The smallest code that needs each length, indexed by length. C0 AF decodes to 0x2F, below
    // 0x80, so this overlong "/" is refused, as are surrogates and codes past 0x10FFFF.
    static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
      return fail("a form that is not UTF-8");
    }
    out += text.substr(at, length);
    at += length;
    return true;
  }

  // Appends to out without clearing it, so callers pass an empty string.
  bool string(std::string& out) {
    if (!take('"')) return fail("expected a string");
    while (at < text.size() && text[at] != '"') {
      if (text[at] != '\\') {
        if (!character(out)) return false;
        continue;
      }
      if (++at >= text.size()) return fail("a cut escape");
      const char e = text[at++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at + 4 > text.size()) return fail("a cut \\u");
          const unsigned long code = std::strtoul(text.substr(at, 4).c_str(), nullptr, 16);
          at += 4;
          if (code >= 0x80) return fail("a \\u escape these files need not");
          out += static_cast<char>(code);
          break;
        }
        default: return fail("an unknown escape");
      }
    }
    if (at >= text.size()) return fail("a string without its end");
    ++at;
    return true;
  }

  bool number(value& out) {
    const std::size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
    // Refuses "-" without a digit and a leading zero as in "01", while "0" and "0.5" pass.
    if (at == digits || (text[digits] == '0' && at - digits > 1)) return fail("a bad number");
    if (at < text.size() && text[at] == '.') {
      const std::size_t decimals = ++at;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
      if (at == decimals) return fail("a point without decimals");
    }
    out.type = value::kind::number;
    // The spelling is kept beside the double, so a test can tell 4.00 from 4.
    out.numberText = text.substr(start, at - start);
    out.number = std::strtod(out.numberText.c_str(), nullptr);
    return true;
  }

  // The opening bracket is only looked at here; object and array step over it themselves.
  bool parseValue(value& out) {
    skipBlanks();
    if (at >= text.size()) return fail("expected a value");
    const char c = text[at];
    if (c == '{') return object(out);
    if (c == '[') return array(out);
    if (c == '"') {
      out.type = value::kind::string;
      return string(out.text);
    }
    if (c == 't' || c == 'f') {
      out.type = value::kind::boolean;
      out.boolean = c == 't';
      return word(c == 't' ? "true" : "false");
    }
    // null sets nothing, so out keeps the state of a newly made value.
    if (c == 'n') return word("null");
    // Whatever is left must be a number, so a stray letter is reported as "a bad number".
    return number(out);
  }

  bool array(value& out) {
    out.type = value::kind::array;
    ++at;
    if (take(']')) return true;
    // A comma must be followed by another value: in "[1,]" the "]" reaches number and fails.
    do {
      out.items.emplace_back();
      if (!parseValue(out.items.back())) return false;
    } while (take(','));
    return take(']') || fail("expected , or ]");
  }

  bool object(value& out) {
    out.type = value::kind::object;
    ++at;
    if (take('}')) return true;
    do {
      std::string name;
      skipBlanks();
      if (!string(name)) return false;
      if (!take(':')) return fail("expected :");
      // Names and values are parallel vectors in document order. A repeated name is stored twice,
      // and a lookup finds the first.
      out.memberNames.push_back(name);
      out.memberValues.emplace_back();
      if (!parseValue(out.memberValues.back())) return false;
    } while (take(','));
    return take('}') || fail("expected , or }");
  }
};

}  // namespace

const value& value::operator[](const std::string& name) const {
  for (std::size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == name) return memberValues[i];
  }
  // A missing name fails the test without stopping it. The shared empty value returned here has no
  // members, so a chained lookup fails in the same way instead of crashing.
  ADD_FAILURE() << "no member " << name;
  static const value none;
  return none;
}

std::optional<value> parse(const std::string& document, std::string& error) {
  reader in{document, 0, ""};
  value result;
  if (in.parseValue(result)) {
    in.skipBlanks();
    // Only blanks may follow the value, so "1 2" is an error. On success the caller's error is
    // left as it was.
    if (in.at == document.size()) return result;
    in.fail("something after the value");
  }
  error = in.error;
  return std::nullopt;
}

}  // namespace jsonCheck
