// The style sheet of lumaro-mark's pages, the feedback page and the summary: the stepping
// page's palette and type, a light and a dark scheme, tables that scroll sideways on a phone
// rather than squeeze, and a print style.
#pragma once

#include <string_view>

namespace lumaroMark {

extern const std::string_view reportStyle;

}  // namespace lumaroMark
