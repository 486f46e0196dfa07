// The random-number stream: how words are taken, judged and reused.
#include "number_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace contention;

// A file of the given content that lives as long as the test.
struct numberFile {
  explicit numberFile(const std::string& content) {
    char name[] = "/tmp/numbers.XXXXXX";
    int descriptor = mkstemp(name);
    path = name;
    std::ofstream(path, std::ios::binary) << content;
    close(descriptor);
  }
  ~numberFile() { std::remove(path.c_str()); }
  std::string path;
};

struct expectedWord {
  wordStatus status;
  int32_t value;
  int64_t line;
};

void expectWords(const std::string& content, const std::vector<expectedWord>& words) {
  numberFile file(content);
  static numberStream stream;
  ASSERT_EQ(openNumberStream(stream, file.path.c_str()), 0);
  int64_t index = 0;
  for (const expectedWord& expected : words) {
    numberWord word = takeWord(stream);
    ++index;
    ASSERT_EQ(word.status, expected.status) << "word " << index;
    if (expected.status == wordStatus::endOfFile) break;
    EXPECT_EQ(word.index, index);
    EXPECT_EQ(word.line, expected.line) << "word " << index;
    if (expected.status == wordStatus::number) {
      EXPECT_EQ(word.value, expected.value) << "word " << index;
    }
  }
  closeNumberStream(stream);
}

TEST(NumberStream, WordsAreSeparatedByEveryKindOfWhiteSpace) {
  expectWords(" +5\t-0\r\n7\v8\f9\n\n 2147483647 x 0x1 -3 2147483648 12",
              {{wordStatus::number, 5, 1},
               {wordStatus::number, 0, 1},
               {wordStatus::number, 7, 2},
               {wordStatus::number, 8, 2},
               {wordStatus::number, 9, 2},
               {wordStatus::number, 2147483647, 4},
               {wordStatus::notInteger, 0, 4},
               {wordStatus::notInteger, 0, 4},
               {wordStatus::negative, 0, 4},
               {wordStatus::outOfRange, 0, 4},
               {wordStatus::number, 12, 4},
               {wordStatus::endOfFile, 0, 0}});
}

// Words and runs of white space longer than the read buffer are taken whole.
TEST(NumberStream, WordsMayCrossTheReadBuffer) {
  const std::string longSpace(200000, ' ');
  const std::string longZeros(150000, '0');
  expectWords(longSpace + "42" + longSpace + longZeros + "7 " + longZeros + "2147483648",
              {{wordStatus::number, 42, 1},
               {wordStatus::number, 7, 1},
               {wordStatus::outOfRange, 0, 1},
               {wordStatus::endOfFile, 0, 0}});
}

TEST(NumberStream, MessageNamesTheFileTheWordAndItsPosition) {
  numberFile file("1\n2 \"a\\\n");
  static numberStream stream;
  ASSERT_EQ(openNumberStream(stream, file.path.c_str()), 0);
  takeWord(stream);
  takeWord(stream);
  numberWord word = takeWord(stream);
  EXPECT_EQ(invalidWordMessage(stream, word),
            file.path + ":2: word 3 \"\\x22a\\x5c\" is not a decimal integer");
  closeNumberStream(stream);
}

// A word that can no longer be a number is judged once the 40 bytes its message shows have
// been read: the rest of it is never read, so a file without end such as /dev/zero fails at
// once. A valid word is read to its end, however long.
TEST(NumberStream, LongInvalidWordIsJudgedByItsFirstBytes) {
  const std::string forty(40, '7');
  const std::string zeros(10000, '0');
  struct longWordCase {
    std::string content;
    std::string message;    // after "NAME:"
    std::size_t bytesRead;  // of the invalid word, up to the byte that decided
  };
  const std::vector<longWordCase> cases = {
      {"1\n\n" + forty + "7x" + std::string(1 << 20, 'y'),
       "3: word 2 \"" + forty + "...\" is out of range (above 2147483647)", 41},
      {"9 -" + zeros + "5" + std::string(1 << 20, '0'),
       "1: word 2 \"-" + std::string(39, '0') + "...\" is negative", 10002},
      {zeros + "5x" + std::string(1 << 20, 'y'),
       "1: word 1 \"" + std::string(40, '0') + "...\" is not a decimal integer", 10002},
  };
  for (const longWordCase& c : cases) {
    numberFile file(c.content);
    static numberStream stream;
    ASSERT_EQ(openNumberStream(stream, file.path.c_str()), 0);
    numberWord word = takeWord(stream);
    while (word.status == wordStatus::number) word = takeWord(stream);
    EXPECT_EQ(invalidWordMessage(stream, word), file.path + ":" + c.message);
    EXPECT_EQ(word.length, c.bytesRead) << "the rest of the word was read";
    closeNumberStream(stream);
  }

  static numberStream endless;
  alarm(20);  // a read to the end of /dev/zero would never return
  ASSERT_EQ(openNumberStream(endless, "/dev/zero"), 0);
  numberWord word = takeWord(endless);
  alarm(0);
  EXPECT_EQ(word.status, wordStatus::notInteger);
  EXPECT_EQ(word.index, 1);
  closeNumberStream(endless);
}

TEST(NumberStream, ExhaustedFileGivesItsLastNumberAgainWithOneWarning) {
  numberFile file("4 9\n");
  static numberStream stream;
  ASSERT_EQ(openNumberStream(stream, file.path.c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(readNumber(stream), 4);
  EXPECT_EQ(readNumber(stream), 9);
  EXPECT_EQ(readNumber(stream), 9);
  EXPECT_EQ(readNumber(stream), 9);
  EXPECT_EQ(stream.numFromFile, 9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "contention-test: " + file.path +
                ": out of numbers after word 2; using 9 for every later draw\n");
  closeNumberStream(stream);
}

TEST(NumberStreamDeathTest, InvalidWordEndsTheRun) {
  numberFile file("3 1e5");
  static numberStream stream;
  ASSERT_EQ(openNumberStream(stream, file.path.c_str()), 0);
  EXPECT_EQ(readNumber(stream), 3);
  EXPECT_EXIT(readNumber(stream), testing::ExitedWithCode(1),
              "^contention-test: .*:1: word 2 \"1e5\" is not a decimal integer\n$");
}

TEST(NumberStream, OpenReportsWhyTheFileCannotBeRead) {
  static numberStream stream;
  EXPECT_EQ(openNumberStream(stream, "/nonexistent/numbers"), ENOENT);
  EXPECT_EQ(openNumberStream(stream, "/"), EISDIR);
}

}  // namespace
