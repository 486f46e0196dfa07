// The style sheet of lumaro-mark's pages, the feedback page and the summary: the stepping
// page's palette and type, a light and a dark scheme, tables that scroll sideways on a phone
// rather than squeeze (in a box that the keyboard reaches), and a print style.
#pragma once

#include <string_view>

#include "html_writer.h"

namespace lumaroMark {

extern const std::string_view reportStyle;

// Opens the box that scrolls a wide table sideways on a narrow screen: a region of that name
// that the keyboard can reach and scroll. Closed by html::close(out, "div").
void openTableBox(html::document& out, std::string_view label);

}  // namespace lumaroMark
