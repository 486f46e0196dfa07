// Opens rtt-explain's --html pages of the three tables of rtt-table and of a table with a slip
// in headless Chromium and Firefox ESR, on every screen of page_driver.js, and steps through
// them as a student would (walk.js); runs axe-core on each and prints each to PDF.
//
// usage: node check-table-pages.js BIN_DIR SOURCE_DIR WORK_DIR
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowsers, openPage, sizes } = require('./page_driver.js');
const { checkEverywhere } = require('./page_table.js');
const { checkFirstPage, checkPrintedTable } = require('./print_check.js');

const [binDir, sourceDir, workDir] = process.argv.slice(2);
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });
const laptop = sizes.find((size) => size.name === 'laptop');

function explain(args, cwd) {
  return spawnSync(path.join(binDir, 'rtt-explain'), args, { cwd, maxBuffer: 1 << 26 });
}

// The lines of each row as rtt-explain prints them without --html: the header goes with row 0.
function rowsOfExplanation(text) {
  const rows = new Map();
  let row = 0;
  for (const line of text.split('\n').filter((l) => l !== '')) {
    const number = /^(\d+)\s/.exec(line);
    if (number) row = Number(number[1]);
    if (!rows.has(row)) rows.set(row, []);
    rows.get(row).push(line);
  }
  return rows;
}

async function pageFacts(browser, file) {
  const page = await openPage(browser, file, laptop);
  const facts = await page.evaluate(() => ({
    numbers: Array.from(document.querySelectorAll('#whole .step'), (s) => Number(s.dataset.step)),
    title: document.querySelector('h1').textContent,
    verdict: document.querySelector('.verdict').textContent,
    ticks: Array.from(document.querySelectorAll('svg .tick-label[text-anchor="middle"]'),
      (e) => e.textContent),
    // The plot's own mark of the last row, apart from the page's current mark.
    lastRowMarks: document.querySelectorAll('svg .last-row-mark').length,
  }));
  page.checkQuiet();
  await page.close();
  return facts;
}

async function checkTable(browsers, name, args, cwd, expectation) {
  const text = explain(args, cwd);
  const result = explain(['--html', ...args], cwd);
  assert.equal(result.status, text.status, name + ': the exit status stays');
  assert.equal(result.stderr.toString(), text.stderr.toString(), name + ': stderr stays');
  assert.equal(result.status, expectation.status, name + ': the exit status');
  const file = path.join(workDir, name + '.html');
  fs.writeFileSync(file, result.stdout);
  const rows = rowsOfExplanation(text.stdout.toString());
  const facts = await pageFacts(browsers[0].browser, file);
  assert.deepEqual(facts.numbers, Array.from(rows.keys()), name + ': a step for every row');
  assert.equal(facts.lastRowMarks, 1, name + ': the plot marks its last row');
  const openingIndex = facts.numbers.indexOf(expectation.opensAt);
  // Rows with a wrong cell show it marked; the walk compares the other rows' lines.
  const lines = expectation.status === 0 ? rows : null;
  const printed = await checkEverywhere(browsers, file, { name, numbers: facts.numbers,
    openingIndex, stepName: 'row', lines, marksOf: (row) => (row === 0 ? 2 : 3) }, workDir);
  for (const { name: browserName, pages } of printed) {
    const label = name + ' printed by ' + browserName;
    checkFirstPage(pages, { ...facts, fault: expectation.fault }, label);
    checkPrintedTable(pages, { rows, ticks: facts.ticks }, label);
  }
  return file;
}

// The slip's row opens the page, with its wrong cell marked, and only it.
async function checkSlip(browsers, file) {
  for (const { name, browser } of browsers) {
    const page = await openPage(browser, file + '#row=1', laptop);
    const state = await page.evaluate(() => ({
      step: document.body.dataset.step,
      hash: window.location.hash,
      faults: Array.from(document.querySelectorAll('#current .line.fault'), (e) => e.textContent),
      cells: Array.from(document.querySelectorAll('#current .line .cell.fault'), (e) => e.textContent),
      verdict: document.querySelector('.verdict').textContent,
    }));
    assert.equal(state.step, '3', name);
    assert.equal(state.hash, '#row=3', name);
    assert.equal(state.faults.length, 1, name);
    assert.match(state.faults[0], /EstimatedRTT: expected 3\.0098, found 3\.3098/);
    assert.deepEqual(state.cells, ['3.3098'], name + ': the wrong cell is marked, and only it');
    assert.match(state.verdict, /^Row 3 has a wrong cell/);
    page.checkQuiet();
    await page.close();
  }
}

async function main() {
  const browsers = await launchBrowsers();
  try {
    const golden = path.join(sourceDir, 'tests/golden/rtt');
    for (const table of ['P3A.txt', 'P3B.txt', 'P3C.txt']) {
      await checkTable(browsers, table, [table], golden, { status: 0, opensAt: 0 });
    }
    const slip = await checkTable(browsers, 'slip',
      ['--gain', '0.125', '--deviation', '0.5', 'mine.txt'],
      path.join(sourceDir, 'tests/rtt_explain/tables'),
      { status: 1, opensAt: 3, fault: 'EstimatedRTT: expected 3.0098, found 3.3098' });
    await checkSlip(browsers, slip);
  } finally {
    await Promise.all(browsers.map(({ browser }) => browser.close()));
  }
  console.log('check-table-pages: every check passed');
}

main().catch((error) => {
  console.error('check-table-pages: ' + (error.stack || error));
  process.exit(1);
});
