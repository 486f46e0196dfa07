// The decimal text of floating-point values: the C-library forms that the WebAssembly build
// uses give the texts and values of the C++ library's <charconv>, over the values the
// programs print and read and over the corners of the format.
#include "float_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "records.h"
#include "success_report.h"

namespace {

namespace portable = contention::portableFloatText;
using writer = char* (*)(char*, double);

// The writer fills text from its start and returns one past the last character, so the string is
// built from that pair and no terminator is needed. fixedFloatRoom has to hold the longest text
// any test asks for: in fixed form the smallest normal double, 2.2250738585072014e-308, takes 326
// characters, "0." with 307 zeros and 17 digits.
std::string written(writer write, double value) {
  std::array<char, contention::fixedFloatRoom> text{};
  return {text.data(), write(text.data(), value)};
}

// The values the programs write: every slot's time up to far past the last slot a run
// reaches, the duration of a slot, and the corners of the format.
std::vector<double> valuesWritten() {
  // NaN is left out of these values. The infinities are in, so a test that cannot use them has to
  // skip them itself.
  std::vector<double> values;
  for (int64_t slot = 0; slot <= 300000; ++slot) values.push_back(contention::slotTime(slot));
  // Growing threefold, this adds only 14 slots, and the last product stays far below the range of
  // int64_t. Slot 300000 comes twice, which does no harm.
  for (int64_t slot = 300000; slot < (int64_t{1} << 40); slot = slot * 3 + 7) {
    values.push_back(contention::slotTime(slot));
  }
  // Several corners sit on a rounding or layout boundary. With six significant digits, 123456.5 is
  // a tie that goes to the even 123456, while 999999.5 rounds up to a seventh digit and becomes
  // 1e+06. 9007199254740991 is 2^53 - 1, the last integer the fixed-form comparison still covers.
  const double corners[] = {0.0,
                            -0.0,
                            contention::timeInterval,
                            -contention::timeInterval,
                            0.1,
                            1e-4,
                            1.5e-5,
                            123456.5,
                            999999.5,
                            1e5,
                            1e15,
                            9007199254740991.0,
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  values.insert(values.end(), std::begin(corners), std::end(corners));
  // The constant seed makes a failure repeat on the next run with the same library.
  std::mt19937_64 generator(2027);
  // The exponent is drawn evenly, not the value, so every power of ten from 1e-12 to 1e15 gets its
  // share; values drawn evenly would nearly all be close to the upper end.
  std::uniform_real_distribution<double> exponent(-12.0, 15.0);
  for (int i = 0; i < 20000; ++i) values.push_back(std::pow(10.0, exponent(generator)));
  return values;
}

TEST(FloatText, DefaultFormatIsTheLibrarys) {
  for (double value : valuesWritten()) {
    // ASSERT ends the test at the first difference, as one mistake could otherwise fail for
    // hundreds of thousands of values.
    ASSERT_EQ(written(portable::appendDefaultFloat, value),
              written(contention::appendDefaultFloat, value))
        << value;
  }
}

TEST(FloatText, ShortestTextIsTheLibrarys) {
  for (double value : valuesWritten()) {
    ASSERT_EQ(written(portable::appendShortestFloat, value),
              written(contention::appendShortestFloat, value))
        << value;
  }
}

TEST(FloatText, ShortestFixedTextIsTheLibrarysBelowTwoToThe53) {
  for (double value : valuesWritten()) {
    // From 2^53 on, neighbouring doubles are at least 2 apart, so the shortest digits that
    // identify a value may end before the units place and do not settle the digits after them. The
    // infinities are skipped here too.
    if (std::fabs(value) >= 9007199254740992.0) continue;
    ASSERT_EQ(written(portable::appendShortestFixedFloat, value),
              written(contention::appendShortestFixedFloat, value))
        << value;
  }
}

TEST(FloatText, TheTextsOfThePrograms) {
  // Literal texts pin both forms down, where the comparisons above would pass if both were wrong
  // alike. The default form keeps six significant digits: 999987.2 loses its fraction, and
  // 1000038.4, with seven digits before the point, turns to an exponent.
  const struct {
    double value;
    const char* defaultForm;
    const char* shortest;
    const char* shortestFixed;
  } cases[] = {{51.2, "51.2", "51.2", "51.2"},
               {256.0, "256", "256", "256"},
               {999987.2, "999987", "999987.2", "999987.2"},
               {1000038.4, "1.00004e+06", "1000038.4", "1000038.4"},
               {1e-4, "0.0001", "1e-04", "0.0001"},
               {0.0, "0", "0", "0"}};
  for (const auto& each : cases) {
    for (writer write : {portable::appendDefaultFloat, contention::appendDefaultFloat}) {
      EXPECT_EQ(written(write, each.value), each.defaultForm);
    }
    // The shortest form takes whichever notation has fewer characters: "1e-04" has five and beats
    // "0.0001" with six, but 1000038.4 stays plain.
    for (writer write : {portable::appendShortestFloat, contention::appendShortestFloat}) {
      EXPECT_EQ(written(write, each.value), each.shortest);
    }
    for (writer write :
         {portable::appendShortestFixedFloat, contention::appendShortestFixedFloat}) {
      EXPECT_EQ(written(write, each.value), each.shortestFixed);
    }
  }
}

// Texts that a student may write as a time, and the words of the format's corners.
const char* const textsRead[] = {"204.8",
                                 "204.80",
                                 "0204.8",
                                 "204.",
                                 "-204.8",
                                 ".5",
                                 "-.5",
                                 "5",
                                 "0",
                                 "-0",
                                 "",
                                 "-",
                                 ".",
                                 "+5",
                                 " 5",
                                 "5 ",
                                 "1e5",
                                 "1E5",
                                 "1e+05",
                                 "1e-5",
                                 "1e",
                                 "1e+",
                                 "1.00004e+06",
                                 "0x10",
                                 "1,5",
                                 "1..5",
                                 "5.5.5",
                                 "inf",
                                 "INF",
                                 "-Infinity",
                                 "infinit",
                                 "nan",
                                 "NaN",
                                 "nan(1)",
                                 "nan(",
                                 "1e400",
                                 "1e-400",
                                 "abc",
                                 "51.2x",
                                 "1e-310",
                                 "4.9e-324",
                                 "99999999999999999999999999999999999999999999999999.5"};

// Equality for readings: two refusals are equal, and a refusal never equals a number.
bool sameValue(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  // NaN compares unequal even to itself, so two NaNs are matched here, whatever their sign or
  // payload.
  if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b);
  // 0.0 == -0.0 holds, so the sign bit is compared as well; otherwise a reader that lost the minus
  // of "-0" would pass.
  return *a == *b && std::signbit(*a) == std::signbit(*b);
}

TEST(FloatText, FixedReadingIsTheLibrarys) {
  for (const char* text : textsRead) {
    // Only agreement is asked for, on refusal as much as on value. EXPECT lets one run list each
    // text on which the readers differ.
    EXPECT_TRUE(sameValue(portable::fixedFloatValue(text), contention::fixedFloatValue(text)))
        << '"' << text << '"';
  }
}

TEST(FloatText, GeneralReadingIsTheLibrarys) {
  for (const char* text : textsRead) {
    EXPECT_TRUE(sameValue(portable::generalFloatValue(text), contention::generalFloatValue(text)))
        << '"' << text << '"';
  }
}

// The shortest text has just enough digits to single out its double, so reading it must give back
// exactly the same value, not a near one. Values of 2^53 and above are included, up to the largest
// double with its 309 digits.
TEST(FloatText, EveryTimeWrittenReadsBack) {
  for (double value : valuesWritten()) {
    if (!std::isfinite(value)) continue;
    const std::string text = written(contention::appendShortestFixedFloat, value);
    ASSERT_TRUE(sameValue(portable::fixedFloatValue(text), value)) << text;
    ASSERT_TRUE(sameValue(contention::fixedFloatValue(text), value)) << text;
  }
}

}  // namespace
