// The pieces of a quiz in Moodle's XML format: a category, then one cloze question per
// variant whose text (HTML in a CDATA section) holds the embedded answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace exercises {

// The XML declaration, the opening <quiz> and the category question that files every question
// of the quiz under $course$/category.
std::string quizStart(std::string_view category);

// The closing </quiz>.
std::string quizEnd();

// A cloze question named name, with the question text and the general feedback, both HTML.
std::string clozeQuestion(std::string_view name, std::string_view html, std::string_view feedback);

// A CDATA section holding text; a "]]>" in the text is split over two sections.
std::string cdata(std::string_view text);

// Text with &, < and > escaped for HTML.
std::string htmlEscaped(std::string_view text);

// The text with each tab replaced by the blanks up to the next tab stop, one every width
// columns. A browser sets tabs every 8 columns, whatever the text was aligned for, so the
// feedback's preformatted text holds no tab.
std::string tabsExpanded(std::string_view text, std::size_t width);

// The text (without tabs) as the feedback's preformatted box: escaped, and scrolled sideways
// within the box rather than widening the page on a narrow screen.
std::string preformatted(std::string_view text);

// An embedded numerical answer worth one mark: {1:NUMERICAL:=value:tolerance}.
std::string numericalAnswer(std::string_view value, std::string_view tolerance);

// An embedded numerical answer worth one mark with a second right value:
// {1:NUMERICAL:=value:tolerance~=other:tolerance}.
std::string numericalAnswer(std::string_view value, std::string_view other,
                            std::string_view tolerance);

}  // namespace exercises
