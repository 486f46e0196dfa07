// The line groups of the traces as the tests expect them, written out here from the rules of
// the trace rather than taken from the programs' own texts, and a comparison for outputs of
// many megabytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

inline const std::string dashes = std::string(50, '-') + "\n";

// A line of hyphens, then "Checking time slot: " and the slot.
inline std::string slotHeader(int64_t slot) {
  return dashes + "Checking time slot: " + std::to_string(slot) + "\n";
}

// A line of hyphens and an empty line.
inline std::string slotCloser() { return dashes + "\n"; }

inline std::string backoffLine(int station, int64_t slot, int64_t collisions) {
  return "\tStation " + std::to_string(station) + ": backing off to slot " + std::to_string(slot) +
         "  collisions: " + std::to_string(collisions) + "\n";
}

inline const std::string noAttemptLine = "\tNO ATTEMPTS\n";

// The two-line success report of pt1ab-solver and pt1c-solver, without a line end.
inline std::string successReport(int station, int64_t slot, std::string_view time) {
  return "Station " + std::to_string(station) + " has successfully transmitted\nin slot number " +
         std::to_string(slot) + " which is " + std::string(time) + " micro seconds";
}

// The content of a random-number file: number, times times.
inline std::string repeated(std::string_view number, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(number).append(" ");
  return out;
}

// Compares outputs of many megabytes; on a mismatch it shows where, not both outputs whole.
inline void expectSameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return;
  auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(a - actual.begin());
  const std::size_t from = at < 200 ? 0 : at - 200;
  ADD_FAILURE() << "outputs differ at byte " << at << " (lengths " << actual.size() << " and "
                << expected.size() << ")\nactual:\n"
                << actual.substr(from, 400) << "\nexpected:\n"
                << expected.substr(from, 400);
}

}  // namespace harness
