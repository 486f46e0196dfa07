// Headless Chromium and Firefox ESR for the page tests, driven by puppeteer-core (over the
// DevTools protocol and over WebDriver BiDi): Debian's chromium and firefox-esr from PATH,
// started with nothing that reaches the network, and pages that record every console error
// and every request. Also axe-core on a page, and the words of a printed page with their
// places, read by pdftotext.
//
// Runs on Node 18, Debian 12's own: nothing here needs a later one.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

// The screens the pages are opened on: a phone, a 4:3 projector, a laptop, a wide projector,
// and the laptop at 200% zoom (half its width and height in CSS pixels, at twice the scale).
const sizes = [
  { name: 'phone', width: 390, height: 844, scale: 1 },
  { name: 'old-projector', width: 1024, height: 768, scale: 1 },
  { name: 'laptop', width: 1366, height: 768, scale: 1 },
  { name: 'projector', width: 1920, height: 1080, scale: 1 },
  { name: 'zoom-200', width: 683, height: 384, scale: 2 },
];

function failWith(message) {
  console.error('check-pages: ' + message);
  process.exit(1);
}

// The first of names found on PATH, or a failure that names the Debian package to install.
function programOnPath(names, debianPackage) {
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
  return failWith('no ' + names.join(' or ') + ' on PATH: install the Debian package ' +
    debianPackage);
}

function installed(name) {
  try {
    return require(name);
  } catch {
    return failWith(name + ' is not installed: run npm ci in tests/browser (the npm package ' +
      name + ', pinned in package-lock.json; npm is the Debian package npm)');
  }
}

const browserKinds = [
  { name: 'chromium', programs: ['chromium'], debianPackage: 'chromium' },
  { name: 'firefox', programs: ['firefox-esr', 'firefox'], debianPackage: 'firefox-esr' },
];

// Chromium refuses its sandbox to root, as which CI runs; the pages are the project's own.
function chromiumOptions(executablePath) {
  const runsAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return {
    browser: 'chrome',
    executablePath,
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--no-default-browser-check', '--font-render-hinting=none',
      ...(runsAsRoot ? ['--no-sandbox'] : [])],
  };
}

// Firefox over WebDriver BiDi cannot be asked for the dark scheme page by page: a Firefox of
// its own is started in it (the preference's 0 is dark).
function firefoxOptions(executablePath, dark) {
  return {
    browser: 'firefox',
    executablePath,
    headless: true,
    extraPrefsFirefox: {
      ...(dark ? { 'layout.css.prefers-color-scheme.content-override': 0 } : {}),
      'app.update.enabled': false,
      'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
    },
  };
}

// Both browsers, started side by side: [{ name, browser, darkOnly }]; with dark, a third, the
// Firefox in the dark scheme, for axe-core alone.
async function launchBrowsers({ dark = true } = {}) {
  const puppeteer = installed('puppeteer-core');
  const [chromium, firefox] = browserKinds.map((kind) =>
    programOnPath(kind.programs, kind.debianPackage));
  const started = [
    { name: 'chromium', options: chromiumOptions(chromium), darkOnly: false },
    { name: 'firefox', options: firefoxOptions(firefox, false), darkOnly: false },
    { name: 'firefox in the dark scheme', options: firefoxOptions(firefox, true), darkOnly: true },
  ].filter((browser) => dark || !browser.darkOnly);
  return Promise.all(started.map(async ({ name, options, darkOnly }) => ({
    name, darkOnly, browser: await puppeteer.launch(options),
  })));
}

function fileUrl(file) {
  const hash = file.indexOf('#');
  return pathToFileURL(hash < 0 ? file : file.slice(0, hash)).href +
    (hash < 0 ? '' : file.slice(hash));
}

// Opens file (with a fragment, if it has one) at a size and fails later, in checkQuiet(), on
// any console error, page error or request for anything but the page itself.
async function openPage(browser, file, size) {
  const url = fileUrl(file);
  const page = await browser.newPage();
  await page.setViewport({ width: size.width, height: size.height,
    deviceScaleFactor: size.scale });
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
  await page.goto(url, { waitUntil: 'load' });
  page.checkQuiet = () => {
    if (problems.length > 0) throw new Error(file + ': ' + problems.join('; '));
  };
  return page;
}

// The page's accessibility violations as axe-core finds them: none is the aim.
async function axeViolations(page) {
  await page.evaluate(installed('axe-core').source);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) => v.id + ' (' + v.impact + '): ' +
      v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', '));
  });
}

// Takes a screenshot into file and checks in a blank page that it has many colours: a page
// that failed to draw is one colour or two.
async function screenshotIsNotBlank(page, file) {
  await page.screenshot({ path: file });
  const viewer = await page.browser().newPage();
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
  }, fs.readFileSync(file).toString('base64'));
  await viewer.close();
  if (colours < 8) throw new Error(file + ': the screenshot is blank (' + colours + ' colours)');
}

// The page printed to PDF on A4, as the page's print style lays it out, into file.
async function printToPdf(page, file) {
  const pdf = await page.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true });
  fs.writeFileSync(file, pdf);
}

function decoded(text) {
  return text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'").replace(/&amp;/g, '&');
}

// The words of each page of a PDF with their boxes, grouped into lines by their baseline:
// [{ width, height, lines: [[{ text, xMin, xMax, yMin, yMax }]] }].
function pdfPages(file) {
  const pdftotext = programOnPath(['pdftotext'], 'poppler-utils');
  const html = execFileSync(pdftotext, ['-bbox', file, '-'], { maxBuffer: 1 << 28 }).toString();
  const pages = [];
  for (const pageMatch of html.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)) {
    const words = Array.from(pageMatch[3].matchAll(
      /<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)<\/word>/g),
    (m) => ({ xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]), yMax: Number(m[4]),
      text: decoded(m[5]) }));
    words.sort((a, b) => a.yMax - b.yMax || a.xMin - b.xMin);
    const lines = [];
    for (const word of words) {
      const line = lines[lines.length - 1];
      if (line && Math.abs(line[0].yMax - word.yMax) < 1.5) line.push(word);
      else lines.push([word]);
    }
    for (const line of lines) line.sort((a, b) => a.xMin - b.xMin);
    pages.push({ width: Number(pageMatch[1]), height: Number(pageMatch[2]), lines });
  }
  return pages;
}

module.exports = { sizes, launchBrowsers, openPage, axeViolations, screenshotIsNotBlank,
  printToPdf, pdfPages, failWith };
