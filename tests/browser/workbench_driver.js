// The workbench page driven by its own controls: files chosen or dropped, text typed, a button
// pressed and the verdict waited for, the longest time the page did not answer, axe-core in
// the page and its frames.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const files = fs.mkdtempSync(path.join(os.tmpdir(), 'workbench-files.'));
let fileCount = 0;

// A file of that name and content on disk, in a folder of its own.
function fileOnDisk(name, content) {
  const folder = path.join(files, String(++fileCount));
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, name), content);
  return path.join(folder, name);
}

// Opens the page at a size; page.problems() lists every console error, page error and request
// for anything but the page itself and what it makes in memory, since it was opened or last
// asked.
async function openWorkbench(browser, file, size) {
  const url = pathToFileURL(file).href;
  const page = await (browser.browser || browser).newPage();
  await page.setViewport({ width: size.width, height: size.height });
  let problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('request', (request) => {
    const asked = request.url();
    if (asked !== url && !/^(blob|data|about):/.test(asked)) problems.push('request: ' + asked);
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.lumaro.ready());
  page.problems = () => {
    const found = problems;
    problems = [];
    return found;
  };
  return page;
}

// Chooses a file of that name and content in the page's file field (work, numbers,
// options-file), as the file dialog does.
async function chooseFile(page, field, name, content) {
  const input = await page.$('#' + field);
  await input.uploadFile(fileOnDisk(name, content));
  await page.waitForFunction((id) => document.getElementById(id).files.length > 0, {}, field);
}

// Drops text as a file of that name on a drop area (numbers, work).
async function dropFile(page, which, name, content) {
  await page.evaluate((area, fileName, text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], fileName, { type: 'text/plain' }));
    document.getElementById(area).dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, which + '-drop', name, content);
}

// Types text into a box (numbers, work); a file chosen there is first opened to edit.
async function typeText(page, which, text) {
  if (await page.$eval('#' + which + '-clear', (button) => !button.hidden)) {
    await page.click('#' + which + '-clear');
    await page.waitForFunction((id) => document.activeElement === document.getElementById(id + '-text'), {}, which);
  }
  await page.evaluate((id, value) => {
    const area = document.getElementById(id + '-text');
    area.value = value;
    area.dispatchEvent(new Event('input', { bubbles: true }));
  }, which, text);
}

const shownResult = () => {
  const text = (id) => (document.getElementById(id) ? document.getElementById(id).textContent : null);
  const verdict = document.getElementById('verdict');
  return {
    verdict: verdict.dataset.verdict,
    words: verdict.textContent,
    messages: text('messages'),
    notes: text('notes'),
    output: text('output'),
    downloads: Array.from(document.querySelectorAll('#downloads button'), (button) => button.textContent),
  };
};

// Presses the button (check or run) and waits until the verdict stands; the verdict shown
// before must be gone as soon as the button is pressed. With keyboard, the button gets the
// focus and Enter presses it.
async function press(page, button, timeout = 60000, { keyboard = false } = {}) {
  let clearedAtOnce = true;
  if (keyboard) {
    await page.focus('#' + button);
    await page.keyboard.press('Enter');
  } else {
    clearedAtOnce = await page.evaluate((id) => {
      document.getElementById(id).click();
      return document.getElementById('verdict').dataset.verdict === '' && document.getElementById('result').hidden;
    }, button);
  }
  await page.waitForFunction(() => document.getElementById('verdict').dataset.verdict !== '' &&
    document.getElementById('stop').hidden, { timeout, polling: 50 });
  return { clearedAtOnce, ...(await page.evaluate(shownResult)) };
}

// The step-through frame once its page has opened: its step and where its wrong line is.
async function stepFrame(page) {
  await page.waitForFunction(() => {
    const frame = document.querySelector('#steps iframe');
    return frame && frame.contentDocument && frame.contentDocument.querySelector('#current') &&
      frame.contentDocument.readyState === 'complete';
  }, { timeout: 20000 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  return page.evaluate(() => {
    const frame = document.querySelector('#steps iframe');
    const inner = frame.contentDocument;
    const fault = inner.querySelector('#current .fault');
    const box = fault ? fault.getBoundingClientRect() : null;
    return {
      step: inner.body.dataset.step,
      faults: inner.querySelectorAll('#current .fault').length,
      faultInSight: box !== null && box.top >= 0 && box.bottom <= frame.contentWindow.innerHeight,
    };
  });
}

// Whether the verdict is in the window and has the focus.
function verdictInSight(page) {
  return page.evaluate(() => {
    const box = document.getElementById('verdict').getBoundingClientRect();
    return { inView: box.top >= 0 && box.bottom <= window.innerHeight, focused: document.activeElement.id === 'verdict' };
  });
}

// The longest time, in ms, between two turns of a timer that asks every 10 ms, from start()
// to stop(): how long the page did not answer.
async function startFrameWatch(page) {
  await page.evaluate(() => {
    const watch = { longest: 0, running: true };
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      watch.longest = Math.max(watch.longest, now - last);
      last = now;
      if (watch.running) setTimeout(tick, 10);
    };
    setTimeout(tick, 10);
    window.frameWatch = watch;
  });
  return async () => page.evaluate(() => {
    window.frameWatch.running = false;
    return Math.round(window.frameWatch.longest);
  });
}

function installedAxe() {
  try {
    return require('axe-core').source;
  } catch {
    throw new Error('axe-core is not installed: run npm ci in tests/browser');
  }
}

// axe-core's violations in the page and its frames.
async function axeViolations(page) {
  const source = installedAxe();
  for (const frame of page.frames()) await frame.evaluate(source);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) => v.id + ' (' + v.impact + '): ' +
      v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', '));
  });
}

const cleanUpFiles = () => fs.rmSync(files, { recursive: true, force: true });

module.exports = { openWorkbench, chooseFile, dropFile, typeText, press, stepFrame, verdictInSight,
  startFrameWatch, axeViolations, cleanUpFiles, fileOnDisk };
