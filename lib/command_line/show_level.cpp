/*
 * Both directions search one table of words and levels, so a word parses to the level that is
 * printed as that word.
 */
#include "show_level.h"

#include <array>
#include <utility>

#include "command_line.h"

namespace commandLine {

namespace {

constexpr std::array<std::pair<std::string_view, showLevel>, 3> levelNames = {{
    {"full", showLevel::full},
    {"hints", showLevel::hints},
    {"verdict", showLevel::verdict},
}};

}  // namespace

showOption parseShowLevel(std::string_view text) {
  for (const auto& [name, level] : levelNames) {
    if (text == name) return {level, {}};
  }
  return {std::nullopt, "--show: " + quotedArgument(text) + " is not full, hints or verdict"};
}

std::string_view showLevelName(showLevel level) {
  for (const auto& [name, named] : levelNames) {
    if (named == level) return name;
  }
  // Reached only by a value that is none of the three enumerators, as each of those has a row.
  return "full";
}

}  // namespace commandLine
