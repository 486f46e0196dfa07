/*
 * Builds a student's feedback as one HTML page, written from top to bottom into a single document.
 * The grade and points are worked out first; then come the grade, the table of parts, a section
 * for each part with work, the parts without any, and the troubles. Table and sections are tied
 * together by a part's position in student.parts, which also picks its share. Literal markup is
 * appended straight to out.text, while names, messages and points go through the html helpers, a
 * split to keep when adding text.
 */
#include "feedback_page.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "grade_shares.h"
#include "html_writer.h"
#include "marking_words.h"
#include "part_report.h"
#include "report_style.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

using html::document;

std::string pointsWords(const partShare& share) {
  return hundredthsText(share.score) + " of " + hundredthsText(share.maximum);
}

// Three classes for the style sheet: a part not handed in is a note, and each verdict other than
// right counts as wrong.
std::string verdictClass(const partMark& part) {
  const partVerdict verdict = verdictOf(part);
  if (verdict == partVerdict::notHandedIn) return "note";
  return verdict == partVerdict::right ? "right" : "wrong";
}

// A part with nothing found for it gets no section of its own, only a row of the table and a
// place in one line under the sections.
bool hasSection(const partMark& part) { return verdictOf(part) != partVerdict::notHandedIn; }

// The table at the top: each part, its points and its verdict, the part linked to its section.
void partsTable(document& out, const studentMark& student, const std::vector<partShare>& shares) {
  // Opens the div that the last close of this function ends.
  openTableBox(out, "parts");
  html::open(out, "table", {{"class", "parts"}});
  out.text += "<tr><th>Part</th><th class=\"number\">Points</th><th>Verdict</th></tr>\n";
  // shares[i] belongs to parts[i], so the two vectors must keep the same length and order.
  for (std::size_t i = 0; i < student.parts.size(); ++i) {
    const partMark& part = student.parts[i];
    out.text += "<tr><td>";
    if (hasSection(part)) {
      // Must match the id that partSection sets. The number counts parts without a section too: if
      // the second of three was not handed in, the ids are part-1 and part-3.
      html::inlineElement(out, "a", {{"href", "#part-" + std::to_string(i + 1)}},
                          programName(shownLine(part.part)));
    } else {
      html::text(out, programName(shownLine(part.part)));
    }
    out.text += "</td>";
    html::inlineElement(out, "td", {{"class", "number"}}, pointsWords(shares[i]));
    html::inlineElement(out, "td", {{"class", verdictClass(part)}}, verdictWord(part));
    out.text += "</tr>\n";
  }
  html::close(out, "table");
  html::close(out, "div");
}

// Each run as an item of a list, which a phone shows as well as a laptop: the numbers it ran
// on, its verdict, how it ended, and below them its first wrong line.
void runsList(document& out, const partMark& part) {
  if (part.runs.empty()) return;
  html::textElement(out, "h3", {}, "Runs of your program");
  html::open(out, "ul", {{"class", "runs"}});
  for (std::size_t i = 0; i < part.runs.size(); ++i) {
    const programRun& run = part.runs[i];
    out.text += "<li>";
    // The first run is taken to be the one on the student's own variant, so the order of part.runs
    // carries meaning.
    html::text(out, shownLine(run.variant) + (i == 0 ? " (your variant): " : ": "));
    html::inlineElement(out, "span", {{"class", run.right ? "right" : "wrong"}},
                        run.right ? "right" : "wrong");
    html::text(out, ", ");
    // A run stopped by a limit is marked as wrong here, separately from its verdict.
    html::inlineElement(out, "span", {{"class", endedByLimit(run.end) ? "wrong" : ""}},
                        runEndWords(run.end));
    if (!run.firstWrong.empty()) {
      html::inlineElement(out, "div", {{"class", "cell-text"}}, shownText(run.firstWrong));
    }
    out.text += "</li>\n";
  }
  html::close(out, "ul");
}

// The checker's page in an inline frame: srcdoc holds the page escaped as an attribute value,
// and the sandbox lets its script step but gives it no access to this page.
void stepThrough(document& out, const partMark& part, const std::string& partName) {
  // No page from the checker, no heading either; stepPageFileName returns an empty name for the
  // same case.
  if (part.stepPage.empty()) return;
  html::textElement(out, "h3", {}, "Step through your work");
  out.text +=
      "<p class=\"note\">The checker's page of your work opens at the first wrong step; "
      "its buttons, slider and arrow keys move through the steps. The same page is in "
      "your feedback files as ";
  // The name comes from stepPageFileName, so the file saved beside this page has to be named by
  // the same function.
  html::inlineElement(out, "code", {}, stepPageFileName(part));
  out.text += ", to open on its own.</p>\n";
  html::open(out, "iframe",
             {{"class", "steps"},
              {"title", "step-through of " + partName},
              {"sandbox", "allow-scripts"},
              {"srcdoc", part.stepPage}});
  html::close(out, "iframe");
}

void explainedText(document& out, const partMark& part) {
  if (part.explained.empty()) return;
  // A details element starts closed, so a long explanation does not push the following parts down
  // the page.
  html::open(out, "details", {});
  html::textElement(out, "summary", {}, "Your work, checked line by line");
  html::textElement(out, "pre", {}, shownText(part.explained));
  html::close(out, "details");
}

void partSection(document& out, const partMark& part, const partShare& share, std::size_t index) {
  const std::string name = programName(shownLine(part.part));
  // A part with trouble is not treated as right even if its right flag is set, so it gets the
  // not-right style and can have a step-through.
  const bool right = part.right && part.trouble.empty();
  html::open(
      out, "section",
      {{"class", right ? "part" : "part not-right"}, {"id", "part-" + std::to_string(index + 1)}});
  html::textElement(out, "h2", {}, name + ": " + verdictWord(part) + ", " + pointsWords(share));
  if (!part.source.empty()) {
    out.text += "<p>Marked from ";
    html::inlineElement(out, "code", {}, shownLine(part.source));
    out.text += "</p>\n";
  }
  if (!part.trouble.empty()) {
    html::textElement(out, "p", {{"class", "wrong"}}, "Not marked: " + shownText(part.trouble));
  }
  // The words are empty when the work is no copy, and the paragraph is then left out.
  const std::string copy = copyWordsForStudent(part);
  if (!copy.empty())
    html::textElement(out, "p", {{"class", "wrong"}}, "Your work is " + copy + ".");
  if (!part.firstWrong.empty()) {
    html::textElement(out, "h3", {}, "First wrong line, and why");
    html::textElement(out, "pre", {{"class", "first-wrong"}}, shownText(part.firstWrong));
  }
  runsList(out, part);
  if (!part.compileMessages.empty()) {
    html::textElement(out, "h3", {}, "The compiler's messages");
    html::textElement(out, "pre", {}, shownText(part.compileMessages));
  }
  // Right work has no wrong step to open at, so its frame is left out even when a step page
  // exists; the text checked line by line follows in either case.
  if (!right) stepThrough(out, part, name);
  explainedText(out, part);
  html::close(out, "section");
}

void gradeLine(document& out, const studentMark& student, int64_t maximum) {
  // Returns before the grade and the draft note, so a student without work sees no grade of zero
  // here.
  if (!student.handedIn) {
    html::textElement(out, "p", {{"class", "grade"}}, "Nothing was handed in.");
    return;
  }
  out.text += "<p class=\"grade\">Grade: ";
  html::inlineElement(out, "strong", {}, hundredthsText(gradeHundredths(student, maximum)));
  html::text(out, " of " + hundredthsText(maximum));
  out.text += "</p>\n";
  if (student.draft) {
    html::textElement(out, "p", {{"class", "note"}},
                      "Marked from your draft, which was not submitted for grading.");
  }
}

void notHandedIn(document& out, const studentMark& student) {
  std::string names;
  for (const partMark& part : student.parts) {
    // The reverse of the test that gives a part its section, so each part is shown in a section or
    // named here, not both.
    if (hasSection(part)) continue;
    names += (names.empty() ? "" : ", ") + programName(shownLine(part.part));
  }
  // When nothing at all was handed in, gradeLine has already said so and a list of every part
  // would repeat it.
  if (names.empty() || !student.handedIn) return;
  html::textElement(out, "p", {{"class", "not-handed-in"}}, "Nothing was found for " + names + ".");
}

// Troubles of the student's work as a whole; those of a single part are shown in its section.
void troublesList(document& out, const studentMark& student) {
  if (student.troubles.empty()) return;
  html::textElement(out, "h2", {}, "What could not be marked");
  html::open(out, "ul", {});
  for (const std::string& trouble : student.troubles) {
    html::textElement(out, "li", {}, shownText(trouble));
  }
  html::close(out, "ul");
}

}  // namespace

std::string stepPageFileName(const partMark& part) {
  if (part.stepPage.empty()) return "";
  std::string name;
  // The part's name is the rubric's; only letters, digits and "-" go into a file name.
  for (const char c : programName(part.part)) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127. A program name of a_b gives a-b-steps.html.
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ? c : '-';
  }
  return name + "-steps.html";
}

std::string feedbackPage(const studentMark& student, double maximumGrade) {
  const int64_t maximum = hundredths(maximumGrade);
  // Worked out once for the whole page, so the table and the sections show the same points.
  const std::vector<partShare> shares = partShares(student, maximum);
  // A worksheet of blind marking has no names: the page is the identifier's.
  const std::string name =
      shownLine(student.fullName.empty() ? student.identifier : student.fullName);
  // Gathered before any output, because the start of the page takes the step pages it is to frame.
  // Pages of right parts are included, although partSection does not frame those.
  std::vector<std::string> framed;
  for (const partMark& part : student.parts) {
    if (!part.stepPage.empty()) framed.push_back(part.stepPage);
  }
  document out;
  html::startFramingPage(out, "Feedback: " + name, reportStyle, framed, {{"class", "feedback"}});
  html::open(out, "main", {});
  html::textElement(out, "h1", {}, "Feedback: " + name);
  gradeLine(out, student, maximum);
  if (!student.parts.empty()) partsTable(out, student, shares);
  for (std::size_t i = 0; i < student.parts.size(); ++i) {
    // Passes the position among all parts, not among the sections, to keep the table's links
    // correct.
    if (hasSection(student.parts[i])) partSection(out, student.parts[i], shares[i], i);
  }
  notHandedIn(out, student);
  troublesList(out, student);
  html::close(out, "main");
  // main is closed by the helper, body and html by hand as the last thing written; new content
  // belongs before both.
  out.text += "</body>\n</html>\n";
  return out.text;
}

}  // namespace lumaroMark
