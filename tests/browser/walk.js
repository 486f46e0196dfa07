// A scripted walk through a stepping page, as a student takes it: keys, the buttons, the
// slider and the fragment, over every block of a long chart. After every step the page must
// show the step the walk expects, with its lines, its mark and its words; the mark must be
// inside the picture's visible box, the step's first line on the screen or the button that
// takes the reader there on it, the controls at most a tenth of the screen's height, and the
// page itself not scrolled, down or sideways. The walk returns what the
// page showed at each step, for the two browsers to be compared.
'use strict';
const assert = require('node:assert/strict');

// What the page shows, read in the page: what it says, and where it puts it.
function readState() {
  const rect = (element) => element.getBoundingClientRect();
  const box = document.getElementById('picture');
  const mark = box ? box.querySelector('.current') : null;
  const shapes = mark ? Array.from(mark.children) : [];
  const bar = rect(document.querySelector('.controls'));
  let markInView = true;
  let where = '';
  if (box && shapes.length > 0) {
    const view = rect(box);
    const labels = box.querySelector('.labels');
    const left = view.left + box.clientLeft + (labels ? rect(labels).width : 0);
    const right = view.left + box.clientLeft + box.clientWidth;
    const top = view.top + box.clientTop;
    const bottom = top + box.clientHeight;
    const rects = shapes.map(rect);
    const union = {
      left: Math.min(...rects.map((r) => r.left)),
      right: Math.max(...rects.map((r) => r.right)),
      top: Math.min(...rects.map((r) => r.top)),
      bottom: Math.max(...rects.map((r) => r.bottom)),
    };
    const overlap = Math.min(bottom, union.bottom) - Math.max(top, union.top);
    markInView = union.left >= left - 1 && union.right <= right + 1 &&
      overlap >= Math.min(union.bottom - union.top, bottom - top) - 2;
    const round = (r) => [r.left, r.top, r.right, r.bottom].map(Math.round).join(',');
    where = 'mark ' + round(union) + ', view ' + round({ left, top, right, bottom });
  }
  const first = document.querySelector('#current .line');
  const line = rect(first);
  const jump = document.getElementById('to-lines');
  const jumpRect = rect(jump);
  const slider = document.getElementById('step-slider');
  const style = (element, name) => Math.round(parseFloat(element.style[name]));
  return {
    shown: {
      step: document.body.dataset.step,
      hash: window.location.hash,
      lines: Array.from(document.querySelectorAll('#current .line'), (e) =>
        e.querySelector('.text').textContent + (e.querySelector('.note')?.textContent ?? '')),
      faults: document.querySelectorAll('#current .fault').length,
      words: document.getElementById('step-words').textContent,
      heading: document.getElementById('current-heading').textContent,
      slider: slider.value,
      valueText: slider.getAttribute('aria-valuetext'),
      announcement: document.getElementById('announce').textContent,
      markStep: mark ? mark.getAttribute(document.body.dataset.mark) : null,
      marks: shapes.map((e) => [e.className, style(e, 'left'), style(e, 'top'), style(e, 'width'),
        style(e, 'height')].join(' ')),
    },
    layout: {
      markInView,
      where,
      lineOnScreen: line.top >= bar.bottom - 1 && Math.min(line.bottom, line.top + 24) <=
        window.innerHeight + 1,
      lineTop: Math.round(line.top),
      jumpShown: !jump.hidden && jumpRect.height > 0 && jumpRect.bottom <= window.innerHeight &&
        jump.textContent.startsWith('Lines'),
      scrolled: window.scrollY,
      sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      barShare: bar.height / window.innerHeight,
    },
  };
}

// The walk's actions on a page of count steps, each with the step index it leads to from
// index; the fragment names step numbers, the rest indices.
function actionsFor(numbers) {
  const count = numbers.length;
  const last = count - 1;
  const clamp = (i) => Math.max(0, Math.min(last, i));
  const actions = [
    { key: 'ArrowRight' }, { key: 'ArrowRight' }, { key: 'ArrowLeft' }, { key: 'End' },
    { key: 'ArrowRight' }, { click: '#previous' }, { key: 'Home' }, { key: 'ArrowLeft' },
    { click: '#next' }, { click: '#next' }, { sliderKey: 'ArrowRight' },
  ];
  // Across the blocks of a long chart: the slider (whose value is the step's number) into
  // each part of it, a step on by key.
  for (const part of [15, Math.round(count * 0.3), Math.round(count * 0.55),
    Math.round(count * 0.8)]) {
    if (part < last) actions.push({ slider: numbers[part] }, { key: 'ArrowRight' });
  }
  actions.push({ fragment: numbers[Math.floor(count / 2)] }, { fragment: 99999 },
    { key: 'Home' }, { fragment: numbers[last] + 1 }, { click: '#previous' });
  const indexOf = (number) => {
    let index = 0;
    while (index + 1 < count && numbers[index + 1] <= number) ++index;
    return index;
  };
  return actions.map((action) => ({
    action,
    next: (index) => {
      if (action.key === 'ArrowRight' || action.sliderKey || action.click === '#next') {
        return clamp(index + 1);
      }
      if (action.key === 'ArrowLeft' || action.click === '#previous') return clamp(index - 1);
      if (action.key === 'Home') return 0;
      if (action.key === 'End') return last;
      if (action.slider !== undefined) return indexOf(action.slider);
      return indexOf(action.fragment);
    },
  }));
}

function describe(action) {
  return Object.entries(action).map(([kind, value]) => kind + ' ' + value).join('');
}

async function perform(page, action, stepName) {
  if (action.key) {
    await page.keyboard.press(action.key);
  } else if (action.click) {
    await page.click(action.click);
  } else if (action.sliderKey) {
    await page.focus('#step-slider');
    await page.keyboard.press(action.sliderKey);
  } else if (action.slider !== undefined) {
    await page.evaluate((number) => {
      const slider = document.getElementById('step-slider');
      slider.value = String(number);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }, action.slider);
  } else {
    await page.evaluate((hash) => new Promise((resolve) => {
      window.addEventListener('hashchange', () => window.requestAnimationFrame(() => resolve()),
        { once: true });
      window.location.hash = hash;
    }), '#' + stepName + '=' + action.fragment);
  }
}

// Checks the state against the step the walk expects: numbers holds the pages' step numbers,
// lines (if given) maps a step number to its lines, marksOf (if given) to its count of marks.
function expectStep(state, index, expected, label) {
  const { numbers, stepName, lines, marksOf } = expected;
  const number = numbers[index];
  const words = stepName + ' ' + number + ' of ' + numbers[0] + ' to ' + numbers[numbers.length - 1];
  const shown = state.shown;
  assert.equal(shown.step, String(number), label + ': data-step');
  assert.equal(shown.hash, '#' + stepName + '=' + number, label + ': the fragment');
  if (lines) assert.deepEqual(shown.lines, lines.get(number), label + ': the lines of #current');
  assert.equal(shown.words, words, label + ': the words');
  assert.equal(shown.heading, words, label + ': the heading');
  assert.equal(shown.slider, String(number), label + ': the slider');
  assert.equal(shown.valueText, words, label + ': the slider\'s aria-valuetext');
  if (shown.markStep !== null || marksOf) {
    assert.equal(shown.markStep, String(number), label + ': the mark\'s step');
    assert.equal(shown.marks.length, marksOf ? marksOf(number) : 1, label + ': the marks');
  }
  const layout = state.layout;
  assert.ok(layout.markInView, label + ': the mark is in the picture\'s visible box (' +
    layout.where + ')');
  assert.ok(layout.lineOnScreen || layout.jumpShown, label + ': the first line (at ' +
    layout.lineTop + ') is on the screen, or the button to it');
  assert.equal(layout.scrolled, 0, label + ': the page is not scrolled');
  assert.ok(layout.sideways <= 0, label + ': the page is ' + layout.sideways +
    ' pixels wider than the screen');
  assert.ok(layout.barShare <= 0.1, label + ': the controls take ' +
    Math.round(layout.barShare * 100) + '% of the screen\'s height, at most 10%');
}

// Where the lines are off the screen, the button takes the reader to them; the walk then goes
// on from the top of the page again.
async function checkJump(page, label) {
  const before = await page.evaluate(readState);
  if (before.layout.lineOnScreen) return;
  await page.click('#to-lines');
  const after = await page.evaluate(readState);
  assert.ok(after.layout.lineOnScreen, label + ': the button "Lines" shows the first line');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.evaluate(() => new Promise((resolve) => window.requestAnimationFrame(() => resolve())));
}

// Walks page from the step at openingIndex; returns what it showed at each step.
async function walk(page, expected, label) {
  const { numbers, stepName } = expected;
  let index = expected.openingIndex;
  const opened = await page.evaluate(readState);
  expectStep(opened, index, expected, label + ', opened');
  await checkJump(page, label);
  const shown = [opened.shown];
  for (const { action, next } of actionsFor(numbers)) {
    await perform(page, action, stepName);
    index = next(index);
    const state = await page.evaluate(readState);
    expectStep(state, index, expected, label + ', after ' + describe(action));
    assert.ok(state.shown.announcement.startsWith(state.shown.words + ':') ||
      state.shown.announcement.startsWith(state.shown.words + ';'),
    label + ': the announcement names the step: ' + state.shown.announcement);
    shown.push(state.shown);
  }
  return shown;
}

module.exports = { walk, readState };
