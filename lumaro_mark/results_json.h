// results/<number>.json: a student's marks in the autograder results format that course
// platforms read: the score, and a test per part named after its program with its score, its
// maximum, "passed" or "failed" and what was found. The tests' maxima add up to the
// worksheet's maximum grade and their scores to the score, so that score / total is the
// grade / maximum of the worksheet, to the hundredth.
#pragma once

#include <string>
#include <string_view>

#include "student_marks.h"

namespace lumaroMark {

// The JSON document, ended by a newline. Strings are shown as shownText shows them (a byte
// that is not UTF-8 as the text \xNN), then escaped as JSON asks.
std::string resultsJson(const studentMark& student, double maximumGrade);

// A JSON string literal of text that is valid UTF-8, quotes included.
std::string jsonString(std::string_view text);

}  // namespace lumaroMark
