// Unit tests of the SVG writer's fixed formats: numbers never depend on the locale or on how
// a float would print, and every text is escaped for XML.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "failure.h"
#include "svg_writer.h"

// The writer links the library that reports through the program's name; this test reports
// nothing itself.
namespace contention {
const char* const programName = "svg writer test";
}

namespace {

TEST(SvgWriter, TenthsHaveOneFixedForm) {
  const struct {
    int64_t tenths;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "0.7"},
               {10, "1"},
               {123, "12.3"},
               {-5, "-0.5"},
               {-120, "-12"},
               {std::numeric_limits<int64_t>::min(), "-922337203685477580.8"}};
  for (const auto& each : cases) EXPECT_EQ(svg::tenths(each.tenths), each.text) << each.tenths;
}

TEST(SvgWriter, TextIsEscaped) {
  EXPECT_EQ(svg::escaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  svg::document out;
  svg::textElement(out, "text", {{"data-file", "x\"y"}}, "<&>");
  EXPECT_EQ(out.text, "<text data-file=\"x&quot;y\">&lt;&amp;&gt;</text>\n");
}

// What XML cannot hold becomes U+FFFD, one for each byte that starts no valid character;
// valid UTF-8 stays as it is.
TEST(SvgWriter, WhatXmlCannotHoldIsReplaced) {
  const std::string replaced = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"tab, newline, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"control character",
       "a\x01"
       "b",
       "a" + replaced + "b"},
      {"NUL", std::string("a\0b", 3), "a" + replaced + "b"},
      {"two-byte character", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"three-byte character", "\xE2\x89\xA4", "\xE2\x89\xA4"},
      {"four-byte character", "\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},
      {"byte that starts nothing", "bad\xFFname", "bad" + replaced + "name"},
      {"lone continuation byte", "\x80x", replaced + "x"},
      {"cut character at the end", "ab\xC3", "ab" + replaced},
      {"cut character before ASCII", "\xE2\x89<", replaced + replaced + "&lt;"},
      {"overlong slash", "\xC0\xAF", replaced + replaced},
      {"overlong three bytes", "\xE0\x80\xAF", replaced + replaced + replaced},
      {"surrogate", "\xED\xA0\x80", replaced + replaced + replaced},
      {"U+FFFE", "\xEF\xBF\xBE", replaced + replaced + replaced},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", replaced + replaced + replaced + replaced},
      {"U+10FFFF", "\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD"},
  };
  for (const auto& each : cases) EXPECT_EQ(svg::escaped(each.text), each.expected) << each.name;
}

}  // namespace
