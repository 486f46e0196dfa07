/*
 * Writes doubles as text and reads them back, in the forms of <charconv> even where the library
 * has only its integer half. The portable half tries growing precisions with snprintf until strtod
 * reads the same value back, splits that text into digits and exponent, and lays these out in
 * fixed or exponent form. Reading checks the form before it converts, because strtod accepts more
 * than <charconv> does. The functions at the end pick one half at compile time. The append
 * functions return the end of what they wrote and add no null, so the caller must provide the
 * room.
 */
#include "float_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace contention {
namespace portableFloatText {
namespace {

constexpr int defaultSignificantDigits = 6;
// Seventeen significant digits read back as any double.
constexpr int roundTripDecimals = 16;
// From 2^53 on a double holds only whole numbers.
constexpr double firstUnevenWhole = 9007199254740992.0;

char* appendText(char* at, const char* text) {
  const std::string_view piece(text);
  return std::copy(piece.begin(), piece.end(), at);
}

// value in exponent form with the given decimals after the point, as "%.*e" writes it.
std::array<char, floatTextRoom> exponentForm(double value, int decimals) {
  std::array<char, floatTextRoom> text{};
  std::snprintf(text.data(), text.size(), "%.*e", decimals, value);
  return text;
}

bool readsBack(const std::array<char, floatTextRoom>& text, double value) {
  return std::strtod(text.data(), nullptr) == value;
}

// The fewest significant digits that read back as a finite value, and its decimal exponent:
// value = digits[0].digits[1]... x 10^exponent.
struct shortestDigits {
  bool negative;
  std::array<char, roundTripDecimals + 1> digits;
  int count;
  int exponent;
};

// Tries one significant digit, then two, up to seventeen, which are taken untested. For 0.25,
// "2e-01" reads back as 0.2, so the second try, "2.5e-01", is kept.
shortestDigits shortestDigitsOf(double value) {
  int decimals = 0;
  while (decimals < roundTripDecimals && !readsBack(exponentForm(value, decimals), value)) {
    ++decimals;
  }
  const std::array<char, floatTextRoom> text = exponentForm(value, decimals);
  shortestDigits shortest{};
  const char* at = text.data();
  // Taken from the text, since a comparison with zero would lose the sign of -0.0.
  shortest.negative = *at == '-';
  if (shortest.negative) ++at;
  // Needs a finite value: the loop runs up to the 'e', which "inf" and "nan" lack.
  for (; *at != 'e'; ++at) {
    if (*at != '.') shortest.digits[static_cast<std::size_t>(shortest.count++)] = *at;
  }
  shortest.exponent = std::atoi(at + 1);
  return shortest;
}

char* appendFixedDigits(char* at, const shortestDigits& shortest) {
  if (shortest.negative) *at++ = '-';
  const int count = shortest.count;
  const int exponent = shortest.exponent;
  if (exponent < 0) {
    at = appendText(at, "0.");
    // One zero fewer than the negated exponent: 2.5 x 10^-3 gets two after the point and becomes
    // 0.0025.
    for (int zero = 1; zero < -exponent; ++zero) *at++ = '0';
    std::memcpy(at, shortest.digits.data(), static_cast<std::size_t>(count));
    return at + count;
  }
  // Runs past the digits until the units place is filled, so 1.5 x 10^3 becomes 1500. For 1.25 x
  // 10^1 the point goes in at i = 2, giving 12.5; a whole number gets no point.
  for (int i = 0; i < count || i <= exponent; ++i) {
    if (i == exponent + 1) *at++ = '.';
    *at++ = i < count ? shortest.digits[static_cast<std::size_t>(i)] : '0';
  }
  return at;
}

char* appendExponentDigits(char* at, const shortestDigits& shortest) {
  if (shortest.negative) *at++ = '-';
  *at++ = shortest.digits[0];
  if (shortest.count > 1) {
    *at++ = '.';
    std::memcpy(at, shortest.digits.data() + 1, static_cast<std::size_t>(shortest.count - 1));
    at += shortest.count - 1;
  }
  std::array<char, 8> exponent{};
  // The width of three includes the sign, so the exponent has at least two digits: 5 gives e+05,
  // -300 gives e-300.
  std::snprintf(exponent.data(), exponent.size(), "e%+03d", shortest.exponent);
  return appendText(at, exponent.data());
}

char* appendNotFinite(char* at, double value) {
  // A NaN compares false with everything, so only signbit can tell its sign.
  if (std::isnan(value)) return appendText(at, std::signbit(value) ? "-nan" : "nan");
  return appendText(at, value < 0 ? "-inf" : "inf");
}

// The shortest digits padded with zeros can differ from the number a large double holds. The
// double nearest 10^23 has the shortest digit 1 but is exactly 99999999999999991611392, and "%.0f"
// prints that.
char* appendWholeNumber(char* at, double value) {
  std::array<char, fixedFloatRoom> text{};
  std::snprintf(text.data(), text.size(), "%.0f", value);
  return appendText(at, text.data());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only text is folded, so word must be in lower case already.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

// "inf", "infinity", "nan" or "nan(" letters, digits and '_' ")", in any case.
bool isNotFiniteWord(std::string_view text) {
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity") ||
      equalsIgnoringCase(text, "nan"))
    return true;
  // The shortest word of this kind, "nan()", has five characters; its inside is empty, which
  // all_of accepts.
  if (text.size() < 5 || !equalsIgnoringCase(text.substr(0, 4), "nan(") || text.back() != ')')
    return false;
  const std::string_view inside = text.substr(4, text.size() - 5);
  return std::all_of(inside.begin(), inside.end(), [](char c) {
    return isDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool hasExponentTail(std::string_view tail) {
  if (tail.empty() || (tail[0] != 'e' && tail[0] != 'E')) return false;
  tail.remove_prefix(1);
  if (!tail.empty() && (tail[0] == '+' || tail[0] == '-')) tail.remove_prefix(1);
  // At least one digit must follow and nothing after the digits: "e", "e+" and "e5x" all fail.
  return !tail.empty() && std::all_of(tail.begin(), tail.end(), isDigit);
}

// The form <charconv> reads: an optional '-', then digits with at most one '.', at least one
// digit, and with an exponent allowed an 'e' or 'E', an optional sign and digits.
bool hasFloatForm(std::string_view text, bool exponentAllowed) {
  // A leading '+' or space is left in place and then fails for want of a digit, although strtod
  // would take it.
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  if (isNotFiniteWord(text)) return true;
  std::size_t digits = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Turns away "", "-" and "."; both "5." and ".5" pass.
  if (digits == 0) return false;
  if (i == text.size()) return true;
  return exponentAllowed && hasExponentTail(text.substr(i));
}

std::optional<double> valueOfForm(std::string_view text, bool exponentAllowed) {
  // Once the form has passed, the whole text is one number, so strtod's end pointer need not be
  // looked at.
  if (!hasFloatForm(text, exponentAllowed)) return std::nullopt;
  // strtod reads up to a null, which a string_view does not promise.
  const std::string terminated(text);
  // strtod sets errno but does not clear it: an ERANGE left from earlier would make a plain "0"
  // look like an underflow.
  errno = 0;
  const double value = std::strtod(terminated.c_str(), nullptr);
  // strtod says ERANGE for a value that only a subnormal holds too; <charconv> reads that and
  // refuses only an overflow and an underflow to zero.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
  return value;
}

}  // namespace

char* appendDefaultFloat(char* at, double value) {
  std::array<char, floatTextRoom> text{};
  // "%g" turns to exponent form at 10^6 with six digits: 100000 stays as it is, 1000000 becomes
  // 1e+06. The detour through text keeps snprintf's null out of the caller's buffer.
  std::snprintf(text.data(), text.size(), "%.*g", defaultSignificantDigits, value);
  return appendText(at, text.data());
}

char* appendShortestFloat(char* at, double value) {
  if (!std::isfinite(value)) return appendNotFinite(at, value);
  const shortestDigits shortest = shortestDigitsOf(value);
  std::array<char, fixedFloatRoom> fixed{};
  std::array<char, floatTextRoom> exponent{};
  const char* fixedEnd = std::fabs(value) >= firstUnevenWhole
                             ? appendWholeNumber(fixed.data(), value)
                             : appendFixedDigits(fixed.data(), shortest);
  const char* exponentEnd = appendExponentDigits(exponent.data(), shortest);
  // A tie goes to the fixed form: 10000 and 1e+04 are both five characters, so 10000 is written,
  // while 100000 loses to 1e+05.
  const bool fixedShorter = fixedEnd - fixed.data() <= exponentEnd - exponent.data();
  const char* from = fixedShorter ? fixed.data() : exponent.data();
  const auto length = static_cast<std::size_t>(fixedShorter ? fixedEnd - from : exponentEnd - from);
  std::memcpy(at, from, length);
  return at + length;
}

char* appendShortestFixedFloat(char* at, double value) {
  if (!std::isfinite(value)) return appendNotFinite(at, value);
  if (std::fabs(value) >= firstUnevenWhole) return appendWholeNumber(at, value);
  return appendFixedDigits(at, shortestDigitsOf(value));
}

std::optional<double> fixedFloatValue(std::string_view text) { return valueOfForm(text, false); }

std::optional<double> generalFloatValue(std::string_view text) { return valueOfForm(text, true); }

}  // namespace portableFloatText

// libstdc++ and the MSVC library define __cpp_lib_to_chars once they have the floating-point
// forms; libc++ 14 has the integer forms only.
#if defined(__cpp_lib_to_chars)

namespace {

constexpr int defaultSignificantDigits = 6;

std::optional<double> valueOf(std::string_view text, std::chars_format form) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, form);
  // from_chars reports success even when it stops early, so the end must be compared too;
  // otherwise "1.5x" would read as 1.5.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

char* appendDefaultFloat(char* at, double value) {
  // This bound is taken on trust from the caller, who must have floatTextRoom characters free at
  // this point.
  return std::to_chars(at, at + floatTextRoom, value, std::chars_format::general,
                       defaultSignificantDigits)
      .ptr;
}

char* appendShortestFloat(char* at, double value) {
  return std::to_chars(at, at + floatTextRoom, value).ptr;
}

char* appendShortestFixedFloat(char* at, double value) {
  // Fixed form spells out every place, 301 digits for 1e300, hence the room of fixedFloatRoom.
  return std::to_chars(at, at + fixedFloatRoom, value, std::chars_format::fixed).ptr;
}

std::optional<double> fixedFloatValue(std::string_view text) {
  // For "1e5" the fixed form stops before the 'e', so valueOf gives nothing.
  return valueOf(text, std::chars_format::fixed);
}

std::optional<double> generalFloatValue(std::string_view text) {
  return valueOf(text, std::chars_format::general);
}

#else

char* appendDefaultFloat(char* at, double value) {
  // The qualifier matters here and in the functions below: without it each would call itself.
  return portableFloatText::appendDefaultFloat(at, value);
}

char* appendShortestFloat(char* at, double value) {
  return portableFloatText::appendShortestFloat(at, value);
}

char* appendShortestFixedFloat(char* at, double value) {
  return portableFloatText::appendShortestFixedFloat(at, value);
}

std::optional<double> fixedFloatValue(std::string_view text) {
  return portableFloatText::fixedFloatValue(text);
}

std::optional<double> generalFloatValue(std::string_view text) {
  return portableFloatText::generalFloatValue(text);
}

#endif

}  // namespace contention
