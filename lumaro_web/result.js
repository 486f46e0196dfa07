// result.js: what the page shows of a run: the verdict in words, the messages, notes, the
// downloads, the step-through view, the picture and the output, a part at a time.

function clearResult() {
  byId('result').hidden = true;
  const verdict = byId('verdict');
  verdict.dataset.verdict = '';
  verdict.textContent = '';
  for (const id of ['messages', 'notes', 'downloads', 'steps', 'picture', 'output', 'view-note', 'output-more', 'output-heading']) {
    const element = byId(id);
    if (!element) continue;
    if (id !== 'output-more') element.textContent = '';
    if (!['downloads', 'steps'].includes(id)) element.hidden = true;
  }
  longOutput.bytes = null;
}

function showVerdict(kind, words) {
  byId('result').hidden = false;
  const verdict = byId('verdict');
  verdict.dataset.verdict = kind;
  verdict.textContent = words;
  // Warnings under a right verdict are no fault: they stand in a box of their own colour.
  byId('messages').classList.toggle('warnings', kind === 'right');
}

function addToVerdict(words) {
  if (words !== '') byId('verdict').textContent += words;
}

function showMessages(text) {
  if (text === '') return;
  byId('messages').hidden = false;
  byId('messages').textContent += text;
}

function showNote(words) {
  const notes = byId('notes');
  notes.hidden = false;
  notes.textContent += (notes.textContent === '' ? '' : ' ') + words;
}

// The verdict in sight and in the focus, so that a screen reader says it and the keyboard
// goes on from it to the downloads and the rest of the result.
function bringVerdictIntoView() {
  byId('verdict').focus({ preventScroll: true });
  byId('result').scrollIntoView({ block: 'start' });
}

// The step page keeps its fragment (#slot=N) up to date, which a page inside this one may
// not do when it is opened from file://: inside the workbench the view keeps its step
// without a fragment (the script is the page's data-step-page-head, which the page's policy
// allows by its hash). The page downloaded is the program's, untouched.
function showSteps(html) {
  const frame = document.createElement('iframe');
  frame.title = 'Step-through view: Previous, Next, the slider or the arrow keys step';
  frame.addEventListener('load', () => showFaultInFrame(frame), { once: true });
  const head = '<script>' + document.body.dataset.stepPageHead + '</' + 'script>';
  frame.srcdoc = html.replace('<head>', () => '<head>' + head);
  byId('steps').append(frame);
}

// The step page opens at the wrong line's step; the frame scrolls itself, and only itself,
// so that the line is in sight without moving the verdict out of the window.
function showFaultInFrame(frame) {
  const inner = frame.contentDocument;
  const fault = inner && (inner.querySelector('#current .fault') || inner.querySelector('.fault'));
  if (!fault) return;
  const view = frame.contentWindow;
  const box = fault.getBoundingClientRect();
  if (box.top >= view.innerHeight / 4 && box.bottom <= view.innerHeight) return;
  view.scrollTo(0, view.scrollY + box.top - view.innerHeight / 3);
}

// A plot of tables fits the width of the screen; a trace's chart, slot by slot, keeps its
// size and scrolls in its box.
function showPicture(svg, fit) {
  byId('picture').hidden = false;
  byId('picture').classList.toggle('fit', fit);
  byId('picture').innerHTML = svg;
}

// content: the bytes or text to save, never empty (an empty download is offered nowhere).
function offerDownload(label, name, type, content) {
  if (content.length === 0) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([content], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  byId('downloads').append(button);
}

// A long output is shown a part at a time, each part ending with a whole line: the page lays
// out a part in a frame's time, and the rest waits for "Show more" (or the download).
const outputChunkBytes = 256 * 1024;
const longOutput = { bytes: null, shownTo: 0 };

function showOutput(heading, bytes) {
  byId('output-heading').hidden = false;
  byId('output-heading').textContent = heading;
  byId('output').hidden = false;
  byId('output').textContent = '';
  longOutput.bytes = bytes;
  longOutput.shownTo = 0;
  showMoreOutput();
}

const kilobytes = (bytes) => Math.ceil(bytes / 1024).toLocaleString('en') + ' KB';

function showMoreOutput() {
  const { bytes } = longOutput;
  let end = Math.min(bytes.length, longOutput.shownTo + outputChunkBytes);
  if (end < bytes.length) {
    const lineEnd = bytes.lastIndexOf(10, end - 1);
    if (lineEnd >= longOutput.shownTo) end = lineEnd + 1;
  }
  byId('output').append(decoded(bytes.subarray(longOutput.shownTo, end)));
  longOutput.shownTo = end;
  const more = byId('output-more');
  more.hidden = end === bytes.length;
  byId('output-shown').textContent = 'Shown: the first ' + kilobytes(end) + ' of ' + kilobytes(bytes.length) + '.';
}
