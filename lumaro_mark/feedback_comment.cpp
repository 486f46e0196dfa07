/*
 * Builds the short HTML comment on a student's grade: a paragraph with the grade, a list of the
 * parts, and a pointer to the feedback page. Parts not handed in are gathered during the loop and
 * share one item at the end of the list. Text of the parts is escaped once, when its item is
 * complete.
 */
#include "feedback_comment.h"

#include <vector>

#include "feedback_page.h"
#include "grade_shares.h"
#include "html_writer.h"
#include "marking_words.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

// The longest fault shown in a comment, in bytes: the page has it whole.
constexpr std::size_t longestFault = 160;

}  // namespace

std::string feedbackComment(const studentMark& student, double maximumGrade) {
  if (!student.handedIn) return "";
  const int64_t maximum = hundredths(maximumGrade);
  const std::vector<partShare> shares = partShares(student, maximum);
  std::string out = "<p>Grade " + hundredthsText(gradeHundredths(student, maximum)) + " of " +
                    hundredthsText(maximum) + ".</p>";
  // The list cannot come out empty: each part adds an item of its own or a name to the closing
  // item.
  if (!student.parts.empty()) out += "<ul>";
  std::string notHandedIn;
  for (std::size_t i = 0; i < student.parts.size(); ++i) {
    const partMark& part = student.parts[i];
    const std::string name = programName(shownLine(part.part));
    if (verdictOf(part) == partVerdict::notHandedIn) {
      notHandedIn += (notHandedIn.empty() ? "" : ", ") + name;
      continue;
    }
    std::string item = name + ": " + verdictWord(part) + ", " + hundredthsText(shares[i].score) +
                       " of " + hundredthsText(shares[i].maximum);
    const std::string fault = faultLine(part);
    // Shortened before the escaping below, so the cut cannot fall inside an entity such as &amp;.
    if (!fault.empty()) item += ": " + shortLine(fault, longestFault);
    out += "<li>" + html::escaped(item) + "</li>";
  }
  if (!notHandedIn.empty())
    out += "<li>" + html::escaped("not handed in: " + notHandedIn) + "</li>";
  if (!student.parts.empty()) out += "</ul>";
  out += "<p>Each part with its first wrong line and a step-through of wrong work is in " +
         std::string(feedbackPageName) + ", in your feedback files.</p>";
  return out;
}

}  // namespace lumaroMark
