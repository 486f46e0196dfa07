#include "svg_writer.h"

namespace svg {
namespace {

void appendAttributes(document& out, attributes list) {
  for (const attribute& each : list) {
    if (each.value.empty()) continue;
    out.text.append(" ").append(each.name).append("=\"").append(escaped(each.value)).append("\"");
  }
}

// What stands for a byte that XML cannot hold: U+FFFD, the replacement character.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The length of the UTF-8 character that starts text, or 0 when it starts with none that an
// XML document may hold: a control character other than tab, newline and carriage return, a
// byte that starts no character, an overlong form, a surrogate, U+FFFE, U+FFFF, or a
// character beyond U+10FFFF.
std::size_t characterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80U) return lead >= 0x20U || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  const std::size_t length = lead >= 0xF0U ? 4 : lead >= 0xE0U ? 3 : lead >= 0xC2U ? 2 : 0;
  if (length == 0 || lead > 0xF4U || text.size() < length) return 0;
  uint32_t code = lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!continuation(byte)) return 0;
    code = (code << 6U) | (byte & 0x3FU);
  }
  constexpr uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFFU) return 0;
  if ((code >= 0xD800U && code <= 0xDFFFU) || code == 0xFFFEU || code == 0xFFFFU) return 0;
  return length;
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = characterLength(text);
    switch (length == 0 ? '\0' : text[0]) {
      case '\0': result += replacement; break;
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '"': result += "&quot;"; break;
      case '\'': result += "&apos;"; break;
      default: result += text.substr(0, length);
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return result;
}

// std::to_string of an integer does not depend on the locale.
std::string number(int64_t value) { return std::to_string(value); }

std::string tenths(int64_t value) {
  // Split the magnitude as unsigned, so that no negation can overflow.
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string result = negative ? "-" : "";
  result += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) result += "." + std::to_string(magnitude % 10);
  return result;
}

void startDocument(document& out, int64_t width, int64_t height, std::string_view label) {
  out.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  open(out, "svg",
       {{"xmlns", "http://www.w3.org/2000/svg"},
        {"width", number(width)},
        {"height", number(height)},
        {"viewBox", "0 0 " + number(width) + " " + number(height)},
        {"font-family", "DejaVu Sans, Verdana, sans-serif"},
        {"role", "img"},
        {"aria-label", std::string(label)}});
  title(out, label);
  empty(out, "rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
}

void endDocument(document& out) { close(out, "svg"); }

void open(document& out, std::string_view name, attributes list) {
  out.text.append("<").append(name);
  appendAttributes(out, list);
  out.text += ">\n";
}

void close(document& out, std::string_view name) {
  out.text.append("</").append(name).append(">\n");
}

void empty(document& out, std::string_view name, attributes list) {
  out.text.append("<").append(name);
  appendAttributes(out, list);
  out.text += "/>\n";
}

void textElement(document& out, std::string_view name, attributes list, std::string_view text) {
  out.text.append("<").append(name);
  appendAttributes(out, list);
  out.text.append(">").append(escaped(text)).append("</").append(name).append(">\n");
}

void title(document& out, std::string_view text) { textElement(out, "title", {}, text); }

void heading(document& out, int64_t baseline, std::string_view text) {
  textElement(out, "text",
              {{"class", "heading"},
               {"x", "20"},
               {"y", number(baseline)},
               {"font-size", "22"},
               {"font-weight", "bold"},
               {"fill", std::string(ink)}},
              text);
}

}  // namespace svg
