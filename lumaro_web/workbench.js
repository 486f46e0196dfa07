// The workbench page: the student's files and choices, turned into the command lines a
// terminal would run, run by the module in a worker (worker.js), and their output shown.
// window.lumaro.run(program, args, files) is the one way in; the page's buttons use it too.
(() => {
  'use strict';
  const byId = (id) => document.getElementById(id);
  const numbersName = 'Lumaro_part1_rn.txt';
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // --- The worker and its runs ---

  let worker = null;
  let workerReady = null;
  const runs = new Map();
  let nextRun = 1;

  function startWorker() {
    const source = byId('worker-source').textContent;
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    workerReady = new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        if (event.data.kind !== 'ready') return;
        worker.onmessage = answer;
        resolve();
      };
      worker.onerror = (event) => reject(new Error(event.message || 'the worker did not start'));
    });
    worker.postMessage({ kind: 'module', base64: byId('module-wasm').textContent.trim() });
  }

  function decodedFiles(files) {
    const decoded = {};
    for (const [name, bytes] of Object.entries(files)) decoded[name] = decoder.decode(bytes);
    return decoded;
  }

  function answer(event) {
    const message = event.data;
    const run = runs.get(message.id);
    if (!run) return;
    if (message.kind === 'progress') {
      if (run.onProgress) run.onProgress(message.bytes);
      return;
    }
    runs.delete(message.id);
    if (message.kind === 'failed') {
      run.reject(new Error(message.message));
      return;
    }
    run.resolve({
      stdout: decoder.decode(message.stdout),
      stderr: decoder.decode(message.stderr),
      status: message.status,
      files: decodedFiles(message.files),
    });
  }

  // Runs program with args on files (name: string or bytes) in a fresh instance; resolves to
  // { stdout, stderr, status, files }, files being those the program wrote. options.slots
  // ends a trace before that slot; options.onProgress(bytes) hears of long output.
  async function run(program, args = [], files = {}, options = {}) {
    await workerReady;
    const id = nextRun++;
    return new Promise((resolve, reject) => {
      runs.set(id, { resolve, reject, onProgress: options.onProgress });
      worker.postMessage({ kind: 'run', id, program, args, files, slots: options.slots || 0 });
    });
  }

  // Ends whatever runs, and starts a new worker for what comes next.
  function stop() {
    worker.terminate();
    for (const pending of runs.values()) pending.reject(new Error('stopped'));
    runs.clear();
    startWorker();
  }

  // --- What the student gives: a file (dropped or chosen) or the text typed ---

  const given = { numbers: null, work: null };

  function choose(which, file) {
    const reading = file.arrayBuffer().then((buffer) => ({ name: file.name, bytes: new Uint8Array(buffer) }));
    given[which] = reading;
    byId(which + '-chosen').textContent = file.name + ' (' + file.size.toLocaleString('en') + ' bytes)';
    byId(which + '-text').hidden = true;
    byId(which + '-clear').hidden = false;
  }

  function clearChoice(which) {
    given[which] = null;
    byId(which).value = '';
    byId(which + '-chosen').textContent = '';
    byId(which + '-text').hidden = false;
    byId(which + '-clear').hidden = true;
  }

  function setUpInput(which) {
    byId(which).addEventListener('change', () => {
      if (byId(which).files.length > 0) choose(which, byId(which).files[0]);
    });
    byId(which + '-clear').addEventListener('click', () => clearChoice(which));
    const area = byId(which + '-drop');
    area.addEventListener('dragover', (event) => {
      event.preventDefault();
      area.classList.add('over');
    });
    area.addEventListener('dragleave', () => area.classList.remove('over'));
    area.addEventListener('drop', (event) => {
      event.preventDefault();
      area.classList.remove('over');
      if (event.dataTransfer.files.length > 0) choose(which, event.dataTransfer.files[0]);
    });
  }

  // The file given, or the text typed as a file of that name; null when there is neither.
  async function givenFile(which, typedName) {
    if (given[which]) return given[which];
    const text = byId(which + '-text').value;
    if (text === '') return null;
    return { name: typedName, bytes: encoder.encode(text.endsWith('\n') ? text : text + '\n') };
  }

  // A name for a file in the run's folder: the last part of what the browser gives.
  function plainName(name, fallback) {
    const last = String(name).split(/[\\/]/).pop();
    return last && last !== '.' && last !== '..' ? last : fallback;
  }

  // --- The choices of the form, as arguments ---

  const program = () => byId('program').value;
  const isTable = () => program() === 'rtt-table';

  function valueOption(args, id) {
    const value = byId(id).value.trim();
    if (value !== '') args.push('--' + id, value);
  }

  async function tableOptions() {
    const args = [];
    for (const id of ['gain', 'deviation-gain', 'deviation', 'estimate', 'samples', 'threshold', 'rows']) {
      valueOption(args, id);
    }
    const file = byId('options-file').files[0];
    if (file) args.push(...(await file.text()).split(/\s+/).filter((word) => word !== ''));
    return args;
  }

  // --- What the page shows ---

  const verdictWords = {
    right: 'Right: every line is as the program prints it.',
    wrong: 'Wrong: the message below names the first wrong line, the line due and why; the step-through view marks it.',
    trouble: 'Not checked: the message below says why.',
  };
  const tableVerdictWords = {
    right: 'Right: every cell of the table is right.',
    wrong: 'Wrong: the messages below name each wrong cell with the value due; the step-through view marks the first.',
    trouble: 'Not checked: the message below says why.',
  };

  const noNumbers = 'No random-number file was given: drop it on box 2, choose it, or paste its numbers there.';

  function verdictOf(status) {
    if (status === 0) return 'right';
    return status === 1 ? 'wrong' : 'trouble';
  }

  function showResult() {
    byId('result').hidden = false;
    for (const id of ['messages', 'output', 'steps', 'picture', 'downloads']) {
      byId(id).textContent = '';
    }
    byId('messages').hidden = true;
    byId('view-note').hidden = true;
  }

  function showVerdict(kind, words) {
    const verdict = byId('verdict');
    verdict.dataset.verdict = kind;
    verdict.textContent = words;
  }

  function showMessages(text) {
    if (text === '') return;
    byId('messages').hidden = false;
    byId('messages').textContent += text;
  }

  // The step page keeps its fragment (#slot=N) up to date, which a page inside this one may
  // not do when it is opened from file://: inside the workbench the view keeps its step
  // without a fragment. The page downloaded is the program's, untouched.
  const keepFragment = '<script>history.replaceState = function () {};</' + 'script>';

  function showSteps(html) {
    const frame = document.createElement('iframe');
    frame.title = 'Step-through view: Previous, Next, the slider or the arrow keys step';
    frame.srcdoc = html.replace('<head>', () => '<head>' + keepFragment);
    byId('steps').append(frame);
  }

  function showOutput(heading, text) {
    byId('output-heading').textContent = heading;
    byId('output').textContent = text;
  }

  function showPicture(svg) {
    byId('picture').innerHTML = svg;
  }

  function offerDownload(label, name, type, content) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.addEventListener('click', async () => {
      const text = typeof content === 'function' ? await content() : content;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
    byId('downloads').append(button);
  }

  // --- Long work: progress, stop, and the buttons kept from a second start ---

  async function busy(work) {
    for (const id of ['check', 'run']) byId(id).disabled = true;
    byId('stop').hidden = false;
    byId('progress').textContent = 'Working...';
    try {
      await work();
      byId('progress').textContent = '';
    } catch (error) {
      if (error.message === 'stopped') {
        byId('progress').textContent = 'Stopped.';
      } else {
        byId('progress').textContent = '';
        showResult();
        showVerdict('trouble', 'The page could not run the program: ' + error.message);
      }
    } finally {
      for (const id of ['check', 'run']) byId(id).disabled = false;
      byId('stop').hidden = true;
    }
  }

  const onProgress = (bytes) => {
    byId('progress').textContent = 'Working... ' + Math.round(bytes / 1024).toLocaleString('en') + ' KB so far';
  };

  // --- Check my work ---

  // A step-through view of many slots takes long to open (a page of 1000 slots is megabytes),
  // so without --slots a long trace is shown 200 slots at a time: those before its first wrong
  // line, or its first 200; the whole trace is checked all the same.
  const viewSlots = 200;

  function lastSlotIn(text) {
    const header = 'Checking time slot: ';
    const at = text.lastIndexOf(header);
    return at < 0 ? 0 : parseInt(text.slice(at + header.length, at + header.length + 12), 10);
  }

  function viewWindow(checked) {
    const slots = byId('slots').value.trim();
    if (slots !== '') return ['--slots', slots];
    const last = lastSlotIn(checked.stdout);
    if (last < viewSlots) return [];
    const first = checked.status === 1 ? last - viewSlots + 1 : 0;
    const end = first + viewSlots - 1;
    byId('view-note').hidden = false;
    byId('view-note').textContent = 'The step-through view shows slots ' + first + ' to ' + end +
      ' of the ' + (last + 1) + ' slots checked; to see others, give --slots under "Options of the command line".';
    return ['--slots', first + '-' + end];
  }

  async function checkTrace(files, workName) {
    const traced = program();
    const flags = [];
    if (byId('exact').checked) flags.push('--exact');
    if (byId('partial').checked) flags.push('--partial');
    const checked = await run('backoff-explain', [...flags, traced, workName], files, { onProgress });
    showResult();
    const missing = checked.status !== 0 && !(numbersName in files) ? ' ' + noNumbers : '';
    showVerdict(verdictOf(checked.status), verdictWords[verdictOf(checked.status)] + missing);
    showMessages(checked.stderr);
    showOutput('The explained text: each line with its arithmetic', checked.stdout);
    offerDownload('Download the explained text', 'explained.txt', 'text/plain', checked.stdout);
    if (traced === 'pt1c-solver' || checked.status === 2) return;
    const window = viewWindow(checked);
    const page = await run('backoff-explain', ['--html', ...flags, ...window, traced, workName], files, { onProgress });
    if (page.stdout !== '') {
      showSteps(page.stdout);
      offerDownload('Download the step-through page', 'steps.html', 'text/html', page.stdout);
    } else if (page.stderr !== checked.stderr) {
      showMessages(page.stderr);
    }
    offerDownload('Download the picture (SVG)', 'chart.svg', 'image/svg+xml', async () =>
      (await run('backoff-chart', ['--svg', ...window, workName], files)).stdout);
  }

  async function checkTable(files, workName) {
    const flags = byId('exact').checked ? ['--exact'] : [];
    const args = [...flags, ...(await tableOptions()), workName];
    const checked = await run('rtt-explain', args, files, { onProgress });
    showResult();
    showVerdict(verdictOf(checked.status), tableVerdictWords[verdictOf(checked.status)]);
    showMessages(checked.stderr);
    showOutput('The explained text: each row with its arithmetic', checked.stdout);
    offerDownload('Download the explained text', 'explained.txt', 'text/plain', checked.stdout);
    if (checked.status === 2) return;
    const page = await run('rtt-explain', ['--html', ...args], files, { onProgress });
    if (page.stdout !== '') {
      showSteps(page.stdout);
      offerDownload('Download the step-through page', 'steps.html', 'text/html', page.stdout);
    }
    offerDownload('Download the picture (SVG)', 'plot.svg', 'image/svg+xml', async () =>
      (await run('rtt-plot', ['--svg', workName], files)).stdout);
  }

  // A word on a file that is no text the programs read, beside the program's own message.
  function formHint(file, role) {
    if (!file) return '';
    const start = file.bytes.subarray(0, 4096);
    if ((start[0] === 0xFF && start[1] === 0xFE) || (start[0] === 0xFE && start[1] === 0xFF)) {
      return ' ' + role + ' ' + file.name + ' is in UTF-16: save it as plain text (UTF-8) and give it again.';
    }
    if (start.includes(0)) return ' ' + role + ' ' + file.name + ' is not a text file.';
    return '';
  }

  function addHint(hint) {
    if (hint !== '') byId('verdict').textContent += hint;
  }

  async function check() {
    const files = {};
    const work = await givenFile('work', isTable() ? 'my-table.txt' : 'my-trace.txt');
    if (!work) {
      showResult();
      showVerdict('trouble', 'Give your work first: drop its file on box 3, choose it, or type it there.');
      return;
    }
    let workName;
    if (isTable()) {
      // The table's name gives its parameters, as on the command line.
      workName = byId('table').value === 'table.txt' ? plainName(work.name, 'my-table.txt') : byId('table').value;
    } else {
      const numbers = await givenFile('numbers', numbersName);
      if (numbers) files[numbersName] = numbers.bytes;
      workName = plainName(work.name, 'my-trace.txt');
      if (workName === numbersName) workName = 'my-trace.txt';
    }
    files[workName] = work.bytes;
    await (isTable() ? checkTable(files, workName) : checkTrace(files, workName));
    if (byId('verdict').dataset.verdict !== 'right') {
      addHint(formHint(work, 'Your work'));
      if (!isTable()) addHint(formHint(await givenFile('numbers', numbersName), 'The random-number file'));
    }
  }

  // --- Run a program ---

  const tableNames = ['P3A.txt', 'P3B.txt', 'P3C.txt'];

  async function runProgram() {
    const chosen = program();
    const files = {};
    if (!isTable()) {
      const numbers = await givenFile('numbers', numbersName);
      if (numbers) files[numbersName] = numbers.bytes;
    }
    const slots = chosen === 'backoff-trace5' ? Number(byId('slot-count').value) || 40 : 0;
    const result = await run(chosen, [], files, { slots, onProgress });
    showResult();
    let ended = chosen === 'backoff-trace5' && result.status === 0
      ? chosen + ' was stopped after ' + slots + ' slots.'
      : result.status === 0 ? chosen + ' ran to its end (exit status 0).'
        : chosen + ' stopped with an error (exit status ' + result.status + '): see the message below.';
    if (result.status !== 0 && !isTable() && !(numbersName in files)) ended += ' ' + noNumbers;
    showVerdict(result.status === 0 ? 'right' : 'trouble', ended);
    showMessages(result.stderr);
    if (isTable()) {
      showOutput('The tables rtt-table writes', tableNames.filter((name) => name in result.files)
        .map((name) => '==> ' + name + ' <==\n' + result.files[name]).join('\n'));
      for (const name of tableNames) {
        if (name in result.files) offerDownload('Download ' + name, name, 'text/plain', result.files[name]);
      }
      const plot = await run('rtt-plot', ['--svg', ...tableNames], result.files);
      if (plot.status === 0) showPicture(plot.stdout);
      return;
    }
    showOutput('What ' + chosen + ' prints', result.stdout);
    if (result.stdout === '') return;
    offerDownload('Download what it prints', chosen + '.txt', 'text/plain', result.stdout);
    if (chosen === 'pt1c-solver') return;
    const chart = await run('backoff-chart', ['--svg', '--slots', '0-999', 'trace.txt'], { 'trace.txt': result.stdout });
    if (chart.status === 0) {
      showPicture(chart.stdout);
      offerDownload('Download the picture (SVG)', chosen + '.svg', 'image/svg+xml', chart.stdout);
    }
  }

  // --- The form follows the choice of program ---

  function followProgram() {
    document.body.classList.toggle('table', isTable());
    document.body.classList.toggle('trace', !isTable());
    byId('table-choice').hidden = !isTable();
    byId('numbers-panel').hidden = isTable();
    byId('slot-count-label').hidden = program() !== 'backoff-trace5';
    byId('work-hint').textContent = isTable()
      ? 'Your table, one row per line: Iteration, SampleRTT, EstimatedRTT, Deviation, Difference, Timeout. Drop the file here, choose it, or type or paste it.'
      : 'Your trace, one line per line of the program. Drop the file here, choose it, or type or paste it.';
  }

  setUpInput('numbers');
  setUpInput('work');
  byId('program').addEventListener('change', followProgram);
  // An exercise's options file is for a table of its own parameters.
  byId('options-file').addEventListener('change', () => {
    if (byId('options-file').files.length > 0) byId('table').value = 'table.txt';
  });
  byId('check').addEventListener('click', () => busy(check));
  byId('run').addEventListener('click', () => busy(runProgram));
  byId('stop').addEventListener('click', stop);
  followProgram();
  startWorker();
  window.lumaro = { run: (name, args, files) => run(name, args, files), ready: () => workerReady };
})();
