// One student marked: every file handed in sorted into hand work and programs, each checked
// against the student's own variant, and the parts of the rubric filled with points, verdicts,
// copies and the runs of the programs.
#pragma once

#include <string>
#include <vector>

#include "handed_work.h"
#include "marking_context.h"
#include "student_marks.h"

namespace lumaroMark {

// Marks what the student handed in (files) into student, whose identity, variant and
// handedIn are already set. scratch is a folder of this student's own for the boxes.
void markWork(const markingContext& context, const std::vector<handedFile>& files,
              const std::string& scratch, studentMark& student);

// Marks the programs handed in: each built and run in the sandbox on the student's variant
// (numbers, timeout) and on hidden variants made from seed.
void markPrograms(const markingContext& context, const std::vector<handedProgram>& programs,
                  const numbersFile* numbers, const timeoutVariant* timeout,
                  const std::string& variant, const std::string& scratch, const std::string& seed,
                  studentMark& student);

// The parts of the rubric, none handed in, each with its share of the maximum grade.
std::vector<partMark> emptyParts(const markingContext& context);

}  // namespace lumaroMark
