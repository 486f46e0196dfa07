// Opens a page of backoff-explain --html in headless Chromium and Firefox ESR and steps through
// it to its end, runs times in each; prints the medians of the time to open it, of the steps
// with ArrowRight from the test driver (each key's round trip to the browser included), and of
// a step in the page itself: the script of one ArrowRight and the layout after it.
//
// usage: node bench/page-open.js PAGE RUNS   (NODE_PATH: where puppeteer-core is installed)
'use strict';
const { launchBrowsers, openPage, sizes } = require('../tests/browser/page_driver.js');

const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const laptop = sizes.find((size) => size.name === 'laptop');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Each step's time in the page, from the key's event to the end of the layout it causes.
function stepsInThePage() {
  const times = [];
  const last = document.querySelector('#whole .step:last-child').dataset.step;
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Home', bubbles: true }));
  while (document.body.dataset.step !== last) {
    const start = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
    void document.getElementById('picture').getBoundingClientRect();
    void document.getElementById('current').getBoundingClientRect();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], slowest: times[times.length - 1] };
}

async function measure({ name, browser }) {
  const opened = [];
  const driven = [];
  const inPage = [];
  const slowest = [];
  let steps = 0;
  for (let run = 0; run < runs; ++run) {
    const page = await openPage(browser, file, laptop);
    // From the start of navigation to the end of the load event, which follows the script.
    opened.push(await page.evaluate(() => {
      const [entry] = performance.getEntriesByType('navigation');
      return entry.loadEventEnd - entry.startTime;
    }));
    steps = await page.evaluate(() => document.querySelectorAll('#whole .step').length - 1);
    const start = Date.now();
    for (let i = 0; i < steps; ++i) await page.keyboard.press('ArrowRight');
    driven.push(Date.now() - start);
    const times = await page.evaluate(stepsInThePage);
    inPage.push(times.median);
    slowest.push(times.slowest);
    await page.close();
  }
  console.log(`headless ${name}: opens it in ${median(opened).toFixed(0)} ms; ${steps} steps ` +
    `of ArrowRight from the driver in ${median(driven)} ms, ` +
    `${(median(driven) / steps).toFixed(1)} ms a step; in the page ` +
    `${median(inPage).toFixed(1)} ms a step, the slowest ${median(slowest).toFixed(1)} ms ` +
    `(medians of ${runs})`);
}

async function main() {
  const browsers = await launchBrowsers({ dark: false });
  try {
    for (const browser of browsers) await measure(browser);
  } finally {
    await Promise.all(browsers.map(({ browser }) => browser.close()));
  }
}

main().catch((error) => {
  console.error('page-open: ' + (error.stack || error));
  process.exit(1);
});
