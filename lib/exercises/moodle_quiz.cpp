/*
 * Builds the pieces of a Moodle quiz as strings, which join in the order quizStart, questions,
 * quizEnd. Names and the category are escaped as XML text, while question and feedback HTML passes
 * through cdata unchanged, so whoever builds that HTML escapes its plain text first. tabsExpanded
 * has to run before preformatted, because escaping turns one character into several and would
 * shift the columns.
 */
#include "moodle_quiz.h"

namespace exercises {

std::string quizStart(std::string_view category) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz>\n"
         "  <question type=\"category\">\n"
         "    <category>\n"
         "      <text>$course$/" +
         htmlEscaped(category) +
         "</text>\n"
         "    </category>\n"
         "  </question>\n";
}

std::string quizEnd() { return "</quiz>\n"; }

std::string clozeQuestion(std::string_view name, std::string_view html, std::string_view feedback) {
  return "  <question type=\"cloze\">\n"
         "    <name>\n"
         "      <text>" +
         htmlEscaped(name) +
         "</text>\n"
         "    </name>\n"
         "    <questiontext format=\"html\">\n"
         "      <text>" +
         cdata(html) +
         "</text>\n"
         "    </questiontext>\n"
         "    <generalfeedback format=\"html\">\n"
         "      <text>" +
         cdata(feedback) +
         "</text>\n"
         "    </generalfeedback>\n"
         "    <penalty>0.3333333</penalty>\n"
         "    <hidden>0</hidden>\n"
         "  </question>\n";
}

// For example, "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>".
std::string cdata(std::string_view text) {
  constexpr std::string_view end = "]]>";
  std::string out = "<![CDATA[";
  for (std::size_t at = text.find(end); at != std::string_view::npos; at = text.find(end)) {
    // "]]" closes this section, ">" opens the next: the reader joins them again.
    out.append(text.substr(0, at + 2)).append("]]><![CDATA[");
    // The rest now starts with ">", so the same end is not found twice and the loop moves on.
    text.remove_prefix(at + 2);
  }
  return out.append(text).append("]]>");
}

// Quotes stay as they are, so the result suits element text but not an attribute's value.
std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string tabsExpanded(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\t') {
      // From 1 to width blanks: with width 4, a tab at column 2 gives 2 and one at column 4 gives
      // 4. A width of 0 would divide by zero.
      const std::size_t blanks = width - column % width;
      out.append(blanks, ' ');
      column += blanks;
      continue;
    }
    out += c;
    column = c == '\n' ? 0 : column + 1;
  }
  return out;
}

std::string preformatted(std::string_view text) {
  return "<pre style=\"max-width: 100%; overflow-x: auto; white-space: pre\">" + htmlEscaped(text) +
         "</pre>\n";
}

std::string numericalAnswer(std::string_view value, std::string_view tolerance) {
  return "{1:NUMERICAL:=" + std::string(value) + ":" + std::string(tolerance) + "}";
}

// The "~" separates the alternatives and each "=" marks a fully right one, so either value earns
// the mark, within the same tolerance.
std::string numericalAnswer(std::string_view value, std::string_view other,
                            std::string_view tolerance) {
  return "{1:NUMERICAL:=" + std::string(value) + ":" + std::string(tolerance) +
         "~=" + std::string(other) + ":" + std::string(tolerance) + "}";
}

}  // namespace exercises
