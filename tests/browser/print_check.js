// Checks of a page printed to PDF, read back as the words of each page with their places: the
// first page holds the verdict (and the fault) and the picture's start, the chart's blocks are
// each whole on one page with their row labels, every slot or row is printed, and no word lies
// beyond a page's edge.
'use strict';
const assert = require('node:assert/strict');

const isNumber = (word) => /^\d+$/.test(word.text);

// The text of a line of words: "ﬀ" and other ligatures as their letters.
function lineText(line) {
  return line.map((word) => word.text).join(' ').normalize('NFKC');
}

function pageText(page) {
  return page.lines.map(lineText).join('\n');
}

// The line begins with the word and holds nothing else but numbers.
function labelled(line, word) {
  return line[0].text === word && line.slice(1).every(isNumber);
}

function wordsInside(pages, label) {
  pages.forEach((page, p) => {
    for (const line of page.lines) {
      for (const word of line) {
        assert.ok(word.xMin >= -0.5 && word.xMax <= page.width + 0.5 && word.yMin >= -0.5 &&
          word.yMax <= page.height + 0.5, label + ': "' + word.text + '" of page ' + (p + 1) +
          ' lies beyond its edge');
      }
    }
  });
}

// Words that hold only on screen, which paper must not say.
const screenWords = ['the page opens there', 'The page opens there', 'Step through the'];

// The top of the first page: the title, the verdict and, for a wrong page, the wrong line; and
// nowhere the screen's words.
function checkFirstPage(pages, { title, verdict, fault }, label) {
  assert.ok(pages.length > 0, label + ': a printed page');
  const first = pageText(pages[0]);
  assert.ok(first.includes(title), label + ': the title on page 1');
  assert.ok(first.replace(/\s+/g, ' ').includes(verdict.slice(0, 20)),
    label + ': the verdict on page 1');
  const all = pages.map(pageText).join('\n').replace(/\s+/g, ' ');
  for (const words of screenWords) {
    assert.ok(!all.includes(words), label + ': paper says "' + words + '"');
  }
  if (fault) {
    assert.ok(first.replace(/\s+/g, ' ').includes(fault), label + ': the fault on page 1');
  }
}

// The chart: every slot of the window in a row of slot numbers, each block on one page whole,
// with its labels (a "slot" row, a "station 0" row and a "senders" row on the same page); the
// first block on page 1; and every slot's lines.
function checkPrintedTrace(pages, { slots, stations }, label) {
  wordsInside(pages, label);
  const printed = [];
  // The chart ends before the lines of every slot, whose headings read "slot N" too.
  let inChart = true;
  pages.forEach((page, p) => {
    const chartLines = page.lines.filter((line) => {
      inChart = inChart && lineText(line) !== 'Every slot';
      return inChart;
    });
    const rows = chartLines.filter((line) => labelled(line, 'slot') && line.length > 1);
    const numbers = rows.flatMap((line) => line.slice(1).map((word) => Number(word.text)));
    printed.push(...numbers);
    const count = (test) => chartLines.filter(test).length;
    const senders = count((line) => labelled(line, 'senders'));
    assert.equal(senders, rows.length, label + ': page ' + (p + 1) + ' holds ' + rows.length +
      ' blocks whole (slots ' + numbers.join(' ') + ')');
    for (let station = 0; station < stations; ++station) {
      assert.equal(count((line) => line.length > 1 && line[0].text === 'station' &&
        line[1].text === String(station)), rows.length,
        label + ': page ' + (p + 1) + ' labels station ' + station + ' in every block');
    }
    if (p === 0) assert.ok(rows.length > 0, label + ': page 1 holds the chart\'s first block');
  });
  assert.deepEqual(printed, slots, label + ': every slot of the window, once, in order');
  const text = pages.map(pageText).join('\n');
  for (const slot of slots) {
    assert.ok(text.includes('Checking time slot: ' + slot), label + ': the lines of slot ' + slot);
  }
}

// The plot whole on page 1, every iteration's tick under it (text drawn with an outline, as the
// last row's label is, Firefox prints as shapes, not words); every row's line.
function checkPrintedTable(pages, { rows, ticks }, label) {
  wordsInside(pages, label);
  const first = pageText(pages[0]);
  assert.ok(first.includes('Time-out, EstimatedRTT and Deviation per iteration'),
    label + ': the plot on page 1');
  assert.ok(pages[0].lines.some((line) => lineText(line) === ticks.join(' ')),
    label + ': the plot\'s ticks ' + ticks.join(' ') + ' on page 1');
  const lines = pages.flatMap((page) => page.lines.map(lineText));
  for (const [row, rowLines] of rows) {
    const cells = rowLines.find((line) => line.startsWith(String(row)))
      .split('\t# ')[0].trim().split(/\s+/).slice(0, 3).join(' ');
    assert.ok(lines.some((line) => line.startsWith(cells)), label + ': the line of row ' + row);
  }
}

module.exports = { checkFirstPage, checkPrintedTrace, checkPrintedTable, pageText };
