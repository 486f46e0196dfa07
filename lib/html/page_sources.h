// The stepping page's script and style, embedded at build time from page.js and page.css.
#pragma once

#include <string_view>

namespace html {

// The script that moves the step: buttons, slider, keys and the fragment.
extern const std::string_view pageScript;

// The page's style sheet, for the screen, a projector and print.
extern const std::string_view pageStyle;

}  // namespace html
