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

// A button of the controls: an arrow, which assistive technology skips, and a word, which a
// narrow screen hides and assistive technology reads.
void stepButton(document& out, std::string_view id, std::string_view arrow, std::string_view word,
                bool arrowFirst) {
  open(out, "button", {{"id", std::string(id)}, {"type", "button"}});
  if (arrowFirst) inlineElement(out, "span", {{"aria-hidden", "true"}}, arrow);
  inlineElement(out, "span", {{"class", "word"}}, word);
  if (!arrowFirst) inlineElement(out, "span", {{"aria-hidden", "true"}}, arrow);
  out.text += "\n";
  close(out, "button");
}

// The slider's value is the step's number, so that an engine that reads no aria-valuetext
// (Chromium's, on a native range input) still says the slot or row; its name is the words of
// the step shown ("slot 11 of 10 to 25"), in both engines' accessibility trees. The button
// "to-lines", hidden until the script finds the step's lines or the picture off the screen,
// takes the reader there.
void controls(document& out, const stepPage& page, const pageStep& opening) {
  open(out, "nav", {{"class", "controls"}, {"aria-label", "steps"}});
  stepButton(out, "previous", "\u25C0", " Previous", true);
  empty(out, "input",
        {{"id", "step-slider"},
         {"type", "range"},
         {"min", number(page.steps.front().number)},
         {"max", number(page.steps.back().number)},
         {"step", "1"},
         {"value", number(opening.number)},
         {"aria-labelledby", "step-words"},
         {"aria-valuetext", stepWords(page, opening)}});
  stepButton(out, "next", "\u25B6", "Next ", false);
  textElement(out, "span", {{"id", "step-words"}, {"class", "step-words"}},
              stepWords(page, opening));
  textElement(out, "button", {{"id", "to-lines"}, {"type", "button"}, {"hidden", "hidden"}},
              "Lines \u25BE");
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
        {"data-summary", step.summary},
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

// The picture in a box of its own that scrolls both ways; the box can take the focus, so that
// a keyboard reaches all of it. The canvas holds the parts and, over them, the current mark
// that the script places.
void picture(document& out, const stepPage& page) {
  open(out, "figure", {{"class", "picture"}});
  if (page.nameShown) textElement(out, "figcaption", {{"id", "picture-name"}}, page.pictureName);
  open(out, "div",
       {{"class", "box"},
        {"id", "picture"},
        {"tabindex", "0"},
        {"role", "region"},
        {"aria-labelledby", page.nameShown ? "picture-name" : ""},
        {"aria-label", page.nameShown ? "" : page.pictureName}});
  open(out, "div", {{"class", "canvas"}});
  for (const picturePart& part : page.picture) {
    open(out, "div", {{"class", "part"}});
    if (!part.labels.empty()) inlineSvg(out, part.labels);
    inlineSvg(out, part.picture);
    close(out, "div");
  }
  close(out, "div");
  close(out, "div");
  close(out, "figure");
}

// A colour of the key as the page's style sheet takes it: "#" and hexadecimal digits, or
// nothing.
bool isColour(std::string_view colour) {
  return colour.size() > 1 && colour.front() == '#' &&
         colour.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string_view::npos;
}

// The swatches' colours as rules of the page's style sheet, .fill-N for the key's Nth entry:
// the policy allows no style attribute.
std::string swatchRules(const stepPage& page) {
  std::string rules;
  for (std::size_t i = 0; i < page.key.size(); ++i) {
    const keyEntry& entry = page.key[i];
    const std::string fill = isColour(entry.fill) ? "background:" + entry.fill + ";" : "";
    const std::string letter = isColour(entry.letterColour) ? "color:" + entry.letterColour : "";
    if (fill.empty() && letter.empty()) continue;
    rules.append(".key .fill-").append(std::to_string(i)).append("{");
    rules.append(fill).append(letter).append("}\n");
  }
  return rules;
}

void keyItem(document& out, const keyEntry& entry, std::size_t index) {
  open(out, "li", {});
  inlineElement(out, "span",
                {{"class", "swatch swatch-" + entry.shape + " fill-" + std::to_string(index)}},
                entry.letter);
  text(out, " " + entry.meaning);
  out.text += "\n";
  close(out, "li");
}

void key(document& out, const stepPage& page) {
  open(out, "section", {{"class", "key"}, {"aria-label", "key"}});
  if (!page.key.empty()) {
    open(out, "ul", {{"class", "key-entries"}});
    for (std::size_t i = 0; i < page.key.size(); ++i) keyItem(out, page.key[i], i);
    close(out, "ul");
  }
  textElement(out, "p", {{"class", "legend"}}, page.legend);
  open(out, "p", {{"class", "printing"}});
  text(out, page.printing);
  if (!page.printingCommand.empty()) {
    text(out, " ");
    inlineElement(out, "code", {}, page.printingCommand);
    text(out, ".");
  }
  out.text += "\n";
  close(out, "p");
  close(out, "section");
}

// The wrong lines of the step of the fault, for the first page of print, where the verdict
// stands; the screen shows them with the step.
void faultLines(document& out, const stepPage& page, const pageStep& step) {
  if (!page.wrong) return;
  open(out, "div", {{"class", "fault-lines lines"}});
  for (const stepLine& line : step.lines) {
    if (line.fault) lineElement(out, line);
  }
  close(out, "div");
}

}  // namespace

std::string pageText(const stepPage& page) {
  const std::size_t openingAt = openingIndex(page);
  const pageStep& opening = page.steps[openingAt];
  document out;
  const std::string style = std::string(pageStyle) + swatchRules(page);
  startPage(out, page.title, style, pageScript,
            {{"data-step", number(opening.number)},
             {"data-step-name", page.stepName},
             {"data-mark", page.markAttribute},
             {"data-fault", page.wrong ? number(page.faultStep) : ""}});
  open(out, "header", {});
  textElement(out, "h1", {}, page.title);
  out.text += page.wrong ? "<p class=\"verdict wrong\">" : "<p class=\"verdict right\">";
  text(out, page.verdict);
  if (!page.verdictOnScreen.empty()) {
    inlineElement(out, "span", {{"class", "on-screen"}}, " " + page.verdictOnScreen);
  }
  out.text += "</p>\n";
  faultLines(out, page, opening);
  close(out, "header");
  controls(out, page, opening);
  open(out, "main", {});
  if (!page.picture.empty()) picture(out, page);
  open(out, "section",
       {{"class", "current-step"}, {"id", "current-step"}, {"aria-labelledby", "current-heading"}});
  textElement(out, "h2", {{"id", "current-heading"}}, stepWords(page, opening));
  out.text += "<div id=\"current\" class=\"lines\">\n";
  stepLines(out, opening);
  out.text += "</div>\n";
  close(out, "section");
  // What a screen reader says of a step: short, the step's lines being a heading away.
  textElement(out, "p", {{"id", "announce"}, {"class", "announce"}, {"aria-live", "polite"}}, "");
  key(out, page);
  close(out, "main");
  open(out, "section", {{"id", "whole"}, {"class", "whole"}, {"aria-label", "every step"}});
  textElement(out, "h2", {}, "Every " + page.stepName);
  for (const pageStep& step : page.steps) stepSection(out, page, step);
  close(out, "section");
  endPage(out, pageScript);
  return out.text;
}

}  // namespace html
