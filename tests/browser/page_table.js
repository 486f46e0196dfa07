// One page on every screen in both browsers: the walk at each size, axe-core at each size
// (in the light scheme, and in the dark one where the browser can be asked for it), a
// screenshot of each left in the work folder to be looked at, and the page printed to PDF.
// Chromium and Firefox must show the same at every step, at every size.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { sizes, openPage, axeViolations, screenshotIsNotBlank, printToPdf, pdfPages } =
  require('./page_driver.js');
const { walk } = require('./walk.js');

async function checkAccessible(page, label) {
  const violations = await axeViolations(page);
  assert.deepEqual(violations, [], label + ': axe-core finds nothing');
}

// Chromium can be asked for the dark scheme page by page; Firefox over WebDriver BiDi cannot,
// and has a browser of its own in it.
async function checkDarkScheme(page, label) {
  try {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  } catch {
    return;
  }
  await checkAccessible(page, label + ', dark scheme');
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
}

async function inTheDark({ name, browser }, file, expected) {
  for (const size of sizes) {
    const page = await openPage(browser, file, size);
    const dark = await page.evaluate(() => window.matchMedia('(prefers-color-scheme: dark)').matches);
    assert.ok(dark, name + ' shows the dark scheme');
    await checkAccessible(page, expected.name + ' in ' + name + ' at ' + size.name);
    page.checkQuiet();
    await page.close();
  }
}

async function inOneBrowser({ name, browser }, file, expected, workDir) {
  const label = expected.name + ' in ' + name;
  const walks = [];
  for (const size of sizes) {
    const at = label + ' at ' + size.name;
    const page = await openPage(browser, file, size);
    walks.push(await walk(page, expected, at));
    await checkAccessible(page, at);
    if (size.name === 'laptop') await checkDarkScheme(page, at);
    const shot = path.join(workDir, expected.name + '-' + name + '-' + size.name + '.png');
    await screenshotIsNotBlank(page, shot);
    page.checkQuiet();
    await page.close();
  }
  for (let i = 1; i < walks.length; ++i) {
    assert.deepEqual(walks[i], walks[0], label + ': the same at ' + sizes[i].name + ' as at ' +
      sizes[0].name);
  }
  const page = await openPage(browser, file, sizes.find((size) => size.name === 'laptop'));
  const pdf = path.join(workDir, expected.name + '-' + name + '.pdf');
  await printToPdf(page, pdf);
  page.checkQuiet();
  await page.close();
  return { walk: walks[0], printed: pdfPages(pdf) };
}

// Checks file in every browser; returns each browser's printed pages, for the caller's checks.
async function checkEverywhere(all, file, expected, workDir) {
  const browsers = all.filter((browser) => !browser.darkOnly);
  const [results] = await Promise.all([
    Promise.all(browsers.map((browser) => inOneBrowser(browser, file, expected, workDir))),
    ...all.filter((browser) => browser.darkOnly).map((browser) =>
      inTheDark(browser, file, expected)),
  ]);
  for (let i = 1; i < results.length; ++i) {
    assert.deepEqual(results[i].walk, results[0].walk, expected.name + ': ' + browsers[i].name +
      ' shows what ' + browsers[0].name + ' shows at every step');
  }
  return results.map((result, i) => ({ name: browsers[i].name, pages: result.printed }));
}

module.exports = { checkEverywhere };
