/*
 * Holds the look of the HTML pages as one string, and opens the scrolling box that wide tables are
 * put in. The two are tied by class names: the style sheet's rules take effect only on elements
 * that carry the same names, so renaming a class means changing the code that writes the markup as
 * well.
 */
#include "report_style.h"

namespace lumaroMark {

// Colours are named once in :root, and the dark scheme replaces only those names, so a new colour
// needs a value in both blocks. The iframe's white background is fixed and stays white in either
// scheme. The .bar rule gives a height but no width, so the element itself has to bring one. In
// print, table boxes stop scrolling, since paper would cut off what lies outside them, and
// body.summary selects the named landscape page set at the end. The text ends at the first
// parenthesis followed by css and a quote.
const std::string_view reportStyle = R"css(:root {
  color-scheme: light dark;
  --ink: #222222;
  --paper: #FFFFFF;
  --muted: #555555;
  --rule: #BBBBBB;
  --right: #1B5E20;
  --fault: #B00020;
  --fault-background: #FDECEC;
  --accent: #0B5A8A;
  font-family: "DejaVu Sans", Verdana, sans-serif;
  color: var(--ink);
  background: var(--paper);
}
@media (prefers-color-scheme: dark) {
  :root {
    --ink: #EEEEEE;
    --paper: #161616;
    --muted: #BBBBBB;
    --rule: #666666;
    --right: #8FD694;
    --fault: #FF8A8A;
    --fault-background: #3A1518;
    --accent: #8FCBF2;
  }
}
body {
  margin: 0 auto;
  padding: 0.5rem 0.8rem 2rem;
  max-width: 60rem;
  font-size: 1rem;
  line-height: 1.4;
}
body.summary {
  max-width: 120rem;
}
a {
  color: var(--accent);
}
h1 {
  font-size: 1.3rem;
  margin: 0.3rem 0;
  overflow-wrap: anywhere;
}
h2 {
  font-size: 1.15rem;
  margin: 1.2rem 0 0.3rem;
  overflow-wrap: anywhere;
}
h3 {
  font-size: 1rem;
  margin: 0.8rem 0 0.2rem;
}
.grade {
  font-size: 1.2rem;
  margin: 0.3rem 0 0.6rem;
}
.note {
  color: var(--muted);
}
.right {
  color: var(--right);
  font-weight: bold;
}
.wrong {
  color: var(--fault);
  font-weight: bold;
}
section.part {
  border-top: 1px solid var(--rule);
  margin-top: 1rem;
}
.not-handed-in {
  border-top: 1px solid var(--rule);
  margin-top: 1rem;
  padding-top: 0.6rem;
}
section.part.not-right {
  border-left: 0.35rem solid var(--fault);
  padding-left: 0.6rem;
}
pre,
code,
.cell-text {
  font-family: "DejaVu Sans Mono", "Liberation Mono", monospace;
  font-size: 0.9rem;
}
pre {
  white-space: pre-wrap;
  overflow-wrap: anywhere;
  margin: 0.2rem 0;
  padding: 0.3rem 0.5rem;
  border-left: 0.3rem solid var(--rule);
}
pre.first-wrong {
  border-left-color: var(--fault);
  background: var(--fault-background);
}
code {
  overflow-wrap: anywhere;
}
.table-box {
  overflow-x: auto;
  max-width: 100%;
}
table {
  border-collapse: collapse;
  margin: 0.3rem 0;
}
th,
td {
  border: 1px solid var(--rule);
  padding: 0.2rem 0.45rem;
  text-align: left;
  vertical-align: top;
}
td.number,
th.number {
  text-align: right;
  font-variant-numeric: tabular-nums;
  white-space: nowrap;
}
td.long {
  min-width: 10rem;
  max-width: 40rem;
  overflow-wrap: anywhere;
}
td.share,
td.range {
  white-space: nowrap;
  font-variant-numeric: tabular-nums;
}
ul.runs {
  padding-left: 1.2rem;
}
ul.runs li {
  margin: 0.2rem 0;
}
ul.runs .cell-text {
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
.bar {
  display: inline-block;
  height: 0.8rem;
  background: var(--accent);
  vertical-align: middle;
}
iframe.steps {
  display: block;
  width: 100%;
  height: 80vh;
  min-height: 20rem;
  border: 1px solid var(--rule);
  background: #FFFFFF;
}
@media screen and (min-width: 45rem) {
  td.long {
    min-width: 14rem;
  }
}
@media screen and (min-width: 75rem) {
  body {
    font-size: 1.05rem;
  }
}
@media print {
  body {
    max-width: none;
    font-size: 10pt;
  }
  .table-box {
    overflow: visible;
  }
  iframe.steps {
    height: 60rem;
    break-inside: avoid;
  }
  /* The summary's table of students has a column per part: on A4 across, in small type, each
     cell wrapping, so that no column is cut off at the sheet's edge. */
  body.summary {
    page: summary;
  }
  table.students {
    font-size: 7pt;
  }
  table.students td.long {
    min-width: 9em;
  }
}
@page summary {
  size: A4 landscape;
}
)css";

// The class gets the sideways scrolling from the style sheet. A div cannot normally take the
// keyboard focus; tabindex 0 puts it in the tab order so that the arrow keys can scroll it, and
// the role with the label gives a screen reader a name to announce there. The element is left
// open, and the caller must close it after the table.
void openTableBox(html::document& out, std::string_view label) {
  html::open(out, "div",
             {{"class", "table-box"},
              {"role", "region"},
              {"aria-label", std::string(label)},
              {"tabindex", "0"}});
}

}  // namespace lumaroMark
