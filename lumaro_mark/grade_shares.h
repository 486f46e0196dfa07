// Grades in hundredths, the precision of the worksheet: each output writes the grade the
// worksheet gets, and the parts' points split so that they add up to it exactly, as the
// results files must (the tests' scores add up to the score, their maxima to the total).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "student_marks.h"

namespace lumaroMark {

// Points in hundredths, rounded half away from zero; not a number, or below 0, gives 0.
int64_t hundredths(double points);

// "7.50": hundredths with a decimal point and two decimals, whatever the locale.
std::string hundredthsText(int64_t value);

// The maximum grade of the worksheet, in hundredths.
int64_t maximumHundredths(const classMarks& marks);

// The grade the worksheet gets, in hundredths, from 0 to the maximum.
int64_t gradeHundredths(const studentMark& student, int64_t maximum);

// A part's share of the grade and of the maximum, in hundredths.
struct partShare {
  int64_t score;
  int64_t maximum;
};

// The parts' shares, in the order of the parts: their maxima add up to maximum and their
// scores to the student's grade (the largest remainders get the hundredths that rounding
// leaves over, the first part on a tie), no score above its part's maximum.
std::vector<partShare> partShares(const studentMark& student, int64_t maximum);

// Splits total into whole shares in proportion to weights, each at most its cap, adding up
// to total where the caps allow it. Largest remainder first, the earlier on a tie.
std::vector<int64_t> apportioned(int64_t total, const std::vector<double>& weights,
                                 const std::vector<int64_t>& caps);

}  // namespace lumaroMark
