// The workbench page in headless Chromium and Firefox: opened from file://, it checks a trace
// dropped with one wrong line (the verdict, the message, the fault marked in the step-through
// view, stepping), runs pt1b-solver as the native program does, checks a table with a slip,
// and sends no request anywhere. Screenshots of a laptop's and a phone's screen are left in
// OUTPUT for a person to look at.
//
// usage: node check-workbench.js PAGE NATIVE_BIN SOURCE_DIR OUTPUT
//
// Drives Debian's chromium and firefox-esr through puppeteer-core (npm ci in tests/browser);
// runs on Node 18.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const [pagePath, nativeBin, sourceDir, outputDir] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const sizes = [
  { name: 'laptop', width: 1366, height: 768 },
  { name: 'phone', width: 390, height: 844 },
];
const problems = [];

function fail(message) {
  console.error('check-workbench: ' + message);
  process.exit(1);
}

function expect(condition, what) {
  if (!condition) problems.push(what);
}

function onPath(names, debianPackage) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  return fail('no ' + names.join(' or ') + ' on PATH: install the Debian package ' + debianPackage);
}

function puppeteer() {
  try {
    return require('puppeteer-core');
  } catch {
    return fail('puppeteer-core is not installed: run npm ci in tests/browser');
  }
}

const runsAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const browsers = [
  {
    name: 'chromium',
    options: () => ({
      browser: 'chrome',
      executablePath: onPath(['chromium'], 'chromium'),
      headless: true,
      args: ['--disable-background-networking', '--disable-component-update', '--no-first-run',
        '--no-default-browser-check', ...(runsAsRoot ? ['--no-sandbox'] : [])],
    }),
  },
  {
    name: 'firefox',
    options: () => ({
      browser: 'firefox',
      executablePath: onPath(['firefox-esr', 'firefox'], 'firefox-esr'),
      headless: true,
      extraPrefsFirefox: {
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
      },
    }),
  },
];

// What a native program prints in a folder holding files, with its messages and status.
function native(program, args, files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'workbench-native.'));
  try {
    for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), content);
    try {
      const stdout = execFileSync(path.join(nativeBin, program), args,
        { cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
      return { stdout, stderr: '', status: 0 };
    } catch (error) {
      return { stdout: error.stdout, stderr: error.stderr, status: error.status };
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const numbers = fs.readFileSync(path.join(sourceDir, 'examples', 'Lumaro_part1_rn.txt'), 'utf8');
const trace = native('pt1b-solver', [], { 'Lumaro_part1_rn.txt': numbers }).stdout;
// One wrong line: station 0's second backoff without its "+ 1".
const traceLines = trace.split('\n');
const wrongAt = traceLines.findIndex((line, i) => i > 10 && /Station 0: backing off to slot \d+/.test(line));
const wrongSlot = Number(/slot (\d+)/.exec(traceLines[wrongAt])[1]);
traceLines[wrongAt] = traceLines[wrongAt].replace(/slot \d+/, 'slot ' + (wrongSlot - 1));
const wrongTrace = traceLines.join('\n');
const table = native('rtt-table', [], {});
const p3a = fs.readFileSync(path.join(sourceDir, 'tests', 'golden', 'rtt', 'P3A.txt'), 'utf8');
const tableLines = p3a.split('\n');
tableLines[4] = tableLines[4].replace(/\t(\d)\.(\d)/, (all, a, b) => '\t' + a + '.' + ((Number(b) + 3) % 10));
const slipTable = tableLines.join('\n');

// Drops a file of content on the drop area of which ("numbers" or "work").
async function dropFile(page, which, name, content) {
  await page.evaluate((area, fileName, text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], fileName, { type: 'text/plain' }));
    document.getElementById(area).dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, which + '-drop', name, content);
}

async function waitForVerdict(page) {
  await page.waitForFunction(() => {
    const verdict = document.getElementById('verdict');
    return !document.getElementById('result').hidden && verdict.dataset.verdict !== '' &&
      document.getElementById('stop').hidden;
  }, { timeout: 30000 });
  return page.evaluate(() => ({
    verdict: document.getElementById('verdict').dataset.verdict,
    messages: document.getElementById('messages').textContent,
    output: document.getElementById('output').textContent,
  }));
}

async function resetResult(page) {
  await page.evaluate(() => {
    document.getElementById('verdict').dataset.verdict = '';
  });
}

async function checkBrowser(kind) {
  const browser = await puppeteer().launch(kind.options());
  const requests = [];
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.setViewport({ width: sizes[0].width, height: sizes[0].height });
    const opening = Date.now();
    await page.goto(pageUrl, { waitUntil: 'load' });
    await page.evaluate(() => window.lumaro.ready());
    console.log(kind.name + ': the page is ready ' + (Date.now() - opening) + ' ms after it was asked for');
    const at = kind.name + ': ';

    // The command form of a run is the native program's, byte for byte.
    const ran = await page.evaluate((text) => window.lumaro.run('pt1b-solver', [], { 'Lumaro_part1_rn.txt': text }), numbers);
    expect(ran.stdout === trace && ran.stderr === '' && ran.status === 0, at + 'lumaro.run of pt1b-solver differs from the native program');

    // Check my work: the numbers and a trace with one wrong line, dropped.
    await page.select('#program', 'pt1b-solver');
    await dropFile(page, 'numbers', 'Lumaro_part1_rn.txt', numbers);
    await dropFile(page, 'work', 'mine.txt', wrongTrace);
    await page.click('#check');
    const checked = await waitForVerdict(page);
    const due = native('backoff-explain', ['pt1b-solver', 'mine.txt'], { 'Lumaro_part1_rn.txt': numbers, 'mine.txt': wrongTrace });
    expect(checked.verdict === 'wrong', at + 'a wrong trace is judged ' + checked.verdict);
    expect(checked.messages === due.stderr, at + 'the message differs from the command line\'s: ' + checked.messages);
    expect(checked.output === due.stdout, at + 'the explained text differs from the command line\'s');
    await page.waitForFunction(() => {
      const frame = document.querySelector('#steps iframe');
      return frame && frame.contentDocument && frame.contentDocument.querySelector('#current');
    }, { timeout: 10000 });
    const steps = await page.evaluate(() => {
      const inner = document.querySelector('#steps iframe').contentDocument;
      const opened = inner.body.dataset.step;
      const fault = inner.querySelectorAll('#current .fault').length;
      // The check ends at the fault, so the view steps back from it.
      inner.getElementById('previous').click();
      return { opened, fault, after: inner.body.dataset.step };
    });
    const faultSlot = Number(/Checking time slot: (\d+)/.exec(traceLines.slice(0, wrongAt).reverse().find((l) => l.startsWith('Checking')))[1]);
    expect(Number(steps.opened) === faultSlot, at + 'the step-through view opens at slot ' + steps.opened + ', not the fault\'s ' + faultSlot);
    expect(steps.fault > 0, at + 'the wrong line is not marked in the step-through view');
    expect(Number(steps.after) === faultSlot - 1, at + 'Previous steps to ' + steps.after);
    for (const size of sizes) {
      await page.setViewport({ width: size.width, height: size.height });
      await page.screenshot({ path: path.join(outputDir, kind.name + '-check-' + size.name + '.png'), fullPage: true });
    }
    await page.setViewport({ width: sizes[0].width, height: sizes[0].height });

    // Run a program: pt1b-solver on the numbers dropped, shown as it prints.
    await resetResult(page);
    await page.click('#run');
    const shown = await waitForVerdict(page);
    expect(shown.output === trace, at + 'Run the program shows other than pt1b-solver prints');
    expect(await page.$('#picture svg') !== null, at + 'the run is not drawn');
    await page.screenshot({ path: path.join(outputDir, kind.name + '-run-laptop.png'), fullPage: true });

    // A table with a slip.
    await resetResult(page);
    await page.select('#program', 'rtt-table');
    await page.select('#table', 'P3A.txt');
    await page.evaluate(() => document.getElementById('work-clear').click());
    await page.evaluate((text) => {
      document.getElementById('work-text').value = text;
    }, slipTable);
    await page.click('#check');
    const tableChecked = await waitForVerdict(page);
    const tableDue = native('rtt-explain', ['P3A.txt'], { 'P3A.txt': slipTable });
    expect(tableChecked.verdict === 'wrong', at + 'a table with a slip is judged ' + tableChecked.verdict);
    expect(tableChecked.messages === tableDue.stderr, at + 'the table\'s messages differ: ' + tableChecked.messages);
    await page.setViewport({ width: sizes[1].width, height: sizes[1].height });
    await page.screenshot({ path: path.join(outputDir, kind.name + '-table-phone.png'), fullPage: true });

    // Bad input: a binary file as the trace gets the command line's message.
    await resetResult(page);
    await page.select('#program', 'pt1b-solver');
    await dropFile(page, 'work', 'photo.jpg', '\u00ff\u00d8\u00ff\u0000binary');
    await page.click('#check');
    const binary = await waitForVerdict(page);
    expect(binary.verdict === 'wrong' || binary.verdict === 'trouble', at + 'a binary trace is judged ' + binary.verdict);
    expect(binary.messages.startsWith('backoff-explain: photo.jpg:1: '), at + 'a binary trace gets ' + binary.messages);
  } finally {
    await browser.close();
  }
  const foreign = requests.filter((url) => url !== pageUrl && !url.startsWith('blob:') && !url.startsWith('data:') && !url.startsWith('about:'));
  expect(foreign.length === 0, kind.name + ': requests left the page: ' + foreign.join(' '));
  expect(errors.length === 0, kind.name + ': errors in the page: ' + errors.join(' | '));
  console.log(kind.name + ': ' + requests.length + ' requests, all the page\'s own or in memory');
}

(async () => {
  fs.mkdirSync(outputDir, { recursive: true });
  expect(table.status === 0, 'the native rtt-table failed');
  for (const kind of browsers) await checkBrowser(kind);
  if (problems.length > 0) fail(problems.join('\n'));
  console.log('check-workbench: Chromium and Firefox agree with the command line');
})().catch((error) => fail(error.stack || String(error)));
