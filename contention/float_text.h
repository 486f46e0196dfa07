// The decimal text of floating-point values, written and read in one way by every build.
//
// Where the C++ library has the floating-point forms of <charconv>, these are they. Where it
// has not (the libc++ of the WebAssembly build), the same texts are made with the C library's
// snprintf and strtod in the "C" locale, which the programs never change; the tests compare
// the two over the values the programs print and read.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace contention {

// The room any of the texts below takes: "-1.23457e+308", "-2.2250738585072014e-308".
inline constexpr std::size_t floatTextRoom = 32;

// Writes value as the stream's default floating-point format prints it: at most six
// significant digits, trailing zeros dropped, exponent form for large and small values
// (51.2, 256, 999987, 1.00004e+06).
char* appendDefaultFloat(char* at, double value);

// Writes the shortest text that reads back as value, in fixed or exponent form, whichever is
// shorter (fixed on a tie): "51.2" for 51.2.
char* appendShortestFloat(char* at, double value);

// The room of a value in fixed form: DBL_MAX has 309 digits, and the smallest values take a
// sign, "0.", up to 323 zeros and their digits (at most 327 bytes in all).
inline constexpr std::size_t fixedFloatRoom = 336;

// Writes the shortest digits that read back as value, always in fixed form: "1000040" for
// 1.00004e+06. It needs fixedFloatRoom.
char* appendShortestFixedFloat(char* at, double value);

// The value of text written in fixed form (an optional '-', digits, at most one '.'; "inf",
// "infinity" and "nan" in any case), or nothing for any other text and a value out of range.
std::optional<double> fixedFloatValue(std::string_view text);

// The same, also with an exponent ("1.00004e+06").
std::optional<double> generalFloatValue(std::string_view text);

// The C-library forms of the functions above, which the WebAssembly build uses; here so that
// the tests can compare them with the C++ library's.
namespace portableFloatText {
char* appendDefaultFloat(char* at, double value);
char* appendShortestFloat(char* at, double value);
char* appendShortestFixedFloat(char* at, double value);
std::optional<double> fixedFloatValue(std::string_view text);
std::optional<double> generalFloatValue(std::string_view text);
}  // namespace portableFloatText

}  // namespace contention
