// A student's program compiled and run in the sandbox: the compiler and every run each in a
// box of their own, made afresh in a work folder under the marking's own scratch folder. The
// program is run on the student's variant and on hidden variants made on the spot; what it
// prints is checked by the checkers, never trusted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handed_work.h"
#include "marking_context.h"
#include "student_marks.h"

namespace lumaroMark {

// The program as it came out of the compiler, ready to be run.
struct builtProgram {
  bool built = false;
  sourceLanguage language = sourceLanguage::c;
  std::string executable;         // the compiled program, its bytes
  std::vector<handedFile> files;  // a Python program's sources, by their names in the box
  std::string mainName;           // the Python file that is run
  std::string messages;           // the compiler's errors and warnings
  std::string trouble;            // why it could not be built
  runEnd compileEnd = runEnd::finished;
};

// What one run left: its end, its output and the tables it wrote.
struct programOutput {
  runEnd end = runEnd::notRun;
  std::string standardOutput;
  std::string standardError;
  std::vector<std::pair<std::string, std::string>> tables;  // P3A.txt ... as it wrote them
  std::string trouble;                                      // why the box could not be made
};

// Compiles program (C, C++) or gathers its sources (Python) in a box under scratch.
builtProgram buildProgram(const markingContext& context, const handedProgram& program,
                          const std::string& scratch);

// Runs the built program in a box under scratch, the numbers file in its folder, and takes
// what it printed and, where tables is set, the time-out tables it wrote. backoff-trace5's
// output is capped at outputCap bytes when that is below the limit.
programOutput runProgram(const markingContext& context, const builtProgram& built,
                         const std::string& numbersText, const std::string& scratch,
                         uint64_t outputCap);

// The hidden variants of a student's program: numbers files made on the spot from a seed of
// the student's own, so that the same class is marked the same twice.
std::vector<numbersFile> hiddenVariants(const std::string& seedText, int count);

}  // namespace lumaroMark
