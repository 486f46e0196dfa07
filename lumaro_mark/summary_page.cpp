/*
 * Builds the class summary as one HTML string from the finished marks, which it only reads.
 * summaryPage makes the document and each section function appends its piece in turn, so the order
 * of the calls is the order on the page, and a section must close what it opens. Text from the
 * marks goes through the html functions, while fixed markup and computed numbers are appended to
 * out.text directly. The grade distribution is worked out once and shared by the opening line and
 * the grade table, so their counts agree.
 */
#include "summary_page.h"

#include <algorithm>
#include <vector>

#include "class_statistics.h"
#include "grade_shares.h"
#include "html_writer.h"
#include "report_style.h"
#include "shown_text.h"
#include "summary_table.h"

namespace lumaroMark {
namespace {

using html::document;

// The widest bar of the distribution, in rem.
constexpr std::size_t widestBar = 8;

std::string countWords(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void classLine(document& out, const classMarks& marks, const gradeDistribution& distribution) {
  std::string line = countWords(marks.students.size(), "student", "students") + ": " +
                     std::to_string(distribution.handedIn) + " handed work in, " +
                     std::to_string(distribution.nothingHandedIn) + " nothing.";
  // The median is left out when nobody handed work in, since there is then no work to take it
  // from.
  if (distribution.handedIn > 0) {
    line += " Median grade " + hundredthsText(distribution.median) + " of " +
            hundredthsText(maximumHundredths(marks)) + ".";
  }
  html::textElement(out, "p", {}, line);
}

// "40%": the share of those who handed work in, to the whole per cent.
std::string percentOf(std::size_t students, std::size_t handedIn) {
  // Without this, a class where nobody handed work in would divide by zero below.
  if (handedIn == 0) return "0%";
  // Adding half the divisor before the division rounds to the nearest whole, halves up: 1 of 8
  // gives (200 + 8) / 16 = 13, for 12.5%.
  return std::to_string((students * 200 + handedIn) / (2 * handedIn)) + "%";
}

// The bars are drawn in pixels of a page at its usual 16 a rem.
constexpr std::size_t pixelsPerRem = 16;

void distributionTable(document& out, const gradeDistribution& distribution) {
  html::textElement(out, "h2", {}, "Grades");
  openTableBox(out, "grades");
  html::open(out, "table", {{"class", "distribution"}});
  out.text += "<tr><th>Grade</th><th class=\"number\">Students</th><th>Share</th></tr>\n";
  // Starts at 1, not 0, because it divides the bar widths below: with every band empty the bars
  // come out 0 wide instead of dividing by zero.
  std::size_t most = 1;
  for (const gradeBand& band : distribution.bands) most = std::max(most, band.students);
  for (std::size_t i = 0; i < distribution.bands.size(); ++i) {
    const gradeBand& band = distribution.bands[i];
    const bool last = i + 1 == distribution.bands.size();
    out.text += "<tr>";
    html::inlineElement(
        out, "td", {{"class", "range"}},
        hundredthsText(band.from) + (last ? " to " : " to under ") + hundredthsText(band.to));
    html::inlineElement(out, "td", {{"class", "number"}}, std::to_string(band.students));
    // Whole tenths of a rem, multiplied before dividing so that little is lost: 3 students against
    // a fullest band of 7 give 3 * 8 * 10 / 7 = 34, drawn as 34 * 16 / 10 = 54 pixels. The fullest
    // band gets 80 tenths, or 128 pixels.
    const std::size_t tenths = band.students * widestBar * 10 / most;
    out.text += "<td class=\"share\">";
    html::text(out, percentOf(band.students, distribution.handedIn));
    // The bar's width is an attribute, not a style, which the page's policy would not run.
    out.text += " <svg class=\"bar\" aria-hidden=\"true\" width=\"" +
                std::to_string(tenths * pixelsPerRem / 10) + "\" height=\"" +
                std::to_string(pixelsPerRem * 8 / 10) + "\"></svg>";
    out.text += "</td></tr>\n";
  }
  // Those who handed nothing in are outside the base of the shares, so their row has a count but
  // an empty share cell.
  out.text += "<tr>";
  html::inlineElement(out, "td", {}, "nothing handed in");
  html::inlineElement(out, "td", {{"class", "number"}},
                      std::to_string(distribution.nothingHandedIn));
  out.text += "<td></td></tr>\n";
  html::close(out, "table");
  html::close(out, "div");
}

void mistakesTable(document& out, const classMarks& marks) {
  html::textElement(out, "h2", {}, "Commonest mistakes");
  const std::vector<sharedMistake> mistakes = commonestMistakes(marks, commonestShown);
  // Returns before the table's box is opened, so no closing tags are owed here.
  if (mistakes.empty()) {
    html::textElement(out, "p", {}, "No work was wrong.");
    return;
  }
  openTableBox(out, "mistakes");
  html::open(out, "table", {{"class", "mistakes"}});
  out.text +=
      "<tr><th class=\"number\">Students</th><th>Part</th><th>Rule broken</th>"
      "<th>One student's first wrong line</th></tr>\n";
  for (const sharedMistake& mistake : mistakes) {
    out.text += "<tr>";
    html::inlineElement(out, "td", {{"class", "number"}}, std::to_string(mistake.students));
    html::inlineElement(out, "td", {}, mistake.part);
    html::inlineElement(out, "td", {{"class", "long"}}, mistake.rule);
    html::inlineElement(out, "td", {{"class", "long cell-text"}}, mistake.line);
    out.text += "</tr>\n";
  }
  html::close(out, "table");
  html::close(out, "div");
}

// A cell of more than a few words gets a width to wrap in, a wrong verdict the fault's colour.
std::string cellClass(const summaryCell& cell) {
  // Compared with size(), which counts bytes: a text of exactly 40 stays short, and letters that
  // UTF-8 writes in two bytes count twice.
  constexpr std::size_t fewWords = 40;
  std::string names = cell.text.size() > fewWords ? "long" : "";
  // The space keeps the two class names apart when a cell is both: "long wrong".
  if (cell.fault) names += names.empty() ? "wrong" : " wrong";
  return names;
}

// Header and rows come from the functions that summaryTsv uses too, so a column added there shows
// in both. The apostrophe that summaryTsv puts before formula-like cells is not added here.
void studentsTable(document& out, const classMarks& marks) {
  html::textElement(out, "h2", {}, "Students");
  openTableBox(out, "students");
  html::open(out, "table", {{"class", "students"}});
  out.text += "<tr>";
  for (const std::string& name : summaryHeader(marks)) html::inlineElement(out, "th", {}, name);
  out.text += "</tr>\n";
  for (const std::vector<summaryCell>& row : summaryRows(marks)) {
    out.text += "<tr>";
    for (const summaryCell& cell : row) {
      html::inlineElement(out, "td", {{"class", cellClass(cell)}}, cell.text);
    }
    out.text += "</tr>\n";
  }
  html::close(out, "table");
  html::close(out, "div");
}

// What belongs to no row of the worksheet, at the top, where the teacher sees it first.
void classTroubles(document& out, const classMarks& marks) {
  if (marks.troubles.empty()) return;
  html::textElement(out, "h2", {}, "Not in the worksheet, or not marked");
  html::open(out, "ul", {{"class", "wrong"}});
  for (const std::string& trouble : marks.troubles) {
    html::textElement(out, "li", {}, shownText(trouble));
  }
  html::close(out, "ul");
}

}  // namespace

std::string summaryPage(const classMarks& marks) {
  const gradeDistribution distribution = distributionOf(marks);
  document out;
  html::startFramingPage(out, "Class summary", reportStyle, {}, {{"class", "summary"}});
  html::open(out, "main", {});
  html::textElement(out, "h1", {}, "Class summary");
  classLine(out, marks, distribution);
  classTroubles(out, marks);
  distributionTable(out, distribution);
  mistakesTable(out, marks);
  studentsTable(out, marks);
  html::close(out, "main");
  out.text += "</body>\n</html>\n";
  return out.text;
}

}  // namespace lumaroMark
