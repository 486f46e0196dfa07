// The decimal numbers of the output path, which writes its own digits and reuses the text of
// the number it wrote last.
#include "output.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using contention::append;

std::string appended(int64_t number) {
  std::array<char, contention::numberRoom * 2> line{};
  char* end = append(line.data(), number);
  return std::string(line.data(), end);
}

TEST(Output, NumbersAreWrittenInDecimalWithoutFill) {
  constexpr int64_t largest = std::numeric_limits<int64_t>::max();
  constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t number;
    const char* text;
  } cases[] = {{0, "0"},
               {9, "9"},
               {10, "10"},
               {99, "99"},
               {100, "100"},
               {999, "999"},
               {1000, "1000"},
               {9999, "9999"},
               {10000, "10000"},
               {100000, "100000"},
               {2147483678, "2147483678"},
               {4294967295, "4294967295"},
               {4294967296, "4294967296"},
               {largest, "9223372036854775807"},
               {-1, "-1"},
               {-10, "-10"},
               {smallest, "-9223372036854775808"}};
  for (const auto& row : cases) EXPECT_EQ(appended(row.number), row.text) << row.number;
}

// The text of the number written last is reused: a number again, then another, then the
// first again must each come out as themselves.
TEST(Output, RepeatedAndAlternatingNumbersStayExact) {
  for (int64_t number : {12345, 12345, 678, 12345, 12345, 5, 12345, 99999, 100000, 99999}) {
    EXPECT_EQ(appended(number), std::to_string(number));
  }
}

}  // namespace
