// Unit tests of what the exercise generators share: the generator and its bounded draw, whose
// values the manual pages specify; the folder names; the CDATA sections of a quiz; the
// options' numbers and ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backoff_quiz.h"
#include "exercise_set.h"
#include "failure.h"
#include "generator_options.h"
#include "moodle_quiz.h"
#include "split_mix.h"

namespace contention {
const char* const programName = "exercises_unit_test";
}

namespace {

// SplitMix64's words as its published definition gives them, computed apart from this code.
TEST(SplitMix64, WordsOfKnownSeeds) {
  exercises::splitMix64 zero{0};
  EXPECT_EQ(exercises::nextWord(zero), 0xe220a8397b1dcdafU);
  EXPECT_EQ(exercises::nextWord(zero), 0x6e789e6aa1b965f4U);
  EXPECT_EQ(exercises::nextWord(zero), 0x06c45d188009454fU);
  exercises::splitMix64 other{1234567};
  EXPECT_EQ(exercises::nextWord(other), 6457827717110365317U);
  EXPECT_EQ(exercises::nextWord(other), 3203168211198807973U);
  EXPECT_EQ(exercises::nextWord(other), 9817491932198370423U);
}

// The numbers of a file from 0 to 99 drawn with seed 1, as the manual's rule gives them.
TEST(SplitMix64, BoundedDrawOfSeedOne) {
  exercises::splitMix64 generator{1};
  std::vector<int64_t> drawn;
  drawn.reserve(10);
  for (int i = 0; i < 10; ++i) drawn.push_back(exercises::drawBetween(generator, 0, 99));
  EXPECT_EQ(drawn, (std::vector<int64_t>{65, 19, 90, 35, 61, 48, 45, 33, 20, 50}));
}

// A word below 2^64 mod count is drawn again: with count 2^63 + 1 that is every word below
// 2^63 - 1, about half of them, and the value is word - (2^63 + 1) or the word itself.
TEST(SplitMix64, RejectedWordsAreDrawnAgain) {
  constexpr uint64_t count = (uint64_t{1} << 63) + 1;
  constexpr uint64_t rejectedBelow = (uint64_t{1} << 63) - 1;
  exercises::splitMix64 generator{42};
  exercises::splitMix64 words{42};
  for (int i = 0; i < 20; ++i) {
    const uint64_t value = exercises::drawBelow(generator, count);
    uint64_t word = exercises::nextWord(words);
    while (word < rejectedBelow) word = exercises::nextWord(words);
    EXPECT_EQ(value, word % count);
  }
  EXPECT_EQ(generator.state, words.state);
}

TEST(SplitMix64, OneValueRangeAndWholeRange) {
  exercises::splitMix64 generator{9};
  EXPECT_EQ(exercises::drawBetween(generator, 7, 7), 7);
  EXPECT_EQ(exercises::drawBetween(generator, 2147483647, 2147483647), 2147483647);
  const int64_t any = exercises::drawBetween(generator, INT64_MIN, INT64_MAX);
  (void)any;  // the whole range takes every word as it is, without a division by zero
}

TEST(VariantName, ThreeDigitsOrAsManyAsTheCountNeeds) {
  EXPECT_EQ(exercises::variantName(1, 30), "001");
  EXPECT_EQ(exercises::variantName(30, 30), "030");
  EXPECT_EQ(exercises::variantName(999, 999), "999");
  EXPECT_EQ(exercises::variantName(1, 1000), "0001");
  EXPECT_EQ(exercises::variantName(1000, 1000), "1000");
  EXPECT_EQ(exercises::variantName(12345, 100000), "012345");
}

// The text between the section markers, joined again, is the text; no section holds "]]>".
std::string cdataContent(const std::string& sections) {
  std::string content;
  std::size_t at = 0;
  while ((at = sections.find("<![CDATA[", at)) != std::string::npos) {
    at += 9;
    const std::size_t end = sections.find("]]>", at);
    content += sections.substr(at, end - at);
    at = end + 3;
  }
  return content;
}

TEST(Cdata, SplitsTheEndMarker) {
  for (const std::string text :
       {"", "plain <b>html</b>", "]]>", "a]]>b]]>c", "]]]]>>", "]]", "x]"}) {
    const std::string sections = exercises::cdata(text);
    EXPECT_EQ(cdataContent(sections), text) << sections;
    EXPECT_TRUE(sections.starts_with("<![CDATA[") && sections.ends_with("]]>")) << sections;
  }
}

TEST(MoodleQuiz, NumericalAnswerHasNoBlanks) {
  EXPECT_EQ(exercises::numericalAnswer("358.4", "0.05"), "{1:NUMERICAL:=358.4:0.05}");
}

// A time as the programs print it, written for an embedded answer: without an exponent, and
// the same number.
TEST(MoodleQuiz, TimesWithoutExponent) {
  EXPECT_EQ(exercises::plainNumber("51.2"), "51.2");
  EXPECT_EQ(exercises::plainNumber("256"), "256");
  EXPECT_EQ(exercises::plainNumber("999987"), "999987");
  EXPECT_EQ(exercises::plainNumber("1.00004e+06"), "1000040");
  EXPECT_EQ(exercises::plainNumber(exercises::slotTimeText(99999)), "5119950");
  EXPECT_EQ(exercises::slotTimeText(99999), "5.11995e+06");
}

TEST(GeneratorOptions, NumbersAndRanges) {
  EXPECT_EQ(exercises::wholeNumberOf("30", 1, 100), 30);
  EXPECT_EQ(exercises::wholeNumberOf("0", 1, 100), std::nullopt);
  EXPECT_EQ(exercises::wholeNumberOf("101", 1, 100), std::nullopt);
  EXPECT_EQ(exercises::wholeNumberOf("+3", 1, 100), std::nullopt);
  EXPECT_EQ(exercises::wholeNumberOf("", 1, 100), std::nullopt);
  EXPECT_EQ(exercises::wholeNumberOf("99999999999999999999", 1, 100), std::nullopt);
  EXPECT_EQ(exercises::seedOf("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(exercises::seedOf("18446744073709551616"), std::nullopt);
  EXPECT_EQ(exercises::seedOf("-1"), std::nullopt);
  const auto range = exercises::rangeOf("15-60", 0, 99999);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->low, 15);
  EXPECT_EQ(range->high, 60);
  EXPECT_TRUE(exercises::rangeOf("6-6", 0, 99999));
  for (const char* bad : {"60-15", "15", "-60", "15-", "1-2-3", "15-100000", "a-b", " 1-2"}) {
    EXPECT_FALSE(exercises::rangeOf(bad, 0, 99999)) << bad;
  }
}

}  // namespace
