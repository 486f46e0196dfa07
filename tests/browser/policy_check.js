// The page's Content-Security-Policy holds where escaping fails: a copy of a page whose
// wrong line holds a script element and an element with an event handler, in which the test
// undoes the escaping of the lines (as a mistake in the writer would), is opened in both
// browsers. The markup is in the page, yet neither runs, and the page's own script still steps.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { openPage } = require('./page_driver.js');

// What a hostile line carries: each would set data-injected on the body if it ran.
const injectedLine = '\tStation 0: <script>document.body.dataset.injected="script"</script>' +
  '<img src="data:," onerror="document.body.dataset.injected=\'handler\'">' +
  '<svg onload="document.body.dataset.injected=\'svg\'"></svg>';

function unescaped(text) {
  return text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&#39;/g, "'");
}

// The page with its lines' text unescaped: the head, with the policy, stays as written.
function withoutEscaping(file, copy) {
  const text = fs.readFileSync(file, 'utf8');
  const body = text.indexOf('<body');
  const script = text.lastIndexOf('<script>');
  fs.writeFileSync(copy, text.slice(0, body) + unescaped(text.slice(body, script)) +
    text.slice(script));
}

async function checkPolicyHolds(browsers, file, copy, size) {
  withoutEscaping(file, copy);
  for (const { name, browser } of browsers.filter((b) => !b.darkOnly)) {
    const page = await openPage(browser, copy, size);
    await page.evaluate(() => new Promise((resolve) => window.setTimeout(resolve, 200)));
    const state = await page.evaluate(() => ({
      injected: document.body.dataset.injected || null,
      scripts: document.querySelectorAll('.lines script').length,
      handlers: document.querySelectorAll('.lines [onerror], .lines [onload]').length,
      stepped: Boolean(document.getElementById('current').firstElementChild) &&
        window.location.hash.startsWith('#slot='),
    }));
    assert.ok(state.scripts > 0, name + ': the injected script element is in the page');
    assert.ok(state.handlers > 0, name + ': the injected handlers are in the page');
    assert.equal(state.injected, null, name + ': the injected script and handlers ran');
    assert.ok(state.stepped, name + ': the page\'s own script runs under the policy');
    await page.close();
  }
}

module.exports = { injectedLine, checkPolicyHolds };
