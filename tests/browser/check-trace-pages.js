// Opens backoff-explain's --html pages of real runs in headless Chromium and steps through
// them as a student would: keys, buttons, the fragment, a corrupted trace.
//
// usage: node check-trace-pages.js BIN_DIR SOURCE_DIR WORK_DIR
// playwright-core comes from the folder `npm ci` installed it in (NODE_PATH); the browser is
// Debian's chromium, found on PATH. Screenshots at a laptop's and a projector's size are left
// in WORK_DIR, to be looked at.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser, openPage, screenshotIsNotBlank, sizes } = require('./page_driver.js');

const [binDir, sourceDir, workDir] = process.argv.slice(2);
const bin = (name) => path.join(binDir, name);
const numbersFile = path.join(workDir, 'Lumaro_part1_rn.txt');
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });
fs.copyFileSync(path.join(sourceDir, 'tests/golden/pt1b/worked-example.txt'), numbersFile);

function run(program, args, input) {
  return spawnSync(bin(program), args, { cwd: workDir, input, maxBuffer: 1 << 28 });
}

// The lines of each slot as backoff-explain prints them without --html: from the hyphens
// before a slot's header to the line before the next header's hyphens.
function slotsOfExplanation(text) {
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const slots = new Map();
  let slot = null;
  let pending = [];
  for (const line of lines) {
    const header = /^Checking time slot: (\d+)$/.exec(line);
    if (header) {
      slot = Number(header[1]);
      slots.set(slot, pending.concat([line]));
      pending = [];
    } else if (/^-+$/.test(line)) {
      pending.push(line);
    } else {
      if (slot !== null) slots.get(slot).push(...pending, line);
      pending = [];
    }
  }
  if (slot !== null && pending.length > 0) slots.get(slot).push(...pending);
  return slots;
}

function writePage(name, args, input) {
  const result = run('backoff-explain', ['--html', ...args], input);
  const file = path.join(workDir, name + '.html');
  fs.writeFileSync(file, result.stdout);
  return { file, result };
}

// The events of an SVG chart: one key per element of class collision, success or idle.
function eventsScript() {
  return Array.from(document.querySelectorAll('svg .collision, svg .success, svg .idle'), (e) =>
    [e.getAttribute('class'), e.dataset.station, e.dataset.slot, e.dataset.next,
     e.dataset.collisions].join(' ')).sort();
}

async function chartEvents(browser, svgText) {
  const page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><body>' + svgText.replace(/^<\?xml[^\n]*\n/, ''));
  const events = await page.evaluate(eventsScript);
  await page.close();
  return events;
}

async function shownState(page) {
  return page.evaluate(() => {
    const mark = document.querySelector('#picture .current');
    const slot = document.body.dataset.step;
    const box = mark && mark.firstElementChild ? mark.firstElementChild.getBoundingClientRect() : null;
    // The mark covers every mark of its slot.
    const covered = Array.from(document.querySelectorAll('svg [data-slot="' + slot + '"]'))
      .filter((e) => !e.classList.contains('current'))
      .every((e) => {
        const r = e.getBoundingClientRect();
        return box && r.left >= box.left - 1 && r.right <= box.right + 1 &&
          r.top >= box.top - 1 && r.bottom <= box.bottom + 1;
      });
    return {
      step: Number(slot),
      lines: Array.from(document.querySelectorAll('#current .line'), (e) => e.textContent),
      hash: window.location.hash,
      marks: document.querySelectorAll('#picture .current').length,
      markSlot: mark ? Number(mark.dataset.slot) : null,
      covered,
      words: document.getElementById('step-words').textContent,
      live: document.getElementById('current').getAttribute('aria-live'),
      scrolled: window.scrollY,
      linesTop: document.getElementById('current').getBoundingClientRect().top,
      screenHeight: window.innerHeight,
    };
  });
}

async function expectStep(page, slot, slots, first, last) {
  const state = await shownState(page);
  assert.equal(state.step, slot, 'data-step');
  assert.deepEqual(state.lines, slots.get(slot), '#current holds slot ' + slot + "'s lines");
  assert.equal(state.hash, '#slot=' + slot);
  assert.equal(state.marks, 1, 'one current mark');
  assert.equal(state.markSlot, slot, 'the current mark is on the step');
  assert.ok(state.covered, 'the current mark covers the marks of slot ' + slot);
  assert.equal(state.words, 'slot ' + slot + ' of ' + first + ' to ' + last);
  assert.equal(state.live, 'polite');
  // Stepping moves the mark within the picture, never the page: the title stays in view.
  assert.equal(state.scrolled, 0, 'the page is not scrolled');
  return state;
}

// A right trace: every way of stepping, the fragment, the marks against backoff-chart's.
async function checkRightTrace(browser, name, program, traceFile, args = []) {
  const trace = fs.readFileSync(traceFile);
  const explained = run('backoff-explain', [...args.filter((a) => !a.startsWith('--slots')),
    program], trace);
  const { file, result } = writePage(name, [...args, program], trace);
  assert.equal(result.status, explained.status, name + ': the exit status stays');
  const slotArgs = args.filter((a) => a.startsWith('--slots'));
  // The check ends with the window: a trace that goes on after it has not stopped early.
  const stderr = explained.stderr.toString().split('\n')
    .filter((line) => slotArgs.length === 0 || !/the trace stops after line/.test(line));
  assert.equal(result.stderr.toString(), stderr.join('\n'), name + ': stderr stays');
  const chart = run('backoff-chart', ['--svg', ...slotArgs], trace).stdout.toString();
  let slots = slotsOfExplanation(explained.stdout.toString());
  const numbers = await chartEvents(browser, chart);
  const page = await openPage(browser, file, sizes.laptop);
  const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#whole .step'),
    (s) => Number(s.dataset.step)));
  const first = shown[0];
  const last = shown[shown.length - 1];
  slots = new Map(shown.map((slot) => [slot, slots.get(slot)]));
  assert.deepEqual(await page.evaluate(eventsScript), numbers, name + ': the marks are the chart\'s');
  await expectStep(page, first, slots, first, last);
  await page.keyboard.press('ArrowRight');
  await expectStep(page, first + 1, slots, first, last);
  await page.keyboard.press('ArrowLeft');
  await expectStep(page, first, slots, first, last);
  await page.keyboard.press('ArrowLeft');
  await expectStep(page, first, slots, first, last);
  await page.keyboard.press('End');
  await expectStep(page, last, slots, first, last);
  await page.keyboard.press('ArrowRight');
  await expectStep(page, last, slots, first, last);
  await page.click('#previous');
  await expectStep(page, last - 1, slots, first, last);
  await page.keyboard.press('Home');
  await expectStep(page, first, slots, first, last);
  await page.click('#next');
  await page.click('#next');
  await expectStep(page, first + 2, slots, first, last);
  await page.fill('#step-slider', '3');
  await expectStep(page, first + 3, slots, first, last);
  await screenshotIsNotBlank(browser, page, path.join(workDir, name + '-laptop.png'));
  page.checkQuiet();
  await page.close();
  const linked = await openPage(browser, file + '#slot=' + (first + 4), sizes.projector);
  await expectStep(linked, first + 4, slots, first, last);
  await screenshotIsNotBlank(browser, linked, path.join(workDir, name + '-projector.png'));
  linked.checkQuiet();
  await linked.close();
  // A 4:3 projector puts the lines below the picture: they still begin on the first screen.
  const narrow = await openPage(browser, file + '#slot=' + last, sizes.oldProjector);
  const state = await expectStep(narrow, last, slots, first, last);
  assert.ok(state.linesTop < state.screenHeight - 100, 'the lines begin on the first screen');
  await screenshotIsNotBlank(browser, narrow, path.join(workDir, name + '-old-projector.png'));
  narrow.checkQuiet();
  await narrow.close();
}

// A corrupted trace opens at its fault, whatever the fragment says, with the line due.
async function checkWrongTrace(browser) {
  const right = fs.readFileSync(path.join(sourceDir, 'tests/golden/pt1b/worked-example.out'), 'latin1');
  const wrong = Buffer.from(right.replace('backing off to slot 6  collisions: 2',
    'backing off to slot 5  collisions: 2'), 'latin1');
  const explained = run('backoff-explain', ['pt1b-solver'], wrong);
  const { file, result } = writePage('wrong-trace', ['pt1b-solver'], wrong);
  assert.equal(result.status, 1);
  assert.equal(result.stderr.toString(), explained.stderr.toString());
  const page = await openPage(browser, file + '#slot=0', sizes.laptop);
  const state = await page.evaluate(() => ({
    step: document.body.dataset.step,
    mark: document.querySelector('#picture .current').dataset.slot,
    faults: Array.from(document.querySelectorAll('#current .fault'), (e) => e.textContent),
    verdict: document.querySelector('.verdict').textContent,
  }));
  assert.equal(state.step, '2');
  assert.equal(state.mark, '2');
  assert.equal(state.faults.length, 1);
  assert.match(state.faults[0], /Station 0: backing off to slot 5/);
  assert.match(state.faults[0], /due "\\tStation 0: backing off to slot 6  collisions: 2"/);
  assert.match(state.faults[0], /2 \+ 1 \+ \(3 mod 4\) = 6/);
  assert.match(state.verdict, /^Line 18 is wrong, in slot 2/);
  await screenshotIsNotBlank(browser, page, path.join(workDir, 'wrong-trace-laptop.png'));
  await page.setViewportSize(sizes.projector);
  await screenshotIsNotBlank(browser, page, path.join(workDir, 'wrong-trace-projector.png'));
  page.checkQuiet();
  await page.close();
}

async function main() {
  const browser = await launchBrowser(workDir);
  try {
    const worked = path.join(sourceDir, 'tests/golden/pt1b/worked-example.out');
    await checkRightTrace(browser, 'worked-example', 'pt1b-solver', worked);
    const pt1ab = path.join(workDir, 'pt1ab.out');
    fs.writeFileSync(pt1ab, run('pt1ab-solver', []).stdout);
    await checkRightTrace(browser, 'pt1ab', 'pt1ab-solver', pt1ab);
    // A live run of backoff-trace5, cut by head, seen through a window.
    const trace5 = path.join(workDir, 'trace5.out');
    execFileSync('sh', ['-c', '"$0" 2>/dev/null | head -n 400 > trace5.out', bin('backoff-trace5')],
      { cwd: workDir });
    await checkRightTrace(browser, 'trace5-window', 'backoff-trace5', trace5, ['--slots=10-25']);
    await checkWrongTrace(browser);
  } finally {
    await browser.close();
  }
  console.log('check-trace-pages: every check passed');
}

main().catch((error) => {
  console.error('check-trace-pages: ' + (error.stack || error));
  process.exit(1);
});
