// Writes the three workbench pages into OUTPUT_FOLDER: lumaro-workbench.html (everything),
// lumaro-workbench-hints.html and lumaro-workbench-verdict.html (what a teacher lets a marked
// exercise show; see pageKinds). Each is the template with its style, its script, the
// worker's script (the module's factory and worker.js) and the module itself in base64, all
// inline, so that the page is one file that works from file:// without a network.
//
// The page's Content-Security-Policy allows no script but its own, named by its hash, and
// those of the step-through pages it shows in a frame (a frame of the page's own keeps the
// page's policy); their hashes are taken from pages that LUMARO_WEB (the module's node form)
// writes, so that they follow the step pages as they are built.
//
// usage: node assemble-page.js SOURCE_DIR MODULE_JS MODULE_WASM LUMARO_WEB VERSION OUTPUT_FOLDER
'use strict';
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const [sourceDir, moduleJs, moduleWasm, lumaroWeb, version, outputFolder] = process.argv.slice(2);
const pageFolder = path.join(sourceDir, 'lumaro_web');
const read = (file) => fs.readFileSync(file, 'utf8');

// What each page shows, what it is called and how it says so. `show` is the checkers' --show.
const pageKinds = [
  {
    file: 'lumaro-workbench.html',
    show: 'full',
    title: 'Lumaro workbench',
    kind: 'The full workbench: the verdict with the line or value due and the arithmetic of ' +
      'every line, the step-through view, and the programs themselves to run.',
  },
  {
    file: 'lumaro-workbench-hints.html',
    show: 'hints',
    title: 'Lumaro workbench: hints',
    kind: 'The workbench with hints: it says whether your work is right and, for each wrong ' +
      'line or cell, why it is wrong, without the value that was due.',
  },
  {
    file: 'lumaro-workbench-verdict.html',
    show: 'verdict',
    title: 'Lumaro workbench: verdict',
    kind: 'The workbench that gives the verdict: right or wrong, and the number of the first ' +
      'wrong line or cell.',
  },
];

// The page's script: its parts in one function, in this order (later parts use earlier ones).
const scriptParts = ['runner.js', 'given.js', 'options.js', 'result.js', 'workbench.js'];

// A script's text inside <script> must not hold "</script"; in JavaScript "<\/script" means the
// same wherever such text can stand (strings, regular expressions, comments).
function scriptSafe(text) {
  return text.replace(/<\/(script)/gi, '<\\/$1');
}

function escapedText(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

const hashOf = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'";

function inlineScripts(html) {
  return Array.from(html.matchAll(/<script>([\s\S]*?)<\/script>/g), (match) => match[1]);
}

// The inline scripts of the step pages, as the module writes them for a trace and a table.
function stepPageScripts() {
  const run = (args, cwd) => {
    try {
      return execFileSync(process.execPath, [lumaroWeb, ...args], { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (error) {
      return error.stdout || '';  // a wrong trace writes its page too
    }
  };
  const trace = run(['backoff-explain', '--html', '--numbers', path.join(sourceDir, 'examples', 'Lumaro_part1_rn.txt'),
    '--', 'pt1b-solver', path.join(sourceDir, 'tests', 'golden', 'pt1b', 'worked-example.out')], sourceDir);
  const table = run(['rtt-explain', '--html', '--', 'P3A.txt'], path.join(sourceDir, 'tests', 'golden', 'rtt'));
  const scripts = [...inlineScripts(trace), ...inlineScripts(table)];
  if (scripts.length === 0) throw new Error('the step pages of ' + lumaroWeb + ' hold no script');
  return scripts;
}

// What the workbench puts into the head of a step page it shows (see result.js): kept here
// once, as the page's script reads it from the page and the policy names its hash.
const stepPageHead = 'history.replaceState = function () {};';

function policy(pageScript, stepScripts) {
  const scripts = [pageScript, stepPageHead, ...stepScripts].map(hashOf);
  return ["default-src 'none'", "script-src 'wasm-unsafe-eval' " + [...new Set(scripts)].join(' '),
    'worker-src blob:', "style-src 'unsafe-inline'", 'img-src blob: data:', 'frame-src blob:',
    "connect-src 'none'", "form-action 'none'", "base-uri 'none'"].join('; ');
}

// The template's parts marked <!--full--> ... <!--/full--> belong to the full page alone, those
// marked <!--marked--> ... <!--/marked--> to the hints and verdict pages.
function partsFor(html, show) {
  const [kept, dropped] = show === 'full' ? ['full', 'marked'] : ['marked', 'full'];
  return html.replace(new RegExp('<!--' + dropped + '-->[\\s\\S]*?<!--/' + dropped + '-->\\n?', 'g'), '')
    .replace(new RegExp('<!--/?' + kept + '-->\\n?', 'g'), '');
}

function pageOf(kind, stepScripts) {
  const script = '\n' + scriptSafe('(() => {\n\'use strict\';\n' +
    scriptParts.map((part) => read(path.join(pageFolder, part))).join('\n') + '\n})();\n');
  const template = read(path.join(pageFolder, 'workbench.html'));
  const pieces = {
    PAGE_POLICY: policy(script, stepScripts),
    '/*PAGE_STYLE*/': read(path.join(sourceDir, 'lib', 'html', 'page.css')),
    '/*WORKBENCH_STYLE*/': read(path.join(pageFolder, 'workbench.css')),
    '<script>WORKBENCH_SCRIPT</script>': '<script>' + script + '</script>',
    STEP_PAGE_HEAD: escapedText(stepPageHead),
    WORKER_SOURCE: scriptSafe(read(moduleJs) + '\n' + read(path.join(pageFolder, 'worker.js'))),
    MODULE_WASM: fs.readFileSync(moduleWasm).toString('base64'),
    PAGE_SHOW: kind.show,
    PAGE_TITLE: escapedText(kind.title),
    PAGE_KIND: escapedText(kind.kind),
    VERSION: version,
  };
  const page = partsFor(template, kind.show);
  for (const mark of Object.keys(pieces)) {
    if (!page.includes(mark)) throw new Error('the template lacks ' + mark);
  }
  // One pass over the template alone: a mark's word inside a piece put in stays as it is.
  const marks = new RegExp(Object.keys(pieces).map((mark) => mark.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&')).join('|'), 'g');
  return page.replace(marks, (mark) => pieces[mark]);
}

const stepScripts = stepPageScripts();
for (const kind of pageKinds) fs.writeFileSync(path.join(outputFolder, kind.file), pageOf(kind, stepScripts));
