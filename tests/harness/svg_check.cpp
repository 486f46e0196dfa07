#include "svg_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>

#include "run_program.h"

namespace svgCheck {
namespace {

// find_program's result in the build; "...-NOTFOUND" when the tool is missing.
const std::string xmllint = XMLLINT;
const std::string rsvgConvert = RSVG_CONVERT;

bool found(const std::string& tool) { return tool.find("NOTFOUND") == std::string::npos; }

// A PNG's width and height: big-endian, at bytes 16 and 20, in its first chunk (IHDR).
uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string svgAttribute(const std::string& document, const std::string& name) {
  const std::regex svgElement("<svg[^>]* " + name + "=\"([0-9]+)\"");
  std::smatch match;
  if (!std::regex_search(document, match, svgElement)) return "";
  return match[1];
}

}  // namespace

void expectValidPicture(const std::string& document, const std::string& what) {
  ASSERT_TRUE(found(xmllint)) << "xmllint is not installed (Debian package libxml2-utils)";
  ASSERT_TRUE(found(rsvgConvert)) << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  harness::scratchDirectory directory;
  directory.write("picture.svg", document);
  const harness::runResult lint = harness::runIn(directory, xmllint, {"--noout", "picture.svg"});
  EXPECT_EQ(lint.exitStatus, 0) << what << ": xmllint: " << lint.err;
  EXPECT_EQ(lint.err, "") << what;
  const harness::runResult render =
      harness::runIn(directory, rsvgConvert, {"-o", "picture.png", "picture.svg"});
  ASSERT_EQ(render.exitStatus, 0) << what << ": rsvg-convert: " << render.err;
  const std::string png = directory.read("picture.png");
  ASSERT_GE(png.size(), 24U) << what;
  EXPECT_EQ(png.substr(1, 3), "PNG") << what;
  EXPECT_EQ(std::to_string(bigEndianAt(png, 16)), svgAttribute(document, "width")) << what;
  EXPECT_EQ(std::to_string(bigEndianAt(png, 20)), svgAttribute(document, "height")) << what;
}

std::vector<elementAttributes> elementsOfClass(const std::string& document,
                                               const std::string& className) {
  static const std::regex element("<[A-Za-z]+((?: [A-Za-z0-9-]+=\"[^\"]*\")*) ?/?>");
  static const std::regex attribute(" ([A-Za-z0-9-]+)=\"([^\"]*)\"");
  // Only the tags that hold the class go through the patterns: a picture of many slots has
  // thousands of tags, and the patterns over all of them take most of a test's time.
  const std::string classText = " class=\"" + className + "\"";
  std::vector<elementAttributes> result;
  for (std::size_t start = document.find('<'); start != std::string::npos;
       start = document.find('<', start + 1)) {
    const std::size_t end = document.find('>', start);
    if (end == std::string::npos) break;
    const std::string tag = document.substr(start, end + 1 - start);
    std::smatch each;
    if (tag.find(classText) == std::string::npos || !std::regex_match(tag, each, element)) {
      continue;
    }
    const std::string list = each[1];
    elementAttributes attributes;
    for (auto pair = std::sregex_iterator(list.begin(), list.end(), attribute);
         pair != std::sregex_iterator(); ++pair) {
      attributes[(*pair)[1]] = (*pair)[2];
    }
    if (attributes["class"] == className) result.push_back(attributes);
  }
  return result;
}

}  // namespace svgCheck
