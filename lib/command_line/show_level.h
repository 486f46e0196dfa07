// The value of --show, which the checkers share: how much a check tells of what was due.
// "full" shows everything, the values due included; "hints" names each wrong line or cell
// with its reason in words, without the value due; "verdict" says right or wrong and where the
// first wrong line or cell is. It is a choice of what is shown, not a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace commandLine {

enum class showLevel { full, hints, verdict };

// The level the text names, or the reason it names none, for a usage error.
struct showOption {
  std::optional<showLevel> level;
  std::string problem;  // when there is no level
};

// Reads the value of --show: exactly "full", "hints" or "verdict".
showOption parseShowLevel(std::string_view text);

// The name of the level, as --show takes it: "full", "hints" or "verdict".
std::string_view showLevelName(showLevel level);

}  // namespace commandLine
