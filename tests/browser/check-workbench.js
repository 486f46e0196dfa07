// The three workbench pages in headless Chromium and Firefox, opened from file:// and driven by
// their own controls: every verdict, message and output they show is the native program's;
// what the hints and verdict pages do not show; file names that look like options; the slot
// count's cap; the options file and hidden options; a bad numbers file; the result in sight on
// a phone; a long trace without a frame over a second; the page's policy; axe-core in the
// light and the dark scheme. Screenshots are left in OUTPUT for a person to look at.
//
// usage: node check-workbench.js PAGE_FOLDER NATIVE_BIN SOURCE_DIR OUTPUT
//
// Drives Debian's chromium and firefox-esr through puppeteer-core (npm ci in tests/browser);
// runs on Node 18.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowsers, sizes } = require('./page_driver.js');
const { fixtures } = require('./workbench_fixtures.js');
const { openWorkbench, chooseFile, dropFile, typeText, press, stepFrame, verdictInSight,
  startFrameWatch, axeViolations, cleanUpFiles } = require('./workbench_driver.js');

const [pageFolder, nativeBin, sourceDir, outputDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const pages = {
  full: path.join(pageFolder, 'lumaro-workbench.html'),
  hints: path.join(pageFolder, 'lumaro-workbench-hints.html'),
  verdict: path.join(pageFolder, 'lumaro-workbench-verdict.html'),
};
const size = (name) => sizes.find((each) => each.name === name);
const laptop = size('laptop');
const phone = size('phone');
const given = fixtures(nativeBin, sourceDir);
const { native, numbers, withNumbers } = given;
const problems = [];

function expect(condition, what) {
  if (!condition) problems.push(what);
}

const verdictOf = (status) => (status === 0 ? 'right' : status === 1 ? 'wrong' : 'trouble');

// The native check of a trace as the page runs it: the numbers by --numbers, names after --.
function nativeCheck(files, work, { show = [], numbersName = 'Lumaro_part1_rn.txt', program = 'pt1b-solver' } = {}) {
  const name = work === '-' ? './-' : work;
  return native('backoff-explain', [...show, '--numbers', numbersName, '--', program, name], files);
}

function expectSame(shown, due, at) {
  expect(shown.verdict === verdictOf(due.status), at + ': judged ' + shown.verdict + ', the command line ' + verdictOf(due.status));
  expect(shown.messages === due.stderr, at + ': the message differs from the command line\'s: ' + shown.messages + ' | ' + due.stderr);
}

async function screenshot(page, name) {
  await page.screenshot({ path: path.join(outputDir, name + '.png'), fullPage: true });
}

function expectQuiet(page, at) {
  const found = page.problems();
  expect(found.length === 0, at + ': ' + found.join(' | '));
}

// --- The full page: a check, a run, the words, the file names ---

async function checkOfWrongTrace(browser, at) {
  for (const screen of [laptop, phone]) {
    const page = await openWorkbench(browser, pages.full, screen);
    const where = at + ' at ' + screen.name;
    const ran = await page.evaluate((text) => window.lumaro.run('pt1b-solver', [], { 'Lumaro_part1_rn.txt': text }), numbers);
    expect(ran.stdout === given.trace && ran.stderr === '' && ran.status === 0, where + ': lumaro.run of pt1b-solver differs from the native program');
    await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
    await dropFile(page, 'work', 'mine.txt', given.wrongTrace);
    const shown = await press(page, 'check', 60000, { keyboard: screen === phone });
    const due = nativeCheck(withNumbers({ 'mine.txt': given.wrongTrace }), 'mine.txt');
    expectSame(shown, due, where + ', a wrong trace');
    expect(shown.output === due.stdout, where + ': the explained text differs from the command line\'s');
    const steps = await stepFrame(page);
    expect(Number(steps.step) === given.faultSlot, where + ': the step-through view opens at slot ' + steps.step + ', not the fault\'s ' + given.faultSlot);
    expect(steps.faults > 0 && steps.faultInSight, where + ': the wrong line is not in sight in the step-through view');
    const sight = await verdictInSight(page);
    expect(sight.inView && sight.focused, where + ': the verdict is not in view with the focus: ' + JSON.stringify(sight));
    expect(shown.downloads.includes('Download the picture (SVG)'), where + ': no picture offered');
    const wraps = await page.evaluate(() => {
      const box = document.getElementById('output');
      return box.scrollWidth <= box.clientWidth + 1 && box.tabIndex === 0;
    });
    expect(wraps, where + ': the explained text does not wrap or cannot be reached by keyboard');
    await screenshot(page, browser.name + '-check-' + screen.name);
    const stepped = await page.evaluate(() => {
      const inner = document.querySelector('#steps iframe').contentDocument;
      inner.getElementById('previous').click();
      return Number(inner.body.dataset.step);
    });
    expect(stepped === given.faultSlot - 1, where + ': Previous steps to ' + stepped);
    expectQuiet(page, where);
    await page.close();
  }
}

async function runs(browser, at) {
  const page = await openWorkbench(browser, pages.full, laptop);
  await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
  const ran = await press(page, 'run');
  expect(ran.output === given.trace && ran.verdict === 'right', at + ': Run the program shows other than pt1b-solver prints');
  expect(await page.$('#picture svg') !== null, at + ': the run is not drawn');
  expect(!/exit status/.test(ran.words), at + ': the run speaks of exit statuses: ' + ran.words);
  await screenshot(page, browser.name + '-run-laptop');
  // backoff-trace5 stopped after N slots is a clean end; the count is held to 1000.
  await page.select('#program', 'backoff-trace5');
  for (const [asked, slots] of [['40', 40], ['3000', 1000], ['2e9', 1000]]) {
    await page.evaluate((value) => {
      document.getElementById('slot-count').value = value;
    }, asked);
    const shown = await press(page, 'run');
    const where = at + ', backoff-trace5 for ' + asked + ' slots';
    expect(shown.clearedAtOnce, where + ': the last verdict stays while the new run starts');
    expect(shown.verdict === 'right' && shown.messages === '', where + ': not a clean end: ' + shown.words + ' ' + shown.messages);
    // The generator's draws differ from run to run: the run is the first slots of a right trace.
    const headers = Array.from(shown.output.matchAll(/^Checking time slot: (\d+)$/gm), (match) => Number(match[1]));
    const replayed = nativeCheck(withNumbers({ 'run.txt': shown.output }), 'run.txt', { program: 'backoff-trace5' });
    expect(headers.length === slots && headers[slots - 1] === slots - 1 && replayed.status === 0,
      where + ': the output is not the first ' + slots + ' slots of a right trace: ' + headers.length + ' slots, ' + replayed.stderr);
    expect(shown.words.includes('stopped after ' + slots + ' slots'), where + ': ' + shown.words);
    const field = await page.$eval('#slot-count', (input) => input.value);
    expect(Number(field) === slots, where + ': the field holds ' + field);
  }
  // rtt-table: its tables, its picture to download, fitting a phone.
  await page.select('#program', 'rtt-table');
  await page.setViewport({ width: phone.width, height: phone.height });
  const tables = await press(page, 'run');
  expect(tables.downloads.includes('Download the picture (SVG)'), at + ': rtt-table\'s run has no picture to download');
  const fits = await page.$eval('#picture svg', (svg) => svg.getBoundingClientRect().right <= window.innerWidth);
  expect(fits, at + ': rtt-table\'s chart is cut on a phone');
  await screenshot(page, browser.name + '-run-tables-phone');
  expectQuiet(page, at + ', runs');
  await page.close();
}

// File names that look like options or standard input are the student's files; a file's
// bytes reach the program as they are (a byte-order mark too, and old-Mac line ends, which
// the checker reads and notes).
const nameCases = [
  { name: '--help', content: () => given.wrongTrace },
  { name: '-', content: () => given.wrongTrace },
  { name: '--version', content: () => given.trace },
  { name: 'bom.txt', content: () => '\uFEFF' + given.trace },
  { name: 'old-mac.txt', content: () => given.trace.replace(/\n/g, '\r') },
  { name: 'photo.jpg', content: () => '\u00ff\u00d8\u00ff\u0000binary', message: 'backoff-explain: photo.jpg:1: ' },
];

async function namesAndStreams(browser, at) {
  const page = await openWorkbench(browser, pages.full, laptop);
  await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
  for (const { name, content, hint, message } of nameCases) {
    await chooseFile(page, 'work', name, content());
    const shown = await press(page, 'check');
    const due = nativeCheck(withNumbers({ [name]: content() }), name);
    expectSame(shown, due, at + ', a trace named ' + JSON.stringify(name));
    expect(shown.output === due.stdout, at + ', a trace named ' + JSON.stringify(name) + ': the explained text differs');
    expect(!hint || shown.words.includes(hint), at + ', a trace named ' + name + ': the page does not say ' + hint + ': ' + shown.words);
    expect(!message || shown.messages.startsWith(message), at + ', a trace named ' + name + ': the message is ' + shown.messages);
  }
  // A numbers file named like an option or standard input is the numbers file.
  for (const name of ['--help', '-']) {
    await chooseFile(page, 'numbers', name, numbers);
    await chooseFile(page, 'work', 'mine.txt', given.wrongTrace);
    const shown = await press(page, 'check');
    const due = nativeCheck({ [name]: numbers, 'mine.txt': given.wrongTrace }, 'mine.txt', { numbersName: name === '-' ? './-' : name });
    expectSame(shown, due, at + ', a numbers file named ' + JSON.stringify(name));
    expect(shown.verdict === 'wrong', at + ', a numbers file named ' + JSON.stringify(name) + ': judged ' + shown.verdict);
  }
  // The numbers and the trace swapped: the messages name the files as the student gave them.
  await chooseFile(page, 'numbers', 'mine.txt', given.trace);
  await chooseFile(page, 'work', 'numbers.txt', numbers);
  const swapped = await press(page, 'check');
  expect(swapped.messages.includes('numbers.txt') && !swapped.messages.includes('Lumaro_part1_rn.txt'),
    at + ': the swapped files are not named as given: ' + swapped.messages);
  // A wrong pt1c-solver report: no step-through view to speak of.
  await page.select('#program', 'pt1c-solver');
  await chooseFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
  await chooseFile(page, 'work', 'report.txt', given.wrongReport);
  const report = await press(page, 'check');
  expectSame(report, nativeCheck(withNumbers({ 'report.txt': given.wrongReport }), 'report.txt', { program: 'pt1c-solver' }), at + ', a wrong report');
  expect(!report.words.includes('step-through'), at + ': the verdict of a report speaks of a step-through view: ' + report.words);
  // "Edit it as text" opens the file chosen in its box.
  await page.click('#work-clear');
  await page.waitForFunction(() => document.getElementById('work-text').value !== '');
  const edited = await page.$eval('#work-text', (area) => area.value);
  expect(edited === given.wrongReport, at + ': "Edit it as text" does not open the file chosen');
  const names = await page.$$eval('input[type="file"]', (inputs) => inputs.map((input) => input.labels[0].textContent));
  expect(new Set(names).size === names.length, at + ': file fields share a name: ' + names.join(' | '));
  expectQuiet(page, at + ', names');
  await page.close();
}

// A numbers file the replay cannot use is the trouble, named with its word.
const numbersCases = [
  { name: 'commas.txt', content: () => numbers.trim().split(/\s+/).join(', ') + '\n', hint: '' },
  { name: 'empty.txt', content: () => '', hint: 'is empty' },
  { name: 'utf16.txt', content: () => Buffer.from('\uFEFF' + numbers, 'utf16le'), hint: 'UTF-16' },
];

async function badNumbers(browser, at) {
  const page = await openWorkbench(browser, pages.full, laptop);
  await chooseFile(page, 'work', 'mine.txt', given.trace);
  for (const { name, content, hint } of numbersCases) {
    await chooseFile(page, 'numbers', name, content());
    const shown = await press(page, 'check');
    const where = at + ', the numbers file ' + name;
    const due = nativeCheck({ [name]: content(), 'mine.txt': given.trace }, 'mine.txt', { numbersName: name });
    expectSame(shown, due, where);
    expect(shown.verdict === 'trouble' && shown.messages.includes(name), where + ': the trace is blamed: ' + shown.words + ' ' + shown.messages);
    expect(shown.words.includes(hint), where + ': the page does not say ' + hint + ': ' + shown.words);
  }
  expectQuiet(page, at + ', numbers');
  await page.close();
}

// --- Tables: the options file beside "Which table", nothing hidden, no empty picture ---

async function tables(browser, at) {
  const page = await openWorkbench(browser, pages.full, laptop);
  await page.select('#program', 'rtt-table');
  await page.select('#table', 'P3A.txt');
  await typeText(page, 'work', given.slipTable);
  const slip = await press(page, 'check');
  expectSame(slip, native('rtt-explain', ['--', 'P3A.txt'], { 'P3A.txt': given.slipTable }), at + ', a table with a slip');
  const steps = await stepFrame(page);
  expect(steps.faults > 0 && steps.faultInSight, at + ', a table with a slip: the wrong row is not in sight in the step-through view');
  const sight = await verdictInSight(page);
  expect(sight.inView && sight.focused, at + ', a table: the verdict is not in view with the focus');
  // Another exercise without its options: said in words, not in a usage message.
  await page.select('#table', 'table.txt');
  await typeText(page, 'work', given.exerciseTable);
  const missing = await press(page, 'check');
  expect(missing.verdict === 'trouble' && missing.words.includes('the gain of EstimatedRTT') && !/Usage|--help/.test(missing.words + missing.messages),
    at + ': missing options are not said in words: ' + missing.words + missing.messages);
  // Its options file fills the fields and says what it set.
  await chooseFile(page, 'options-file', 'options', fs.readFileSync(given.optionsFile));
  await page.waitForFunction(() => !document.getElementById('options-set').hidden);
  const filled = await page.evaluate(() => ({
    gain: document.getElementById('gain').value,
    estimate: document.getElementById('estimate').value,
    set: document.getElementById('options-set').textContent,
    applies: document.getElementById('applies').textContent,
  }));
  const option = (name) => given.exerciseOptions[given.exerciseOptions.indexOf('--' + name) + 1];
  expect(filled.gain === option('gain') && filled.estimate === option('estimate'), at + ': the options file does not fill the fields: ' + JSON.stringify(filled));
  expect(filled.set.includes(option('estimate')) && filled.applies.includes(option('estimate')), at + ': what the options file set is not shown beside the button');
  const exercise = await press(page, 'check');
  expectSame(exercise, native('rtt-explain', [...given.exerciseOptions, '--', 'my-table.txt'], { 'my-table.txt': given.exerciseTable }), at + ', an exercise\'s table');
  await screenshot(page, browser.name + '-exercise-laptop');
  // Back to P3A: nothing of the exercise stays, and a right P3A is right.
  await page.select('#table', 'P3A.txt');
  const cleared = await page.evaluate(() => ['gain', 'estimate', 'deviation', 'samples', 'rows'].every((id) => document.getElementById(id).value === ''));
  expect(cleared, at + ': the exercise\'s options stay after P3A is chosen');
  await typeText(page, 'work', given.p3a);
  const right = await press(page, 'check');
  expect(right.verdict === 'right', at + ': a right P3A.txt is judged ' + right.verdict + ': ' + right.messages);
  // A table rtt-plot cannot draw: no empty download, the program's word instead.
  await typeText(page, 'work', given.wordCellTable);
  const wordCell = await press(page, 'check');
  expect(wordCell.verdict === 'wrong' && !wordCell.downloads.includes('Download the picture (SVG)') && wordCell.notes.includes('rtt-plot: '),
    at + ': a table without a picture offers one: ' + wordCell.downloads.join(', ') + ' ' + wordCell.notes);
  // Cells separated by commas: right, its note no fault.
  await typeText(page, 'work', given.csvTable);
  const csv = await press(page, 'check');
  const csvDue = native('rtt-explain', ['--', 'P3A.txt'], { 'P3A.txt': given.csvTable });
  expectSame(csv, csvDue, at + ', a table in CSV');
  const warned = await page.$eval('#messages', (box) => box.classList.contains('warnings'));
  expect(csv.verdict === 'right' && warned, at + ', a table in CSV: ' + csv.verdict + ', its note ' + (warned ? '' : 'not ') + 'a warning');
  expectQuiet(page, at + ', tables');
  await page.close();
}

// --- The hints and verdict pages: what they are, what they do not show ---

async function markedPages(browser, at) {
  for (const show of ['hints', 'verdict']) {
    const page = await openWorkbench(browser, pages[show], laptop);
    const where = at + ', the ' + show + ' page';
    const kind = await page.evaluate(() => ({
      says: document.getElementById('page-kind').textContent,
      shows: window.lumaro.shows,
      absent: ['run', 'output', 'steps', 'slots', 'picture', 'slot-count'].filter((id) => document.getElementById(id) === null).length,
    }));
    expect(kind.shows === show && kind.says.includes(show === 'hints' ? 'hints' : 'verdict') && kind.absent === 6,
      where + ': ' + JSON.stringify(kind));
    await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
    await dropFile(page, 'work', 'mine.txt', given.wrongTrace);
    const shown = await press(page, 'check');
    const due = nativeCheck(withNumbers({ 'mine.txt': given.wrongTrace }), 'mine.txt', { show: ['--show', show] });
    expectSame(shown, due, where + ', a wrong trace');
    expect(shown.verdict === 'wrong', where + ': a wrong trace is judged ' + shown.verdict + ': ' + shown.messages);
    expect(!shown.messages.includes('expected') && shown.downloads.length === 0 && shown.output === null,
      where + ': the due line or the explained text is shown: ' + shown.messages);
    await page.select('#program', 'rtt-table');
    await typeText(page, 'work', given.slipTable);
    const table = await press(page, 'check');
    expectSame(table, native('rtt-explain', ['--show', show, '--', 'P3A.txt'], { 'P3A.txt': given.slipTable }), where + ', a table with a slip');
    expect(table.verdict === 'wrong' && !/expected \d/.test(table.messages), where + ': a table with a slip is judged ' + table.verdict + ', or the value due is shown: ' + table.messages);
    await screenshot(page, browser.name + '-' + show + '-laptop');
    expectQuiet(page, where);
    await page.close();
  }
}

// --- The page's policy: escaping turned off, an injected script still does not run ---

async function policy(browser, at) {
  const page = await openWorkbench(browser, pages.full, laptop);
  const meta = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (element) => element.content);
  const scripts = /script-src ([^;]*)/.exec(meta)[1];
  expect(!scripts.includes('unsafe-inline') && meta.includes("connect-src 'none'") && !/https?:/.test(meta), at + ': the policy allows too much: ' + meta);
  const injected = '<img src=data:, onerror=window.injected=1><script>window.injected=2</script>';
  await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
  await dropFile(page, 'work', 'mine.txt', given.trace.replace('\n', '\n' + injected + '\n'));
  const shown = await press(page, 'check');
  expect(shown.messages.includes(injected), at + ': the injected line is not shown as text: ' + shown.messages);
  const ran = await page.evaluate(async () => {
    const messages = document.getElementById('messages');
    messages.append(document.createRange().createContextualFragment(messages.textContent));
    await new Promise((resolve) => setTimeout(resolve, 300));
    return window.injected;
  });
  expect(ran === undefined, at + ': an injected script ran: ' + ran);
  page.problems();  // the policy's own reports of what it refused
  await page.close();
}

// --- axe-core and the dark scheme, after a check and after a run ---

async function accessible(browser, at, dark) {
  for (const screen of [laptop, phone]) {
    const page = await openWorkbench(browser, pages.full, screen);
    if (dark && !browser.darkOnly) await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    const where = at + (dark ? ' in the dark scheme' : '') + ' at ' + screen.name;
    const isDark = await page.evaluate(() => window.matchMedia('(prefers-color-scheme: dark)').matches);
    expect(isDark === dark, where + ': the scheme is not the one asked for');
    await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
    await dropFile(page, 'work', 'mine.txt', given.trace);
    await press(page, 'check');
    await stepFrame(page);
    const checked = await axeViolations(page);
    expect(checked.length === 0, where + ', after a check: ' + checked.join('; '));
    if (dark) await screenshot(page, browser.name + '-dark-check-' + screen.name);
    await press(page, 'run');
    const ran = await axeViolations(page);
    expect(ran.length === 0, where + ', after a run: ' + ran.join('; '));
    if (dark) await screenshot(page, browser.name + '-dark-run-' + screen.name);
    expectQuiet(page, where);
    await page.close();
  }
}

// --- A long trace: shown a part at a time, the page answering throughout ---

async function longTrace(browser, at, trace) {
  const page = await openWorkbench(browser, pages.full, laptop);
  await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
  await page.select('#program', 'backoff-trace5');
  const stopWatch = await startFrameWatch(page);
  await chooseFile(page, 'work', 'long.txt', trace);
  const started = Date.now();
  const shown = await press(page, 'check', 300000);
  await stepFrame(page);
  const longest = await stopWatch();
  console.log(at + ': a trace of ' + (trace.length / 1e6).toFixed(0) + ' MB checked and shown in ' +
    ((Date.now() - started) / 1000).toFixed(1) + ' s, the longest frame ' + longest + ' ms');
  expect(shown.verdict === 'right', at + ': the long trace is judged ' + shown.verdict + ': ' + shown.messages);
  expect(longest < 1000, at + ': the page did not answer for ' + longest + ' ms');
  expect(await page.$eval('#output-more', (more) => !more.hidden), at + ': the long output is not shown a part at a time');
  expectQuiet(page, at + ', a long trace');
  await page.close();
}

(async () => {
  fs.rmSync(outputDir, { recursive: true, force: true });
  fs.mkdirSync(outputDir, { recursive: true });
  const long = given.trace5(0, 47000000);
  const browsers = await launchBrowsers();
  try {
    for (const browser of browsers) {
      const at = browser.name;
      if (browser.darkOnly) {
        await accessible(browser, at, true);
        continue;
      }
      await checkOfWrongTrace(browser, at);
      await runs(browser, at);
      await namesAndStreams(browser, at);
      await badNumbers(browser, at);
      await tables(browser, at);
      await markedPages(browser, at);
      await policy(browser, at);
      await accessible(browser, at, false);
      if (browser.name === 'chromium') await accessible(browser, at, true);
      await longTrace(browser, at, long);
    }
  } finally {
    await Promise.all(browsers.map(({ browser }) => browser.close()));
    cleanUpFiles();
    given.cleanUp();
  }
  if (problems.length > 0) {
    console.error('check-workbench: ' + problems.join('\ncheck-workbench: '));
    process.exit(1);
  }
  console.log('check-workbench: Chromium and Firefox agree with the command line');
})().catch((error) => {
  console.error('check-workbench: ' + (error.stack || String(error)));
  process.exit(1);
});
