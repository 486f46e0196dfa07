// Opens a page of backoff-explain --html in headless Chromium and steps through it to its end
// with ArrowRight, runs times; prints the medians of the time to open it and of the steps.
//
// usage: node bench/page-open.js PAGE RUNS   (NODE_PATH: where playwright-core is installed)
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser, sizes } = require('../tests/browser/page_driver.js');
const { pathToFileURL } = require('node:url');

const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'page-open-'));
  const browser = await launchBrowser(work);
  const opened = [];
  const stepped = [];
  let steps = 0;
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await page.setViewportSize(sizes.laptop);
    await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
    // From the start of navigation to the end of the load event, which follows the script.
    opened.push(await page.evaluate(() => {
      const [entry] = performance.getEntriesByType('navigation');
      return entry.loadEventEnd - entry.startTime;
    }));
    steps = await page.evaluate(() => document.querySelectorAll('#whole .step').length - 1);
    const start = Date.now();
    for (let i = 0; i < steps; ++i) await page.keyboard.press('ArrowRight');
    await page.waitForFunction((last) => document.body.dataset.step === last,
      await page.evaluate(() => document.querySelector('#whole .step:last-child').dataset.step));
    stepped.push(Date.now() - start);
    await page.close();
  }
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`headless Chromium: opens it in ${median(opened).toFixed(0)} ms; ${steps} steps ` +
    `of ArrowRight to its end in ${median(stepped)} ms, ` +
    `${(median(stepped) / steps).toFixed(1)} ms a step (medians of ${runs})`);
}

main().catch((error) => {
  console.error('page-open: ' + (error.stack || error));
  process.exit(1);
});
