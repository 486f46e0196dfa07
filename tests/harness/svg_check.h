// What the tests of the picture programs check in every SVG document: that xmllint takes it as
// well-formed XML and rsvg-convert renders it to a PNG of the document's size, and which
// elements of a class it holds with which attributes. Pictures are checked by their data
// attributes, never by their pixels.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace svgCheck {

// The attributes of one element, by name, with the entities of their values left as they are.
using elementAttributes = std::map<std::string, std::string>;

// Validates the document with xmllint --noout and renders it with rsvg-convert; the PNG must
// have the width and height of the svg element. Fails the test, naming what, otherwise.
void expectValidPicture(const std::string& document, const std::string& what);

// Every element whose class attribute is exactly className, in document order.
std::vector<elementAttributes> elementsOfClass(const std::string& document,
                                               const std::string& className);

}  // namespace svgCheck
