/*
 * Parses option text strictly, giving nullopt for anything malformed or out of bounds. Both number
 * readers check the digits before converting, and a range is read as two whole numbers.
 */
#include "generator_options.h"

#include <charconv>

namespace exercises {
namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<int64_t> wholeNumberOf(std::string_view text, int64_t lowest, int64_t highest) {
  if (!allDigits(text)) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports overflow as an error instead of wrapping, so 9223372036854775808 is refused
  // here, before the bounds are compared.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::optional<uint64_t> seedOf(std::string_view text) {
  if (!allDigits(text)) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<range> rangeOf(std::string_view text, int64_t lowest, int64_t highest) {
  // The first hyphen splits: "3-7" gives 3 and 7, while "-3-7" leaves an empty low half and
  // "3-5-7" a high half of "5-7", which the digit check refuses.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> low = wholeNumberOf(text.substr(0, dash), lowest, highest);
  const std::optional<int64_t> high = wholeNumberOf(text.substr(dash + 1), lowest, highest);
  if (!low || !high || *low > *high) return std::nullopt;
  return range{*low, *high};
}

}  // namespace exercises
