// A writer of SVG documents whose bytes depend on nothing but what is drawn: numbers are
// integers or fixed tenths formatted without the locale, attributes come out in the order
// given, and no time stamp or random identifier is ever written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace svg {

// One attribute of an element: its name and its value, not yet escaped. An attribute whose
// value is empty is left out, so that an optional one can stand in the list.
struct attribute {
  std::string_view name;
  std::string value;
};

using attributes = std::initializer_list<attribute>;

// Text with &, <, >, " and ' replaced by their entities, fit for content and attribute values.
// What no XML document may hold (control characters, bytes that are not UTF-8, such as a file
// name may have) becomes U+FFFD, so that the picture stays a valid document.
std::string escaped(std::string_view text);

// The decimal text of an integer.
std::string number(int64_t value);

// A length given in tenths of a unit, as "12.3", or "12" when the tenths are 0.
std::string tenths(int64_t value);

// An SVG document being built, element by element, into one string.
struct document {
  std::string text;
};

// Starts the document: the XML declaration and the opening svg element of the given size,
// with a white background.
void startDocument(document& out, int64_t width, int64_t height, std::string_view label);

// Closes the svg element.
void endDocument(document& out);

// <name attributes...>, to be closed by close().
void open(document& out, std::string_view name, attributes list);

// </name>
void close(document& out, std::string_view name);

// <name attributes.../>
void empty(document& out, std::string_view name, attributes list);

// <name attributes...>text</name>, the text escaped.
void textElement(document& out, std::string_view name, attributes list, std::string_view text);

// <title>text</title>: what a browser shows when the pointer rests on the enclosing element.
void title(document& out, std::string_view text);

// The colour of the pictures' text, axes and outlines.
inline constexpr std::string_view ink = "#222222";

// The picture's heading, in bold at the top left, its baseline at the given height.
void heading(document& out, int64_t baseline, std::string_view text);

}  // namespace svg
