// The page an explainer writes with --html: the picture of the whole run, the step shown (a
// slot of a trace, a row of a table) marked in it, and beside it that step's lines with their
// notes. The page's state is one number, the step: <body data-step="N"> holds it, the element
// with id "current" holds the step's lines as text, and the fragment (#slot=N, #row=N) names
// it, so that every step can be linked. Every step's lines are also on the page, for print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace html {

// One line of a step as the explainer prints it: its text, and after it the note; or a wrong
// line, with what was due and why.
struct stepLine {
  std::string text;
  std::string note;  // without the "# " before it; empty for a line without one
  bool fault;
  std::string due;     // of a wrong line: what was due instead
  std::string reason;  // of a wrong line: why that is due; may be empty
  // Of a wrong line: the parts of text that are wrong, as the offset and length of each, in
  // order; none when the line is wrong as a whole.
  std::vector<std::pair<std::size_t, std::size_t>> wrongParts;
};

// Where the picture marks a step, in the picture's own units. A step without one is marked on
// the picture's points whose mark attribute holds the step's number.
struct stepMark {
  int64_t x;
  int64_t y;
  int64_t width;
  int64_t height;
};

struct pageStep {
  int64_t number;  // the slot, or the row
  std::optional<stepMark> box;
  std::vector<stepLine> lines;
  std::string summary;  // what happens in the step, in a few words, for a screen reader
};

// A part of the picture: an SVG element, and the SVG element of its row labels, which the
// page keeps in view left of it while it scrolls sideways; empty for a part without.
struct picturePart {
  std::string labels;
  std::string picture;
};

// An entry of the page's key: a swatch and what it means. The swatch's shape is "cell" (a
// square of the fill, with the letter in letterColour), "arc" (the letter, under an arc),
// "frame" (the current mark) or "ring" (a ring around a point).
struct keyEntry {
  std::string shape;
  std::string fill;
  std::string letter;
  std::string letterColour;
  std::string meaning;
};

struct stepPage {
  std::string title;          // names the program and the file
  std::string stepName;       // "slot" or "row": the word and the fragment's name
  std::string markAttribute;  // the data- attribute of the picture's marks that holds the step
  // The picture's parts, stacked one below the other, as many pages of print as they need,
  // never cut through a part; none for a page without a picture.
  std::vector<picturePart> picture;
  std::string pictureName;  // names the picture as a whole
  bool nameShown;           // the page shows the name above the picture: it has none of its own
  std::vector<keyEntry> key;
  std::string legend;           // what the page adds to the key
  std::string printing;         // what printing the page gives
  std::string printingCommand;  // after it, a command that prints less; may be empty
  std::string verdict;          // at the top: the check's result in words, on screen and paper
  std::string verdictOnScreen;  // after it, what holds only on screen ("the page opens there")
  bool wrong;                   // the check found a fault: the page opens at faultStep
  int64_t faultStep;
  std::vector<pageStep> steps;  // in order; at least one
};

// The whole page, byte-stable for the same steps.
std::string pageText(const stepPage& page);

}  // namespace html
