// The answers and the quiz question of a time-out variant.
#pragma once

#include <string>
#include <string_view>

#include "rtt_variant.h"

namespace exercises {

// The header line of answers.tsv.
std::string rttAnswersHeader();

// The lines of answers.tsv of the variant named name: one per row after row 0.
std::string rttAnswersLines(std::string_view name, const rttVariant& variant);

// The tolerance of every embedded answer: a unit of the fourth decimal, which takes a tie
// rounded either way.
inline constexpr std::string_view tableTolerance = "0.0001";

// The Timeout a row's EstimatedRTT and Deviation give as the table writes them, with four
// decimals: EstimatedRTT + 4 x Deviation, added exactly. rtt-table adds its unrounded values,
// so the two can differ by more than the tolerance (7.4250 and 3.5500 + 4 x 0.9688 = 7.4252);
// rtt-explain takes both and what a careful working from the cells gives, and so does the
// quiz's Timeout answer (tableCheck::acceptedTimeouts, which asks the check itself).
std::string timeoutOfWrittenCells(const timeoutModel::row& row);

// The cloze question of the variant named name: its parameters and samples, and for every row
// EstimatedRTT, Deviation and Timeout as embedded answers; its feedback is the table as
// rtt-table writes it.
std::string rttQuestion(std::string_view name, const rttVariant& variant,
                        const rttSettings& settings);

}  // namespace exercises
