#include "svg_writer.h"

#include "utf8_character.h"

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

// The length of the UTF-8 character that starts text, or 0 when it starts with none that an
// XML document may hold: a control character other than tab, newline and carriage return, a
// byte that starts no well-formed character, U+FFFE or U+FFFF.
std::size_t characterLength(std::string_view text) {
  const utf8::character first = utf8::firstCharacter(text);
  if (first.code < 0x20U && first.code != '\t' && first.code != '\n' && first.code != '\r') {
    return 0;
  }
  return first.code == 0xFFFEU || first.code == 0xFFFFU ? 0 : first.length;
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
