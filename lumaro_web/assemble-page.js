// Writes lumaro-workbench.html: the page's template with its style, its script, the worker's
// script (the module's factory and worker.js) and the module itself in base64, all inline, so
// that the page is one file that works from file:// without a network.
//
// usage: node assemble-page.js SOURCE_FOLDER PAGE_CSS MODULE_JS MODULE_WASM VERSION OUTPUT
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [folder, pageCss, moduleJs, moduleWasm, version, output] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

// A script's text inside <script> must not hold "</script"; in JavaScript "<\/script" means the
// same wherever such text can stand (strings, regular expressions, comments).
function scriptSafe(text) {
  return text.replace(/<\/(script)/gi, '<\\/$1');
}

const pieces = {
  '/*PAGE_STYLE*/': read(pageCss),
  '/*WORKBENCH_STYLE*/': read(path.join(folder, 'workbench.css')),
  '/*WORKBENCH_SCRIPT*/': scriptSafe(read(path.join(folder, 'workbench.js'))),
  WORKER_SOURCE: scriptSafe(read(moduleJs) + '\n' + read(path.join(folder, 'worker.js'))),
  MODULE_WASM: fs.readFileSync(moduleWasm).toString('base64'),
  VERSION: version,
};
let page = read(path.join(folder, 'workbench.html'));
for (const [mark, text] of Object.entries(pieces)) {
  if (!page.includes(mark)) throw new Error('the template lacks ' + mark);
  page = page.replace(mark, () => text);
}
fs.writeFileSync(output, page);
