// Opens rtt-explain's --html pages of the three tables of rtt-table and of a table with a slip
// in headless Chromium, and steps through them as a student would.
//
// usage: node check-table-pages.js BIN_DIR SOURCE_DIR WORK_DIR
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser, openPage, screenshotIsNotBlank, sizes } = require('./page_driver.js');

const [binDir, sourceDir, workDir] = process.argv.slice(2);
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });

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

async function shownState(page) {
  return page.evaluate(() => {
    const mark = document.querySelector('#picture .current');
    const row = document.body.dataset.step;
    return {
      step: Number(row),
      lines: Array.from(document.querySelectorAll('#current .line'), (e) =>
        e.querySelector('.text').textContent + (e.querySelector('.note')?.textContent ?? '')),
      hash: window.location.hash,
      marks: document.querySelectorAll('#picture .current').length,
      markRow: mark ? Number(mark.dataset.iteration) : null,
      rings: mark ? mark.childElementCount : 0,
      points: document.querySelectorAll('svg .point[data-iteration="' + row + '"]').length,
    };
  });
}

async function expectRow(page, row, rows) {
  const state = await shownState(page);
  assert.equal(state.step, row, 'data-step');
  assert.deepEqual(state.lines, rows.get(row), "#current holds row " + row + "'s lines");
  assert.equal(state.hash, '#row=' + row);
  assert.equal(state.marks, 1);
  assert.equal(state.markRow, row, 'the current mark is on the row');
  assert.equal(state.rings, state.points, 'a ring for each point of the row');
  assert.equal(state.rings, row === 0 ? 2 : 3);
}

async function checkTable(browser, name, args, cwd) {
  const text = explain(args, cwd);
  const result = explain(['--html', ...args], cwd);
  assert.equal(result.status, text.status, name + ': the exit status stays');
  assert.equal(result.stderr.toString(), text.stderr.toString(), name + ': stderr stays');
  const file = path.join(workDir, name + '.html');
  fs.writeFileSync(file, result.stdout);
  const rows = rowsOfExplanation(text.stdout.toString());
  const last = Math.max(...rows.keys());
  const page = await openPage(browser, file, sizes.laptop);
  return { page, rows, last, file, status: text.status };
}

async function checkRightTable(browser, tableName) {
  const cwd = path.join(sourceDir, 'tests/golden/rtt');
  const { page, rows, last, file } = await checkTable(browser, tableName, [tableName], cwd);
  await expectRow(page, 0, rows);
  await page.keyboard.press('ArrowRight');
  await expectRow(page, 1, rows);
  await page.keyboard.press('End');
  await expectRow(page, last, rows);
  await page.keyboard.press('ArrowLeft');
  await expectRow(page, last - 1, rows);
  await page.keyboard.press('Home');
  await expectRow(page, 0, rows);
  await page.click('#next');
  await page.click('#next');
  await expectRow(page, 2, rows);
  await page.click('#previous');
  await expectRow(page, 1, rows);
  await screenshotIsNotBlank(browser, page, path.join(workDir, tableName + '-laptop.png'));
  page.checkQuiet();
  await page.close();
  const linked = await openPage(browser, file + '#row=7', sizes.projector);
  await expectRow(linked, 7, rows);
  await screenshotIsNotBlank(browser, linked, path.join(workDir, tableName + '-projector.png'));
  linked.checkQuiet();
  await linked.close();
}

async function checkTableWithASlip(browser) {
  const cwd = path.join(sourceDir, 'tests/rtt_explain/tables');
  const { page, rows, status } = await checkTable(browser, 'slip',
    ['--gain', '0.125', '--deviation', '0.5', 'mine.txt'], cwd);
  assert.equal(status, 1);
  const state = await page.evaluate(() => ({
    step: document.body.dataset.step,
    faults: Array.from(document.querySelectorAll('#current .line.fault'), (e) => e.textContent),
    cells: Array.from(document.querySelectorAll('#current .line .cell.fault'), (e) => e.textContent),
    verdict: document.querySelector('.verdict').textContent,
  }));
  assert.equal(state.step, '3');
  assert.equal(state.faults.length, 1);
  assert.match(state.faults[0], /EstimatedRTT: expected 3\.0098, found 3\.3098/);
  // The wrong cell is marked, and only it: not the row's right cells.
  assert.deepEqual(state.cells, ['3.3098']);
  assert.match(state.verdict, /^Row 3 has a wrong cell/);
  await expectRow(page, 3, new Map([[3, rows.get(3)]]));
  await screenshotIsNotBlank(browser, page, path.join(workDir, 'slip-laptop.png'));
  page.checkQuiet();
  await page.close();
}

async function main() {
  const browser = await launchBrowser(workDir);
  try {
    for (const table of ['P3A.txt', 'P3B.txt', 'P3C.txt']) await checkRightTable(browser, table);
    await checkTableWithASlip(browser);
  } finally {
    await browser.close();
  }
  console.log('check-table-pages: every check passed');
}

main().catch((error) => {
  console.error('check-table-pages: ' + (error.stack || error));
  process.exit(1);
});
