#include "step_page.h"

#include "html_writer.h"
#include "page_sources.h"

namespace html {
namespace {

using svg::number;

// The text of a line; of a wrong line, the text wrong as a whole (class "wrong"), or each
// wrong part of it as an element of class "fault".
void lineText(document& out, const stepLine& line) {
  if (line.wrongParts.empty()) {
    inlineElement(out, "span", {{"class", line.fault ? "text wrong" : "text"}}, line.text);
    return;
  }
  out.text += "<span class=\"text\">";
  std::size_t at = 0;
  for (const auto& [start, length] : line.wrongParts) {
    if (start < at || start + length > line.text.size()) continue;
    text(out, std::string_view(line.text).substr(at, start - at));
    inlineElement(out, "span", {{"class", "cell fault"}}, line.text.substr(start, length));
    at = start + length;
  }
  text(out, std::string_view(line.text).substr(at));
  out.text += "</span>";
}

// A line as the explainer prints it: the text, a tab, "# " and the note; a wrong line with
// what was due and why on lines of their own.
void lineElement(document& out, const stepLine& line) {
  out.text += line.fault ? "<div class=\"line fault\">" : "<div class=\"line\">";
  lineText(out, line);
  if (!line.note.empty()) inlineElement(out, "span", {{"class", "note"}}, "\t# " + line.note);
  if (line.fault) {
    inlineElement(out, "span", {{"class", "due"}}, "\nwrong: " + line.due);
    if (!line.reason.empty()) {
      inlineElement(out, "span", {{"class", "reason"}}, "\nwhy: " + line.reason);
    }
  }
  out.text += "</div>\n";
}

void stepLines(document& out, const pageStep& step) {
  for (const stepLine& line : step.lines) lineElement(out, line);
}

std::string stepWords(const stepPage& page, const pageStep& step) {
  return page.stepName + " " + number(step.number) + " of " + number(page.steps.front().number) +
         " to " + number(page.steps.back().number);
}

// The index of the step the page opens at: the fault's, or the first.
std::size_t openingIndex(const stepPage& page) {
  for (std::size_t i = 0; page.wrong && i < page.steps.size(); ++i) {
    if (page.steps[i].number == page.faultStep) return i;
  }
  return 0;
}

// The slider counts the steps from 0, whatever their numbers.
void controls(document& out, const stepPage& page, std::size_t openingAt) {
  const pageStep& opening = page.steps[openingAt];
  open(out, "nav", {{"class", "controls"}, {"aria-label", "steps"}});
  textElement(out, "button", {{"id", "previous"}, {"type", "button"}}, "\u25C0 Previous");
  empty(out, "input",
        {{"id", "step-slider"},
         {"type", "range"},
         {"min", "0"},
         {"max", number(static_cast<int64_t>(page.steps.size()) - 1)},
         {"step", "1"},
         {"value", number(static_cast<int64_t>(openingAt))},
         {"aria-label", page.stepName}});
  textElement(out, "button", {{"id", "next"}, {"type", "button"}}, "Next \u25B6");
  textElement(out, "span", {{"id", "step-words"}, {"class", "step-words"}},
              stepWords(page, opening));
  textElement(out, "span", {{"class", "keys"}},
              "Keys: \u2190 \u2192 one " + page.stepName + ", Home and End the first and last");
  close(out, "nav");
}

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
  const std::size_t openingAt = openingIndex(page);
  const pageStep& opening = page.steps[openingAt];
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
  controls(out, page, openingAt);
  open(out, "main", {});
  if (!page.picture.empty()) {
    // The canvas holds the picture and, over it, the current mark that the script places.
    open(out, "figure", {{"class", "picture"}, {"id", "picture"}});
    open(out, "div", {{"class", "canvas"}});
    inlineSvg(out, page.picture);
    close(out, "div");
    close(out, "figure");
  }
  open(out, "section", {{"class", "current-step"}, {"aria-label", "the current step"}});
  textElement(out, "h2", {{"id", "current-heading"}}, stepWords(page, opening));
  out.text += "<div id=\"current\" class=\"lines\" aria-live=\"polite\">\n";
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
