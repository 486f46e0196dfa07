// The slider's words as each engine's accessibility tree holds them, which is what a screen
// reader says: Chromium's read over the DevTools protocol (its name and value), Firefox's
// through WebDriver BiDi's locator by accessible name and role, which asks the engine's own
// tree. Both must say the step shown ("slot 11 of 10 to 25"); Chromium's value is the step's
// number, since it reads no aria-valuetext on a native range input.
'use strict';
const assert = require('node:assert/strict');

async function chromiumSlider(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const sliders = [];
  const visit = (node) => {
    if (node.role === 'slider') sliders.push(node);
    (node.children || []).forEach(visit);
  };
  visit(tree);
  return sliders;
}

async function sliderIdsNamed(page, name) {
  const found = await page.$$('::-p-aria([name="' + name + '"][role="slider"])');
  const ids = await Promise.all(found.map((handle) => handle.evaluate((e) => e.id)));
  await Promise.all(found.map((handle) => handle.dispose()));
  return ids;
}

// words: the step's words; number: its number.
async function checkSliderWords(browserName, page, words, number, label) {
  if (browserName === 'chromium') {
    const sliders = await chromiumSlider(page);
    assert.equal(sliders.length, 1, label + ': one slider in Chromium\'s tree');
    assert.equal(sliders[0].name, words, label + ': the slider\'s name in Chromium\'s tree');
    assert.equal(String(sliders[0].value), String(number),
      label + ': the slider\'s value in Chromium\'s tree');
    return;
  }
  assert.deepEqual(await sliderIdsNamed(page, words), ['step-slider'],
    label + ': the slider named "' + words + '" in ' + browserName + '\'s tree');
}

module.exports = { checkSliderWords };
