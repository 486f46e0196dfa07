/*
 * Builds one HTML page that walks through the steps of an explained trace. pageText picks the
 * opening step, then writes the heading with its verdict, the controls, the optional picture, the
 * opening step's lines and finally a section for each step, appending to one document in reading
 * order. The ids and data- attributes written along the way carry the step numbers, words and mark
 * boxes for pageScript. The page's steps must not be empty, because the first and last of them are
 * read without a check.
 */
#include "step_page.h"

#include "html_writer.h"
#include "page_sources.h"

namespace html {
namespace {

using svg::number;

// A line as the explainer prints it: the text, a tab, "# " and the note; a wrong line with
// what was due and why on lines of their own.
void lineElement(document& out, const stepLine& line) {
  out.text += line.fault ? "<div class=\"line fault\">" : "<div class=\"line\">";
  inlineElement(out, "span", {{"class", "text"}}, line.text);
  // The tab, the "# " and the newlines below are part of the spans' own text, so the text of the
  // element keeps the explainer's layout.
  if (!line.note.empty()) inlineElement(out, "span", {{"class", "note"}}, "\t# " + line.note);
  if (line.fault) {
    inlineElement(out, "span", {{"class", "due"}}, "\nwrong: due " + line.due);
    inlineElement(out, "span", {{"class", "reason"}}, "\nwhy: " + line.reason);
  }
  out.text += "</div>\n";
}

void stepLines(document& out, const pageStep& step) {
  for (const stepLine& line : step.lines) lineElement(out, line);
}

// With stepName "slot", step 3 and steps numbered 4 to 9 replaced by 1 to 12, this gives "slot 3
// of 1 to 12".
std::string stepWords(const stepPage& page, const pageStep& step) {
  return page.stepName + " " + number(step.number) + " of " + number(page.steps.front().number) +
         " to " + number(page.steps.back().number);
}

// A wrong page opens at its faulty step, or at the first step when none has that number. The
// reference points into page.steps, so the page must outlive it.
const pageStep& openingStep(const stepPage& page) {
  if (page.wrong) {
    for (const pageStep& step : page.steps) {
      if (step.number == page.faultStep) return step;
    }
  }
  return page.steps.front();
}

void controls(document& out, const stepPage& page, const pageStep& opening) {
  open(out, "nav", {{"class", "controls"}, {"aria-label", "steps"}});
  textElement(out, "button", {{"id", "previous"}, {"type", "button"}}, "\u25C0 Previous");
  // The slider moves by whole numbers between the first and last step's numbers, so steps must be
  // in ascending order without gaps for each position to have a section.
  empty(out, "input",
        {{"id", "step-slider"},
         {"type", "range"},
         {"min", number(page.steps.front().number)},
         {"max", number(page.steps.back().number)},
         {"step", "1"},
         {"value", number(opening.number)},
         {"aria-label", page.stepName}});
  textElement(out, "button", {{"id", "next"}, {"type", "button"}}, "Next \u25B6");
  textElement(out, "span", {{"id", "step-words"}, {"class", "step-words"}},
              stepWords(page, opening));
  textElement(out, "span", {{"class", "keys"}},
              "Keys: \u2190 \u2192 one " + page.stepName + ", Home and End the first and last");
  close(out, "nav");
}

// A step without a box keeps its four position attributes, but empty, which tells it apart from a
// box at 0. The id joins name and number, as in "slot-3", so a repeated number would repeat an id.
void stepSection(document& out, const stepPage& page, const pageStep& step) {
  const std::optional<stepMark>& box = step.box;
  open(out, "section",
       {{"class", "step"},
        {"id", page.stepName + "-" + number(step.number)},
        {"data-step", number(step.number)},
        {"data-words", stepWords(page, step)},
        {"data-x", box ? number(box->x) : ""},
        {"data-y", box ? number(box->y) : ""},
        {"data-width", box ? number(box->width) : ""},
        {"data-height", box ? number(box->height) : ""}});
  textElement(out, "h3", {}, page.stepName + " " + number(step.number));
  open(out, "div", {{"class", "lines"}});
  stepLines(out, step);
  close(out, "div");
  close(out, "section");
}

}  // namespace

std::string pageText(const stepPage& page) {
  const pageStep& opening = openingStep(page);
  document out;
  startPage(out, page.title, pageStyle,
            {{"data-step", number(opening.number)},
             {"data-step-name", page.stepName},
             {"data-mark", page.markAttribute},
             {"data-fault", page.wrong ? number(page.faultStep) : ""}});
  open(out, "header", {});
  textElement(out, "h1", {}, page.title);
  textElement(out, "p", {{"class", page.wrong ? "verdict wrong" : "verdict right"}}, page.verdict);
  close(out, "header");
  controls(out, page, opening);
  open(out, "main", {});
  if (!page.picture.empty()) {
    open(out, "figure", {{"class", "picture"}, {"id", "picture"}});
    inlineSvg(out, page.picture);
    close(out, "figure");
  }
  open(out, "section", {{"class", "current-step"}, {"aria-label", "the current step"}});
  textElement(out, "h2", {{"id", "current-heading"}}, stepWords(page, opening));
  out.text += "<div id=\"current\" class=\"lines\" aria-live=\"polite\">\n";
  // The opening step's lines appear here and again in its own section below.
  stepLines(out, opening);
  out.text += "</div>\n";
  textElement(out, "p", {{"class", "legend"}}, page.legend);
  close(out, "section");
  close(out, "main");
  open(out, "section", {{"id", "whole"}, {"class", "whole"}, {"aria-label", "every step"}});
  textElement(out, "h2", {}, "Every " + page.stepName);
  for (const pageStep& step : page.steps) stepSection(out, page, step);
  close(out, "section");
  endPage(out, pageScript);
  return out.text;
}

}  // namespace html
