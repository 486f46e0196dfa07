// workbench.js: Check my work and Run the program, the command lines they build and the
// words of their verdicts. Every file name goes after "--" (or as the value of --numbers), so
// that a file named --help or - is read as the file it is.

// The checkers' --show of this page: the full page gives none, as the command line's default.
const showArguments = shown === 'full' ? [] : ['--show', shown];

const verdictWords = {
  trace: {
    full: {
      right: 'Right: every line is as the program prints it.',
      wrong: 'Wrong: the message below names the first wrong line, the line due and why; the step-through view marks it.',
    },
    hints: {
      right: 'Right: every line is as the program prints it.',
      wrong: 'Wrong: the message below names the first wrong line and why it is wrong.',
    },
    verdict: {
      right: 'Right: every line is as the program prints it.',
      wrong: 'Wrong: the message below gives the number of the first wrong line.',
    },
  },
  table: {
    full: {
      right: 'Right: every cell of the table is right.',
      wrong: 'Wrong: the messages below name each wrong cell with the value due; the step-through view marks the first.',
    },
    hints: {
      right: 'Right: every cell of the table is right.',
      wrong: 'Wrong: the messages below name each wrong cell and why it is wrong.',
    },
    verdict: {
      right: 'Right: every cell of the table is right.',
      wrong: 'Wrong: the message below gives the number of the first wrong line of the table.',
    },
  },
};
// pt1c-solver's report has no step-through view.
const reportWrong = 'Wrong: the message below names the first wrong line, the line due and why.';
const couldNotCheck = 'Could not check: the message below says why.';
const noNumbers = 'No random-number file was given: drop it on box 2, choose it, or paste its numbers there.';

const verdictOf = (status) => (status === 0 ? 'right' : status === 1 ? 'wrong' : 'trouble');

function wordsOf(kind, verdict) {
  if (verdict === 'trouble') return couldNotCheck;
  if (verdict === 'wrong' && kind === 'report' && shown === 'full') return reportWrong;
  return verdictWords[kind === 'table' ? 'table' : 'trace'][shown][verdict];
}

function showTrouble(words) {
  showVerdict('trouble', 'Could not check: ' + words);
}

// --- Long work: progress, stop, and the buttons kept from a second start ---

const actionButtons = () => ['check', 'run'].map(byId).filter((button) => button);

// While a run works, the button pressed is disabled: the focus goes to Stop, and after a stop
// back to Check my work, so that a keyboard user goes on from where they were.
async function busy(work) {
  clearResult();
  const pressed = actionButtons().includes(document.activeElement);
  for (const button of actionButtons()) button.disabled = true;
  byId('stop').hidden = false;
  if (pressed) byId('stop').focus();
  byId('progress').textContent = 'Working...';
  let stopped = false;
  try {
    await work();
    byId('progress').textContent = '';
  } catch (error) {
    if (error.message === 'stopped') {
      byId('progress').textContent = 'Stopped.';
      stopped = true;
    } else {
      byId('progress').textContent = '';
      showVerdict('trouble', 'The page could not run the program: ' + error.message);
    }
  } finally {
    for (const button of actionButtons()) button.disabled = false;
    byId('stop').hidden = true;
  }
  if (stopped) byId('check').focus();
  else bringVerdictIntoView();
}

const onProgress = (bytes) => {
  byId('progress').textContent = 'Working... ' + Math.round(bytes / 1024).toLocaleString('en') + ' KB so far';
};

// --- Check my work ---

// A step-through view of many slots takes long to open (a page of 1000 slots is megabytes),
// so without --slots a long trace is shown 200 slots at a time: those before its first wrong
// line, or its first 200; the whole trace is checked all the same.
const viewSlots = 200;
const slotHeader = encoder.encode('Checking time slot: ');

// The number of the last slot header in the bytes of a trace or its explained text, or 0.
function lastSlotIn(bytes) {
  for (let at = bytes.lastIndexOf(slotHeader[0]); at >= 0; at = at > 0 ? bytes.lastIndexOf(slotHeader[0], at - 1) : -1) {
    if (slotHeader.every((byte, i) => bytes[at + i] === byte)) {
      const digits = decoded(bytes.subarray(at + slotHeader.length, at + slotHeader.length + 12));
      return parseInt(digits, 10) || 0;
    }
  }
  return 0;
}

function viewWindow(checked) {
  const slots = fieldValue('slots');
  if (slots !== '') return ['--slots', slots];
  const last = lastSlotIn(checked.stdoutBytes);
  if (last < viewSlots) return [];
  const first = checked.status === 1 ? last - viewSlots + 1 : 0;
  const end = first + viewSlots - 1;
  byId('view-note').hidden = false;
  byId('view-note').textContent = 'The step-through view shows slots ' + first + ' to ' + end +
    ' of the ' + (last + 1) + ' slots checked; to see others, give --slots under "Options of the command line".';
  return ['--slots', first + '-' + end];
}

// The picture of the work, offered for download only when the program draws one; else its
// message says why there is none.
async function offerPicture(program, args, files, name) {
  const picture = await runBytes(program, ['--svg', ...args], files);
  if (picture.status === 0 && picture.stdoutBytes.length > 0) {
    offerDownload('Download the picture (SVG)', name, 'image/svg+xml', picture.stdoutBytes);
  } else {
    showNote('No picture can be drawn of this work: ' + picture.stderr.trim());
  }
}

function showExplained(checked, heading) {
  showOutput(heading, checked.stdoutBytes);
  offerDownload('Download the explained text', 'explained.txt', 'text/plain', checked.stdoutBytes);
}

async function checkTrace(work) {
  const numbers = await givenFile('numbers', numbersName);
  if (!numbers) return showTrouble(noNumbers);
  const traced = program();
  const workName = plainName(work.name, 'my-trace.txt');
  let numbersPath = plainName(numbers.name, numbersName);
  if (numbersPath === workName) numbersPath = 'numbers/' + numbersPath;
  const files = { [workName]: work.bytes, [numbersPath]: numbers.bytes };
  const flags = ['exact', 'partial'].filter((id) => byId(id).checked).map((id) => '--' + id);
  const options = [...flags, '--numbers', argumentName(numbersPath)];
  const names = ['--', traced, argumentName(workName)];
  const checked = await runBytes('backoff-explain', [...showArguments, ...options, ...names], files, { onProgress });
  const verdict = verdictOf(checked.status);
  showVerdict(verdict, wordsOf(traced === 'pt1c-solver' ? 'report' : 'trace', verdict));
  showMessages(checked.stderr);
  if (verdict !== 'right') addToVerdict(formHint(work, 'Your work') + formHint(numbers, 'The random-number file'));
  if (shown !== 'full' || verdict === 'trouble') return;
  showExplained(checked, 'The explained text: each line with its arithmetic');
  if (traced === 'pt1c-solver') return;
  const slotWindow = viewWindow(checked);
  const page = await runBytes('backoff-explain', ['--html', ...options, ...slotWindow, ...names], files, { onProgress });
  if (page.stdoutBytes.length > 0) {
    showSteps(decoded(page.stdoutBytes));
    offerDownload('Download the step-through page', 'steps.html', 'text/html', page.stdoutBytes);
  } else if (page.stderr !== checked.stderr) {
    showMessages(page.stderr);
  }
  await offerPicture('backoff-chart', [...slotWindow, '--', argumentName(workName)], files, 'chart.svg');
}

async function checkTable(work) {
  const missing = missingTableOptions();
  if (missing.length > 0) {
    return showTrouble('the page does not know ' + missing.map((option) => option.words).join(' and ') +
      ' of your exercise\'s table. Choose the options file of your exercise beside "Which table", ' +
      'or type them under "Options of the command line".');
  }
  // The table's name gives its parameters, as on the command line.
  const table = byId('table').value;
  const workName = table === 'table.txt' ? plainName(work.name, 'my-table.txt') : table;
  const files = { [workName]: work.bytes };
  const flags = byId('exact').checked ? ['--exact'] : [];
  const args = [...flags, ...tableArguments(), '--', argumentName(workName)];
  const checked = await runBytes('rtt-explain', [...showArguments, ...args], files, { onProgress });
  const verdict = verdictOf(checked.status);
  showVerdict(verdict, wordsOf('table', verdict));
  showMessages(checked.stderr);
  if (verdict !== 'right') addToVerdict(formHint(work, 'Your work'));
  if (shown !== 'full' || verdict === 'trouble') return;
  showExplained(checked, 'The explained text: each row with its arithmetic');
  const page = await runBytes('rtt-explain', ['--html', ...args], files, { onProgress });
  if (page.stdoutBytes.length > 0) {
    showSteps(decoded(page.stdoutBytes));
    offerDownload('Download the step-through page', 'steps.html', 'text/html', page.stdoutBytes);
  }
  await offerPicture('rtt-plot', ['--', argumentName(workName)], files, 'plot.svg');
}

async function check() {
  const work = await givenFile('work', isTable() ? 'my-table.txt' : 'my-trace.txt');
  if (!work) return showTrouble('give your work first: drop its file on box 3, choose it, or type it there.');
  return isTable() ? checkTable(work) : checkTrace(work);
}

// --- Run a program ---

const tableNames = ['P3A.txt', 'P3B.txt', 'P3C.txt'];
const mostSlots = 1000;  // the slot count's field holds no more

// The slots backoff-trace5 runs for, held to the field's range; null when it is no number.
function slotCount() {
  const field = byId('slot-count');
  const count = Number(field.value);
  if (field.value.trim() === '' || !Number.isInteger(count) || count < 1) return null;
  if (count > mostSlots) {
    field.value = String(mostSlots);
    showNote('The page runs backoff-trace5 for at most ' + mostSlots + ' slots: it ran ' + mostSlots + '.');
    return mostSlots;
  }
  return count;
}

function runWords(chosen, result) {
  if (result.stoppedAfterSlots) return chosen + ' was stopped after ' + result.slots + ' slots, as asked: its run has no end of its own.';
  if (result.status === 0) return chosen + ' ran to its end.';
  return chosen + ' stopped with an error: its message is below.';
}

async function runTables() {
  const result = await runBytes('rtt-table', [], {}, { onProgress });
  showVerdict(result.status === 0 ? 'right' : 'trouble', runWords('rtt-table', result));
  showMessages(result.stderr);
  const made = tableNames.filter((name) => name in result.files);
  const text = made.map((name) => '==> ' + name + ' <==\n' + decoded(result.files[name])).join('\n');
  showOutput('The tables rtt-table writes', encoder.encode(text));
  for (const name of made) offerDownload('Download ' + name, name, 'text/plain', result.files[name]);
  const plot = await runBytes('rtt-plot', ['--svg', '--', ...made], result.files);
  if (plot.status === 0) {
    showPicture(decoded(plot.stdoutBytes), true);
    offerDownload('Download the picture (SVG)', 'rtt-table.svg', 'image/svg+xml', plot.stdoutBytes);
  }
}

async function runProgram() {
  const chosen = program();
  if (isTable()) return runTables();
  const numbers = await givenFile('numbers', numbersName);
  if (!numbers) return showVerdict('trouble', chosen + ' was not run. ' + noNumbers);
  const slots = chosen === 'backoff-trace5' ? slotCount() : 0;
  if (slots === null) return showVerdict('trouble', 'backoff-trace5 was not run: give the number of slots, a whole number from 1 to ' + mostSlots + '.');
  // The programs read the numbers from the file of this name, whatever the student's is called.
  const result = await runBytes(chosen, [], { [numbersName]: numbers.bytes }, { slots, onProgress });
  result.slots = slots;
  showVerdict(result.status === 0 ? 'right' : 'trouble', runWords(chosen, result));
  showMessages(result.stderr);
  if (result.stderr !== '' && plainName(numbers.name, numbersName) !== numbersName) {
    showNote('The page gave your file ' + numbers.name + ' to ' + chosen + ' as ' + numbersName + ', the name it reads.');
  }
  if (result.stdoutBytes.length === 0) return;
  showOutput('What ' + chosen + ' prints', result.stdoutBytes);
  offerDownload('Download what it prints', chosen + '.txt', 'text/plain', result.stdoutBytes);
  if (chosen === 'pt1c-solver') return;
  const chart = await runBytes('backoff-chart', ['--svg', '--slots', '0-' + (mostSlots - 1), '--', 'trace.txt'], { 'trace.txt': result.stdoutBytes });
  if (chart.status === 0) {
    showPicture(decoded(chart.stdoutBytes), false);
    offerDownload('Download the picture (SVG)', chosen + '.svg', 'image/svg+xml', chart.stdoutBytes);
  }
}

// --- The form follows the choice of program ---

function followProgram() {
  document.body.classList.toggle('table', isTable());
  document.body.classList.toggle('trace', !isTable());
  byId('table-choice').hidden = !isTable();
  byId('numbers-panel').hidden = isTable();
  if (byId('slot-count-label')) byId('slot-count-label').hidden = program() !== 'backoff-trace5';
  byId('work-hint').textContent = isTable()
    ? 'Your table, one row per line: Iteration, SampleRTT, EstimatedRTT, Deviation, Difference, Timeout. Drop the file here, choose it, or type or paste it.'
    : 'Your trace, one line per line of the program. Drop the file here, choose it, or type or paste it.';
}

setUpInput('numbers');
setUpInput('work');
setUpOptions();
byId('program').addEventListener('change', () => {
  clearOptions();
  followProgram();
  formChanged();
});
byId('check').addEventListener('click', () => busy(check));
if (byId('run')) byId('run').addEventListener('click', () => busy(runProgram));
if (byId('output-next')) byId('output-next').addEventListener('click', showMoreOutput);
byId('stop').addEventListener('click', stop);
followProgram();
formChanged();
startWorker();
window.lumaro = { run, ready: () => workerReady, shows: shown };
