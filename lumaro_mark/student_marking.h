// One student marked: every file handed in sorted into hand work and programs, each checked
// against the student's own variant, and the parts of the rubric filled with points, verdicts,
// copies and the runs of the programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "handed_work.h"
#include "marking_context.h"
#include "student_marks.h"

namespace lumaroMark {

// Marks what the student handed in (files) into student, whose identity, variant and
// handedIn are already set. scratch is a folder of this student's own for the boxes.
void markWork(const markingContext& context, const std::vector<handedFile>& files,
              const std::string& scratch, studentMark& student);

// What a student's variant gives the checks.
struct ownVariant {
  const numbersFile* numbers;     // the backoff set's, or nullptr
  const timeoutVariant* timeout;  // the time-out set's, or nullptr
  std::string name;
};

// Marks the programs handed in: each built and run in the sandbox on the student's own variant
// and on hidden variants made from seed.
void markPrograms(const markingContext& context, const std::vector<handedProgram>& programs,
                  const ownVariant& own, const std::string& scratch, const std::string& seed,
                  studentMark& student);

// The student's part of that name, or nullptr.
partMark* partOf(studentMark& student, std::string_view name);

// Of two marks of one part (two files handed in for it), keeps the one with more points; on a
// tie, a program's over hand work.
void keepBetter(partMark& kept, partMark candidate);

// The parts of the rubric, none handed in, each with its share of the maximum grade.
std::vector<partMark> emptyParts(const markingContext& context);

}  // namespace lumaroMark
