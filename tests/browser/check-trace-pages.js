// Opens backoff-explain's --html pages of real runs in headless Chromium and Firefox ESR, on
// every screen of page_driver.js, and steps through them as a student would (walk.js): keys,
// buttons, the slider, the fragment, a corrupted trace; runs axe-core on each and prints each
// to PDF. Screenshots of every size and the PDFs are left in WORK_DIR, to be looked at.
//
// usage: node check-trace-pages.js BIN_DIR SOURCE_DIR WORK_DIR
// puppeteer-core and axe-core come from the folder `npm ci` installed them in (NODE_PATH); the
// browsers are Debian's chromium and firefox-esr, pdftotext Debian's poppler-utils, on PATH.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowsers, openPage, sizes } = require('./page_driver.js');
const { checkEverywhere } = require('./page_table.js');
const { readState } = require('./walk.js');
const { checkFirstPage, checkPrintedTrace, pageText } = require('./print_check.js');
const { checkSliderWords } = require('./slider_words.js');
const { injectedLine, checkPolicyHolds } = require('./policy_check.js');

const [binDir, sourceDir, workDir] = process.argv.slice(2);
const bin = (name) => path.join(binDir, name);
const numbersFile = path.join(workDir, 'Lumaro_part1_rn.txt');
fs.rmSync(workDir, { recursive: true, force: true });
fs.mkdirSync(workDir, { recursive: true });
fs.copyFileSync(path.join(sourceDir, 'tests/golden/pt1b/worked-example.txt'), numbersFile);
const laptop = sizes.find((size) => size.name === 'laptop');
const oldProjector = sizes.find((size) => size.name === 'old-projector');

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

async function pageFacts(browser, file) {
  const page = await openPage(browser, file, laptop);
  const facts = await page.evaluate(() => ({
    numbers: Array.from(document.querySelectorAll('#whole .step'), (s) => Number(s.dataset.step)),
    title: document.querySelector('h1').textContent,
    verdict: document.querySelector('.verdict').textContent,
    stations: new Set(Array.from(document.querySelectorAll('svg [data-station]'),
      (e) => e.dataset.station)).size,
  }));
  facts.events = await page.evaluate(eventsScript);
  page.checkQuiet();
  await page.close();
  return facts;
}

// A right trace: every way of stepping on every screen in both browsers, the marks against
// backoff-chart's, the lines against backoff-explain's without --html, and print.
async function checkRightTrace(browsers, name, program, traceFile, args = []) {
  const trace = fs.readFileSync(traceFile);
  const slotArgs = args.filter((a) => a.startsWith('--slots'));
  const explained = run('backoff-explain', [...args.filter((a) => !slotArgs.includes(a)),
    program], trace);
  const { file, result } = writePage(name, [...args, program], trace);
  assert.equal(result.status, explained.status, name + ': the exit status stays');
  // The check ends with the window: a trace that goes on after it has not stopped early.
  const stderr = explained.stderr.toString().split('\n')
    .filter((line) => slotArgs.length === 0 || !/the trace stops after line/.test(line));
  assert.equal(result.stderr.toString(), stderr.join('\n'), name + ': stderr stays');
  const chart = run('backoff-chart', ['--svg', ...slotArgs], trace)
    .stdout.toString();
  const facts = await pageFacts(browsers[0].browser, file);
  assert.deepEqual(facts.events, await chartEvents(browsers[0].browser, chart),
    name + ': the marks are the chart\'s');
  const all = slotsOfExplanation(explained.stdout.toString());
  const lines = new Map(facts.numbers.map((slot) => [slot, all.get(slot)]));
  const printed = await checkEverywhere(browsers, file, { name, numbers: facts.numbers,
    openingIndex: 0, stepName: 'slot', lines }, workDir);
  for (const { name: browserName, pages } of printed) {
    const label = name + ' printed by ' + browserName;
    checkFirstPage(pages, facts, label);
    checkPrintedTrace(pages, { slots: facts.numbers, stations: facts.stations }, label);
  }
  return { file, facts, lines };
}

// A fragment that names a slot beyond the last opens the last, and says so; one before the
// first opens the first.
async function checkFragmentsOutside(browsers, file, facts, lines) {
  const first = facts.numbers[0];
  const last = facts.numbers[facts.numbers.length - 1];
  for (const { name, browser } of browsers) {
    for (const [fragment, slot] of [['#slot=99999', last], ['#slot=0', first], ['#slot=x', first]]) {
      const page = await openPage(browser, file + fragment, laptop);
      const { shown } = await page.evaluate(readState);
      assert.equal(shown.step, String(slot), name + ': ' + fragment + ' opens slot ' + slot);
      assert.equal(shown.hash, '#slot=' + slot, name + ': ' + fragment + ' becomes #slot=' + slot);
      assert.deepEqual(shown.lines, lines.get(slot));
      page.checkQuiet();
      await page.close();
    }
  }
}

// The slider says the step shown in both engines' accessibility trees, as the page opens and
// after a step by key.
async function checkSliderInTrees(browsers, file, numbers) {
  const words = (n) => 'slot ' + n + ' of ' + numbers[0] + ' to ' + numbers[numbers.length - 1];
  for (const { name, browser } of browsers.filter((b) => !b.darkOnly)) {
    const page = await openPage(browser, file, laptop);
    await checkSliderWords(name, page, words(numbers[0]), numbers[0], file + ' in ' + name);
    await page.focus('#step-slider');
    await page.keyboard.press('ArrowRight');
    await checkSliderWords(name, page, words(numbers[1]), numbers[1],
      file + ' in ' + name + ', a slot on');
    page.checkQuiet();
    await page.close();
  }
}

// On a 1024x768 projector the picture's box shows a block of the chart whole, its channel and
// senders rows with the stations', and the first screen holds several of the step's lines
// (all of them, for a step of fewer).
const projectorLines = 6;

async function checkOnProjector(browsers, file, label) {
  for (const { name, browser } of browsers.filter((b) => !b.darkOnly)) {
    const page = await openPage(browser, file, oldProjector);
    const seen = await page.evaluate(() => {
      const box = document.getElementById('picture');
      const view = box.getBoundingClientRect();
      const bottom = view.top + box.clientTop + box.clientHeight;
      const rows = Array.from(box.querySelector('.labels').querySelectorAll('text'));
      const senders = rows.find((e) => e.textContent === 'senders');
      const channel = rows.find((e) => e.textContent === 'channel');
      const lines = Array.from(document.querySelectorAll('#current .line'));
      return {
        sendersBottom: Math.round(senders.getBoundingClientRect().bottom),
        channelBottom: Math.round(channel.getBoundingClientRect().bottom),
        boxBottom: Math.round(bottom),
        lines: lines.length,
        onScreen: lines.filter((e) => e.getBoundingClientRect().top + 16 <= window.innerHeight)
          .length,
      };
    });
    const at = label + ' in ' + name + ' at 1024x768';
    assert.ok(seen.channelBottom <= seen.boxBottom && seen.sendersBottom <= seen.boxBottom,
      at + ': the box cuts the channel or senders row (' + JSON.stringify(seen) + ')');
    assert.ok(seen.onScreen >= Math.min(projectorLines, seen.lines),
      at + ': ' + seen.onScreen + ' of the step\'s lines on the first screen');
    page.checkQuiet();
    await page.close();
  }
}

// The policy holds for a trace whose wrong line carries markup: written escaped, and with the
// escaping undone by the test.
async function checkInjectedLine(browsers) {
  const right = fs.readFileSync(path.join(sourceDir, 'tests/golden/pt1b/worked-example.out'), 'latin1');
  const hostile = Buffer.from(right.replace('\tStation 0: backing off to slot 6  collisions: 2',
    injectedLine), 'latin1');
  const { file, result } = writePage('injected-line', ['pt1b-solver'], hostile);
  assert.equal(result.status, 1, 'the injected line is wrong');
  assert.ok(!result.stdout.toString().includes('<script>document'), 'the line is written escaped');
  await checkPolicyHolds(browsers, file, path.join(workDir, 'injected-unescaped.html'), laptop);
}

// A corrupted trace opens at its fault, whatever the fragment says, with the line due; on
// paper the fault stands on page 1.
async function checkWrongTrace(browsers) {
  const right = fs.readFileSync(path.join(sourceDir, 'tests/golden/pt1b/worked-example.out'), 'latin1');
  const wrong = Buffer.from(right.replace('backing off to slot 6  collisions: 2',
    'backing off to slot 5  collisions: 2'), 'latin1');
  const explained = run('backoff-explain', ['pt1b-solver'], wrong);
  const { file, result } = writePage('wrong-trace', ['pt1b-solver'], wrong);
  assert.equal(result.status, 1);
  assert.equal(result.stderr.toString(), explained.stderr.toString());
  for (const { name, browser } of browsers) {
    const page = await openPage(browser, file + '#slot=0', laptop);
    const state = await page.evaluate(() => ({
      step: document.body.dataset.step,
      hash: window.location.hash,
      mark: document.querySelector('#picture .current').dataset.slot,
      faults: Array.from(document.querySelectorAll('#current .fault'), (e) => e.textContent),
      verdict: document.querySelector('.verdict').textContent,
    }));
    assert.equal(state.step, '2', name);
    assert.equal(state.hash, '#slot=2', name);
    assert.equal(state.mark, '2', name);
    assert.equal(state.faults.length, 1, name);
    assert.match(state.faults[0], /Station 0: backing off to slot 5/);
    assert.match(state.faults[0], /due "\\tStation 0: backing off to slot 6  collisions: 2"/);
    assert.match(state.faults[0], /2 \+ 1 \+ \(3 mod 4\) = 6/);
    assert.match(state.verdict, /^Line 18 is wrong, in slot 2/);
    page.checkQuiet();
    await page.close();
  }
  const facts = await pageFacts(browsers[0].browser, file);
  const printed = await checkEverywhere(browsers, file, { name: 'wrong-trace',
    numbers: facts.numbers, openingIndex: facts.numbers.length - 1, stepName: 'slot' }, workDir);
  for (const { name, pages } of printed) {
    const label = 'wrong-trace printed by ' + name;
    checkFirstPage(pages, { ...facts, fault: 'wrong: due "\\tStation 0: backing off to slot 6' },
      label);
    checkPrintedTrace(pages, { slots: facts.numbers, stations: facts.stations }, label);
    // The trace goes on after its wrong line: the key's "?" is where the check stops.
    const text = pages.map(pageText).join('\n').replace(/\s+/g, ' ');
    assert.ok(!text.includes('the trace stops within this slot'), label + ': the key says the ' +
      'trace stops');
    assert.ok(text.includes('the check stops at the wrong line, within this slot'),
      label + ': the key says where the check stops');
  }
  await checkOnProjector(browsers, file, 'wrong-trace');
}

async function main() {
  const browsers = await launchBrowsers();
  try {
    const worked = path.join(sourceDir, 'tests/golden/pt1b/worked-example.out');
    const example = await checkRightTrace(browsers, 'worked-example', 'pt1b-solver', worked);
    await checkFragmentsOutside(browsers, example.file, example.facts, example.lines);
    const pt1ab = path.join(workDir, 'pt1ab.out');
    fs.writeFileSync(pt1ab, run('pt1ab-solver', []).stdout);
    await checkRightTrace(browsers, 'pt1ab', 'pt1ab-solver', pt1ab);
    // A live run of backoff-trace5, cut by head, seen through windows: a short one, and the
    // README's lecture page, whose chart has several blocks.
    const trace5 = path.join(workDir, 'trace5.out');
    execFileSync('sh', ['-c', '"$0" 2>/dev/null | head -n 3000 > trace5.out', bin('backoff-trace5')],
      { cwd: workDir });
    const windowPage = await checkRightTrace(browsers, 'trace5-window', 'backoff-trace5', trace5,
      ['--slots=10-25']);
    await checkSliderInTrees(browsers, windowPage.file, windowPage.facts.numbers);
    const lecture = await checkRightTrace(browsers, 'trace5-lecture', 'backoff-trace5', trace5,
      ['--slots=0-80']);
    await checkOnProjector(browsers, lecture.file, 'trace5-lecture');
    await checkWrongTrace(browsers);
    await checkInjectedLine(browsers);
  } finally {
    await Promise.all(browsers.map(({ browser }) => browser.close()));
  }
  console.log('check-trace-pages: every check passed');
}

main().catch((error) => {
  console.error('check-trace-pages: ' + (error.stack || error));
  process.exit(1);
});
