// Headless Chromium for the page tests: Debian's chromium from PATH, started with nothing that
// reaches the network, and a page that records every console error and every request.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const sizes = {
  laptop: { width: 1366, height: 768 },
  projector: { width: 1920, height: 1080 },
  oldProjector: { width: 1024, height: 768 },
};

function failWith(message) {
  console.error('check-pages: ' + message);
  process.exit(1);
}

function chromiumOnPath() {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return failWith('no chromium on PATH: install the Debian package chromium');
}

function playwright() {
  try {
    return require('playwright-core');
  } catch {
    return failWith('playwright-core is not installed: run npm ci in tests/browser (npm package ' +
      'playwright-core, pinned in package-lock.json)');
  }
}

async function launchBrowser(workDir) {
  const profile = fs.mkdtempSync(path.join(workDir, 'profile-'));
  // A fresh profile: the browser context's user-data-dir.
  return playwright().chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run'],
  });
}

// Opens file (with a fragment, if it has one) and fails later, in checkQuiet(), on any console
// error, page error or request for anything but the page itself.
async function openPage(browser, file, size) {
  const hash = file.indexOf('#');
  const url = pathToFileURL(hash < 0 ? file : file.slice(0, hash)).href +
    (hash < 0 ? '' : file.slice(hash));
  const page = await browser.newPage();
  await page.setViewportSize(size);
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('request', (request) => {
    if (request.url().split('#')[0] !== url.split('#')[0]) {
      problems.push('request: ' + request.url());
    }
  });
  await page.goto(url);
  page.checkQuiet = () => {
    if (problems.length > 0) throw new Error(file + ': ' + problems.join('; '));
  };
  return page;
}

// Takes a screenshot into file and checks in a blank page that it has many colours: a page
// that failed to draw is one colour or two.
async function screenshotIsNotBlank(browser, page, file) {
  const shot = await page.screenshot({ path: file });
  const viewer = await browser.newPage();
  const colours = await viewer.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) {
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return seen.size;
  }, shot.toString('base64'));
  await viewer.close();
  if (colours < 8) throw new Error(file + ': the screenshot is blank (' + colours + ' colours)');
}

module.exports = { launchBrowser, openPage, screenshotIsNotBlank, sizes };
