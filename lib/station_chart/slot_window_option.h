// The value of --slots: FIRST-LAST, FIRST- or -LAST, slot numbers in decimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chart_window.h"

namespace chart {

// The window the text names, or the reason it names none.
struct windowOption {
  std::optional<slotWindow> window;
  std::string problem;  // when there is no window
};

windowOption parseSlotWindow(std::string_view text);

}  // namespace chart
