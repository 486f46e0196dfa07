/*
 * Appends a page piece by piece to the string in document. Text and attribute values are escaped
 * on the way; element names, styles, scripts and SVG pictures go in as given. Nothing records
 * which elements are open, so the caller must close them in the right order. The policy in the
 * head holds the script's hash although the script is written last, which is why startPage and
 * endPage both need it and both pass it through inlineText.
 */
#include "html_writer.h"

#include "content_policy.h"

namespace html {
namespace {

// What stands between <style> or <script> and its end tag, and so what its hash is of.
std::string inlineText(std::string_view content) { return "\n" + std::string(content); }

// An attribute with an empty value vanishes, name included, so callers can switch one off by
// passing "".
void appendAttributes(document& out, attributes list) {
  for (const attribute& each : list) {
    if (each.value.empty()) continue;
    out.text.append(" ").append(each.name).append("=\"").append(escaped(each.value)).append("\"");
  }
}

void startTag(document& out, std::string_view name, attributes list) {
  out.text.append("<").append(name);
  appendAttributes(out, list);
  out.text += ">";
}

}  // namespace

namespace {

// The head with the given policy, the title and the inline style, then <body>.
void startPageUnder(document& out, const std::string& policy, std::string_view title,
                    std::string_view style, attributes body) {
  out.text += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The policy stands ahead of the style because a policy in a meta element governs only what
  // follows it.
  empty(out, "meta", {{"http-equiv", "Content-Security-Policy"}, {"content", policy}});
  out.text += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  textElement(out, "title", {}, title);
  out.text.append("<style>").append(inlineText(style)).append("</style>\n</head>\n");
  startTag(out, "body", body);
  out.text += "\n";
}

}  // namespace

void startPage(document& out, std::string_view title, std::string_view style,
               std::string_view script, attributes body) {
  // The hashes include the newline that inlineText puts in front: for the style "a{}" the text
  // hashed is "\na{}".
  startPageUnder(out, contentPolicy(inlineText(script), inlineText(style)), title, style, body);
}

void startFramingPage(document& out, std::string_view title, std::string_view style,
                      const std::vector<std::string>& framedPages, attributes body) {
  std::vector<std::string> scripts;
  std::vector<std::string> styles{inlineText(style)};
  for (const std::string& page : framedPages) {
    // These texts were read from between the tags and already begin with their newline; passing
    // them through inlineText again would change their hashes.
    for (std::string& script : inlineBlocks(page, "script")) scripts.push_back(std::move(script));
    for (std::string& sheet : inlineBlocks(page, "style")) styles.push_back(std::move(sheet));
  }
  startPageUnder(out, contentPolicy(scripts, styles), title, style, body);
}

void endPage(document& out, std::string_view script) {
  // The script comes at the end of the body, so the elements before it exist when it runs.
  out.text.append("<script>").append(inlineText(script)).append("</script>\n</body>\n</html>\n");
}

void open(document& out, std::string_view name, attributes list) {
  startTag(out, name, list);
  out.text += "\n";
}

void close(document& out, std::string_view name) {
  out.text.append("</").append(name).append(">\n");
}

// Writes the same bytes as open, but for elements that have no end tag: no close may follow.
void empty(document& out, std::string_view name, attributes list) {
  startTag(out, name, list);
  out.text += "\n";
}

void textElement(document& out, std::string_view name, attributes list, std::string_view text) {
  startTag(out, name, list);
  out.text.append(escaped(text)).append("</").append(name).append(">\n");
}

void inlineElement(document& out, std::string_view name, attributes list, std::string_view text) {
  startTag(out, name, list);
  out.text.append(escaped(text)).append("</").append(name).append(">");
}

void text(document& out, std::string_view content) { out.text += escaped(content); }

void inlineSvg(document& out, std::string_view picture) {
  constexpr std::string_view declarationStart = "<?xml";
  if (picture.starts_with(declarationStart)) {
    const std::size_t end = picture.find('\n');
    // The declaration is taken to fill the first line: everything up to the first newline goes,
    // and a picture without a newline is dropped whole.
    picture.remove_prefix(end == std::string_view::npos ? picture.size() : end + 1);
  }
  out.text += picture;
}

}  // namespace html
