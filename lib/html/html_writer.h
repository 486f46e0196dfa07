// A writer of HTML pages whose bytes depend on nothing but what is written, in the style of the
// SVG writer: attributes come out in the order given, an empty value leaves its attribute out,
// and text and values are escaped by the SVG writer's rules (one place for them), which an
// HTML page takes as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "svg_writer.h"

namespace html {

using svg::attribute;
using svg::attributes;
using svg::escaped;

// A page being built, element by element, into one string.
struct document {
  std::string text;
};

// The doctype, <html lang="en"> and the head with its Content-Security-Policy, which allows
// the page's own style and script by their hashes and nothing else, its title and inline
// style, then <body> with the given attributes. endPage must be given the same script.
void startPage(document& out, std::string_view title, std::string_view style,
               std::string_view script, attributes body);

// As startPage, for a page without a script of its own whose inline frames hold the given
// pages of ours: its policy allows their scripts and styles too.
void startFramingPage(document& out, std::string_view title, std::string_view style,
                      const std::vector<std::string>& framedPages, attributes body);

// The inline script, then closes the body and the page.
void endPage(document& out, std::string_view script);

// <name attributes...>, to be closed by close().
void open(document& out, std::string_view name, attributes list);

// </name>
void close(document& out, std::string_view name);

// <name attributes...>: an element without content or end tag, such as <input>.
void empty(document& out, std::string_view name, attributes list);

// <name attributes...>text</name>, the text escaped.
void textElement(document& out, std::string_view name, attributes list, std::string_view text);

// <name attributes...>text</name> within a line of text: the same without the newline after it,
// which text set as preformatted would show.
void inlineElement(document& out, std::string_view name, attributes list, std::string_view text);

// Text, escaped, inside the element that is open.
void text(document& out, std::string_view content);

// An SVG document as the page's own element: without its XML declaration, which HTML has no
// place for.
void inlineSvg(document& out, std::string_view picture);

}  // namespace html
