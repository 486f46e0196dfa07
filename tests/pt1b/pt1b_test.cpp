// Golden tests of pt1b-solver: whole traces of real runs, compared byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "expected_trace.h"
#include "run_program.h"

namespace {

using namespace harness;

const std::string program = PT1B_SOLVER;
struct goldenCase {
  const char* name;  // tests/golden/pt1b/NAME.txt holds the numbers, NAME.out the trace
};

class GoldenTrace : public testing::TestWithParam<goldenCase> {};

// The worked example (slots 0 to 9) and runs whose sixth success falls to station 5, to a
// station below 5 (the stations after it are not visited and no closer follows) and to
// station 0 (its own marker, then the final hyphen line).
TEST_P(GoldenTrace, MatchesByteForByte) {
  const std::string name = GetParam().name;
  harness::runResult run =
      harness::runWithNumbers(program, harness::golden("pt1b/" + name + ".txt"));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, harness::golden("pt1b/" + name + ".out"));
}

INSTANTIATE_TEST_SUITE_P(Pt1b, GoldenTrace,
                         testing::Values(goldenCase{"worked-example"},
                                         goldenCase{"sixth-by-station-5"},
                                         goldenCase{"sixth-by-station-4"},
                                         goldenCase{"sixth-by-station-0"}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// Arguments other than --help and --version, and those after "--", change nothing.
TEST(Pt1b, ArgumentsAndUnreadWordsAreIgnored) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile,
                  harness::golden("pt1b/worked-example.txt") + " junk 1.5 -7\n");
  harness::runResult run = harness::runIn(directory, program, {"-h", "x", "--", "--help"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, harness::golden("pt1b/worked-example.out"));
}

// Every station draws the reused 0 in every slot: all six move on together and collide in
// each of the 100000 slots. The draws of slot 99999 reach past the table and print the true
// slot 100000; the run ends after that slot's closer without a final text.
TEST(Pt1b, SlotLimitWithStationsInLockstep) {
  std::string expected;
  for (int64_t slot = 0; slot < 100000; ++slot) {
    expected += slotHeader(slot);
    for (int station = 0; station < 6; ++station)
      expected += backoffLine(station, slot + 1, slot + 1);
    expected += slotCloser();
  }
  harness::runResult run = harness::runWithNumbers(program, "0\n");
  EXPECT_EQ(run.exitStatus, 0);
  expectSameBytes(run.out, expected);
  EXPECT_EQ(run.err,
            "pt1b-solver: Lumaro_part1_rn.txt: out of numbers after word 1; using 0 for every "
            "later draw\n");
}

// A file that runs out after two numbers: everyone reuses 3 from the seventh draw on. Station 0
// took 1 and the others 3, so all six wait in slot 2; from there 3 mod 2^c is 3 for every
// c >= 2, so the six collide every fourth slot and the slots between have no attempts.
TEST(Pt1b, ExhaustedFileReusesItsLastNumber) {
  std::string expected;
  for (int64_t slot = 0; slot < 100000; ++slot) {
    expected += slotHeader(slot);
    if (slot == 0) {
      for (int station = 0; station < 6; ++station) expected += backoffLine(station, 2, 1);
    } else if (slot % 4 == 2) {
      for (int station = 0; station < 6; ++station) {
        expected += backoffLine(station, slot + 4, (slot + 2) / 4 + 1);
      }
    } else {
      expected += noAttemptLine;
    }
    expected += slotCloser();
  }
  harness::runResult run = harness::runWithNumbers(program, "1 3");
  EXPECT_EQ(run.exitStatus, 0);
  expectSameBytes(run.out, expected);
  EXPECT_EQ(run.err,
            "pt1b-solver: Lumaro_part1_rn.txt: out of numbers after word 2; using 3 for every "
            "later draw\n");
}

// A station that collides 31 times draws the number itself: station 0 reads 2147483647 in
// slot 30 and waits in slot 30 + 1 + 2147483647, far past the table, without a wrap.
TEST(Pt1b, ThirtyFirstCollisionDrawsTheNumberItself) {
  std::string numbers;
  for (int draw = 0; draw < 30 * 6; ++draw) numbers += "0 ";
  numbers += "2147483647 0";
  harness::runResult run = harness::runWithNumbers(program, numbers);
  EXPECT_EQ(run.exitStatus, 0);
  const std::string slot30 =
      slotHeader(30) + backoffLine(0, 2147483678, 31) + backoffLine(1, 31, 31);
  EXPECT_NE(run.out.find(slot30), std::string::npos);
}

// Words that stop the run: standard output keeps what came before the draw that read the
// word, standard error names the file, the word and its position.
struct badInputCase {
  const char* name;
  const char* numbers;
  int drawsBefore;  // backoff lines of slot 0 printed before the bad word is read
  const char* message;
};

class BadInput : public testing::TestWithParam<badInputCase> {};

TEST_P(BadInput, StopsWithAMessage) {
  const badInputCase& bad = GetParam();
  std::string expected = slotHeader(0);
  for (int station = 0; station < bad.drawsBefore; ++station)
    expected += backoffLine(station, 2, 1);
  harness::runResult run = harness::runWithNumbers(program, bad.numbers);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, std::string("pt1b-solver: ") + bad.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pt1b, BadInput,
    testing::Values(
        badInputCase{"Empty", "", 0, "Lumaro_part1_rn.txt: holds no numbers"},
        badInputCase{"Blank", " \t\r\n\v\f\n", 0, "Lumaro_part1_rn.txt: holds no numbers"},
        badInputCase{"Letters", "1 1\n x", 2,
                     "Lumaro_part1_rn.txt:2: word 3 \"x\" is not a decimal integer"},
        badInputCase{"TrailingLetters", "5abc", 0,
                     "Lumaro_part1_rn.txt:1: word 1 \"5abc\" is not a decimal integer"},
        badInputCase{"Fraction", "1 1.5", 1,
                     "Lumaro_part1_rn.txt:1: word 2 \"1.5\" is not a decimal integer"},
        badInputCase{"SignAlone", "+", 0,
                     "Lumaro_part1_rn.txt:1: word 1 \"+\" is not a decimal integer"},
        badInputCase{"Hexadecimal", "0x10", 0,
                     "Lumaro_part1_rn.txt:1: word 1 \"0x10\" is not a decimal integer"},
        badInputCase{"ControlBytes", "1 \x01\x1b[2J", 1,
                     "Lumaro_part1_rn.txt:1: word 2 \"\\x01\\x1b[2J\" is not a decimal integer"},
        badInputCase{"AboveRange", "+1 2147483648", 1,
                     "Lumaro_part1_rn.txt:1: word 2 \"2147483648\" is out of range (above "
                     "2147483647)"},
        badInputCase{"FarAboveRange", "99999999999999999999999", 0,
                     "Lumaro_part1_rn.txt:1: word 1 \"99999999999999999999999\" is out of range "
                     "(above 2147483647)"},
        badInputCase{"Negative", "1 +1 -1", 2, "Lumaro_part1_rn.txt:1: word 3 \"-1\" is negative"},
        badInputCase{
            "LongWordIsCut", "1 1 1 1 1 1111111111111111111111111111111111111111x", 5,
            "Lumaro_part1_rn.txt:1: word 6 \"1111111111111111111111111111111111111111...\" "
            "is not a decimal integer"}),
    [](const auto& info) { return std::string(info.param.name); });

// Signs, "-0" and the largest 32-bit number are numbers like any other.
TEST(Pt1b, SignsAndTheLargestNumberAreAccepted) {
  harness::runResult run = harness::runWithNumbers(program, "+1 -0 2147483647 +0 0 1");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string slot0 = slotHeader(0) + backoffLine(0, 2, 1) + backoffLine(1, 1, 1) +
                            backoffLine(2, 2, 1) + backoffLine(3, 1, 1) + backoffLine(4, 1, 1) +
                            backoffLine(5, 2, 1) + slotCloser();
  EXPECT_EQ(run.out.substr(0, slot0.size()), slot0);
}

TEST(Pt1b, MissingFileIsReportedBeforeAnyOutput) {
  harness::scratchDirectory directory;
  harness::runResult run = harness::runIn(directory, program);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pt1b-solver: cannot open Lumaro_part1_rn.txt: No such file or directory\n");
}

TEST(Pt1b, DirectoryInPlaceOfTheFileIsReported) {
  harness::scratchDirectory directory;
  std::filesystem::create_directory(directory.path / harness::randomNumberFile);
  harness::runResult run = harness::runIn(directory, program);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pt1b-solver: cannot open Lumaro_part1_rn.txt: Is a directory\n");
}

TEST(Pt1b, FailedWritesAreReported) {
  const std::string numbers = harness::golden("pt1b/worked-example.txt");
  harness::runResult full =
      harness::runWithNumbers(program, numbers, harness::outputTarget::devFull);
  EXPECT_EQ(full.exitStatus, 1);
  EXPECT_EQ(full.err, "pt1b-solver: cannot write standard output: No space left on device\n");
  harness::runResult closed =
      harness::runWithNumbers(program, numbers, harness::outputTarget::closed);
  EXPECT_EQ(closed.exitStatus, 1);
  EXPECT_EQ(closed.err, "pt1b-solver: cannot write standard output: Bad file descriptor\n");
}

}  // namespace
