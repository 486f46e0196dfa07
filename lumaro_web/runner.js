// The workbench page: the student's files and choices, turned into the command lines a
// terminal would run, run by the module in a worker (worker.js), and their output shown. The
// parts of the page's script (runner.js, given.js, options.js, result.js, workbench.js) are
// one function in the page, in that order.
//
// runner.js: the worker and its runs. window.lumaro.run(program, args, files) is the one way
// in for scripts; the page's buttons use runBytes, which keeps the output as bytes.
const byId = (id) => document.getElementById(id);
const numbersName = 'Lumaro_part1_rn.txt';
const encoder = new TextEncoder();
// A byte-order mark that a program prints is part of its output, as on the command line.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
const decoded = (bytes) => decoder.decode(bytes);

// What the page shows of a check: full, hints or verdict (the checkers' --show).
const shown = document.body.dataset.show;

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
    stdoutBytes: message.stdout,
    stderr: decoded(message.stderr),
    status: message.status,
    stoppedAfterSlots: message.stoppedAfterSlots,
    files: message.files,
  });
}

// Runs program with args on files (name: string or bytes) in a fresh instance; resolves to
// { stdoutBytes, stderr, status, stoppedAfterSlots, files }, files being the bytes of those
// the program wrote. options.slots ends a trace before that slot; options.onProgress(bytes)
// hears of long output.
async function runBytes(program, args = [], files = {}, options = {}) {
  await workerReady;
  const id = nextRun++;
  return new Promise((resolve, reject) => {
    runs.set(id, { resolve, reject, onProgress: options.onProgress });
    worker.postMessage({ kind: 'run', id, program, args, files, slots: options.slots || 0 });
  });
}

// The same run with its output and files as text, for scripts.
async function run(program, args, files) {
  const result = await runBytes(program, args, files);
  const textFiles = {};
  for (const [name, bytes] of Object.entries(result.files)) textFiles[name] = decoded(bytes);
  return { stdout: decoded(result.stdoutBytes), stderr: result.stderr, status: result.status, files: textFiles };
}

// Ends whatever runs, and starts a new worker for what comes next.
function stop() {
  worker.terminate();
  for (const pending of runs.values()) pending.reject(new Error('stopped'));
  runs.clear();
  startWorker();
}

// A file name as an argument after "--": "-" alone would still mean standard input.
const argumentName = (name) => (name === '-' ? './-' : name);
