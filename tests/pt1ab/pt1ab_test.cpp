// Golden tests of pt1ab-solver: the real program in a fresh directory, whole outputs compared
// byte for byte. Short runs are compared with hand-written files of tests/golden/pt1ab; runs
// that pass through tens of thousands of slots are compared with an output built here, line
// group by line group, from the trace's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "expected_trace.h"
#include "run_program.h"

namespace {

using namespace harness;

const std::string program = PT1AB_SOLVER;

const std::string firstMarker = "\t\t<====\tSolution Part1a and Partb \n";
const std::string successMarker = "\t\t<==== \tSolution Part1b\n";
const std::string finalMarker = "\t\t<====\tSolution Part1b \n";

// Slots from to last, both included, into which no station is scheduled.
std::string emptySlots(int64_t from, int64_t last) {
  std::string out;
  for (int64_t s = from; s <= last; ++s) out += slotHeader(s) + noAttemptLine + slotCloser();
  return out;
}

// A slot with the success of station n that does not end the run.
std::string successSlot(int64_t s, int n, std::string_view time, const std::string& marker) {
  return slotHeader(s) + successReport(n, s, time) + marker + slotCloser();
}

// A slot with the sixth success, which ends the run in place of the slot closer.
std::string lastSuccessSlot(int64_t s, int n, std::string_view time) {
  return slotHeader(s) + successReport(n, s, time) + finalMarker + dashes + "\n";
}

// A slot in which all six stations, having collided together in every slot before, collide
// again and draw backoff 0.
std::string allCollideAgain(int64_t s) {
  std::string out = slotHeader(s);
  for (int n = 0; n < 6; ++n) out += backoffLine(n, s + 1, s + 1);
  return out + slotCloser();
}

// Standard error holds exactly one line, prefixed with the program's name.
void expectOneMessage(const std::string& err) {
  EXPECT_EQ(err.rfind("pt1ab-solver: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(err.ends_with('\n')) << err;
}

TEST(Pt1abSolver, WorkedExampleEndsWithTheSixthSuccessByALowerStation) {
  // Station 2 makes the sixth success in slot 9: station 5 is not visited, so no slot closer.
  auto run = harness::runWithNumbers(program, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, harness::golden("pt1ab/worked_example.out"));
  EXPECT_EQ(run.err, "");
}

TEST(Pt1abSolver, FirstSuccessByStationZeroGetsTheFirstMarkerAndStationFiveEndsTheRun) {
  // Slot 0: station 0 to slot 1, the others to slot 2; slot 2: stations 1 to 3 spread over
  // slots 3 to 5, stations 4 and 5 meet again in slot 6 and part there for slots 7 and 8.
  auto run = harness::runWithNumbers(program, "0 1 1 1 1 1  0 1 2 3 3  0 1");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, harness::golden("pt1ab/station0_first_station5_last.out"));
  EXPECT_EQ(run.err, "");
}

TEST(Pt1abSolver, SlotTimesInEveryFormatUpToTheLastSlot) {
  // Backoff 0 keeps the six stations together for slots 0 to 15; in slot 16 their 17th
  // collision draws with modulus 2^17 and sends station n to slot 17 + r.
  const std::string numbers = repeated("0", 6 * 16) + "3 19514 19515 49983 99981 99982\n";
  std::string expected;
  for (int64_t s = 0; s <= 15; ++s) expected += allCollideAgain(s);
  expected += slotHeader(16) + backoffLine(0, 20, 17) + backoffLine(1, 19531, 17) +
              backoffLine(2, 19532, 17) + backoffLine(3, 50000, 17) + backoffLine(4, 99998, 17) +
              backoffLine(5, 99999, 17) + slotCloser();
  expected += emptySlots(17, 19);
  expected += successSlot(20, 0, "1024", firstMarker);  // a whole number: no decimal point
  expected += emptySlots(21, 19530);
  expected += successSlot(19531, 1, "999987", successMarker);  // 999987.2: six digits, no fraction
  expected += successSlot(19532, 2, "1.00004e+06", successMarker);  // 1000038.4
  expected += emptySlots(19533, 49999);
  expected += successSlot(50000, 3, "2.56e+06", successMarker);  // 2560000
  expected += emptySlots(50001, 99997);
  expected += successSlot(99998, 4, "5.1199e+06", successMarker);  // 5119897.6: trailing 0 dropped
  expected += lastSuccessSlot(99999, 5, "5.11995e+06");            // 5119948.8

  auto run = harness::runWithNumbers(program, numbers);
  EXPECT_EQ(run.exitStatus, 0);
  expectSameBytes(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST(Pt1abSolver, RunWithoutSixSuccessesEndsAfterTheClosingOfSlot99999) {
  // Every backoff is 0: the stations collide in every slot, and the draws of slot 99999 print
  // the true slot 100000, past the table.
  std::string expected;
  expected.reserve(48'000'000);
  for (int64_t s = 0; s <= 99999; ++s) expected += allCollideAgain(s);

  auto run = harness::runWithNumbers(program, "0\n");
  EXPECT_EQ(run.exitStatus, 0);
  expectSameBytes(run.out, expected);
  expectOneMessage(run.err);  // the warning that the file has run out
}

TEST(Pt1abSolver, MissingFileIsAnError) {
  harness::scratchDirectory empty;
  auto run = harness::runIn(empty, program);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pt1ab-solver: cannot open Lumaro_part1_rn.txt: No such file or directory\n");
}

TEST(Pt1abSolver, InvalidWordStopsTheRunAndKeepsWhatWasPrinted) {
  auto run = harness::runWithNumbers(program, "1 1 x 3");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, slotHeader(0) + backoffLine(0, 2, 1) + backoffLine(1, 2, 1));
  expectOneMessage(run.err);
  EXPECT_NE(run.err.find("\"x\""), std::string::npos) << run.err;
}

}  // namespace
