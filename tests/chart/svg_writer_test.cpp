// Unit tests of the SVG writer's fixed formats: numbers never depend on the locale or on how
// a float would print, and every text is escaped for XML.
#include "svg_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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

}  // namespace
