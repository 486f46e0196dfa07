// The workbench test's inputs and what the native programs make of them: every verdict,
// message and output the page shows is compared with a run of the native program in a
// folder of its own.
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function fixtures(nativeBin, sourceDir) {
  // What a native program prints in a folder holding files (name: text or bytes).
  function native(program, args, files = {}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'workbench-native.'));
    try {
      for (const [name, content] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
        fs.writeFileSync(path.join(folder, name), content);
      }
      const ran = spawnSync(path.join(nativeBin, program), args, { cwd: folder, maxBuffer: 1 << 30 });
      return { stdout: ran.stdout.toString('utf8'), stderr: ran.stderr.toString('utf8'), status: ran.status };
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }

  const numbers = fs.readFileSync(path.join(sourceDir, 'examples', 'Lumaro_part1_rn.txt'), 'utf8');
  const withNumbers = (files) => ({ 'Lumaro_part1_rn.txt': numbers, ...files });
  const trace = native('pt1b-solver', [], withNumbers()).stdout;

  // One wrong line: station 0's second backoff without its "+ 1".
  const traceLines = trace.split('\n');
  const wrongAt = traceLines.findIndex((line, i) => i > 10 && /Station 0: backing off to slot \d+/.test(line));
  const wrongLines = traceLines.slice();
  wrongLines[wrongAt] = wrongLines[wrongAt].replace(/slot (\d+)/, (all, slot) => 'slot ' + (Number(slot) - 1));
  const wrongTrace = wrongLines.join('\n');
  const faultSlot = Number(/Checking time slot: (\d+)/.exec(traceLines.slice(0, wrongAt).reverse()
    .find((line) => line.startsWith('Checking')))[1]);

  const report = native('pt1c-solver', [], withNumbers()).stdout;
  const wrongReport = report.replace(/\d/, (digit) => String((Number(digit) + 1) % 10));

  const p3a = fs.readFileSync(path.join(sourceDir, 'tests', 'golden', 'rtt', 'P3A.txt'), 'utf8');
  const tableLines = p3a.split('\n');
  tableLines[4] = tableLines[4].replace(/\t(\d)\.(\d)/, (all, a, b) => '\t' + a + '.' + ((Number(b) + 3) % 10));
  const slipTable = tableLines.join('\n');
  // A table rtt-explain judges but rtt-plot cannot draw: a word in a cell.
  const wordCellTable = p3a.replace('3.6250', 'abc');
  // The same cells separated by commas: right, with a note on standard error.
  const csvTable = p3a.split('\n').map((line) => line.trim().split(/\s*\t\s*|\s{2,}/).filter((cell) => cell !== '').join(',')).join('\n');

  // An exercise of rtt-exercises: its options file and its table.
  const exercises = fs.mkdtempSync(path.join(os.tmpdir(), 'workbench-exercise.'));
  execFileSync(path.join(nativeBin, 'rtt-exercises'), ['--count', '1', '--seed', '7', path.join(exercises, 'set')], { stdio: 'ignore' });
  const optionsFile = path.join(exercises, 'set', '001', 'options');
  const exerciseTable = fs.readFileSync(path.join(exercises, 'set', '001', 'table.txt'), 'utf8');
  const exerciseOptions = fs.readFileSync(optionsFile, 'utf8').split(/\s+/).filter((word) => word !== '');

  // backoff-trace5 cut as `head` cuts it, before the hyphen line of the slot `slots`, or of
  // the last slot that begins within `bytes` bytes.
  function trace5(slots, bytes) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'workbench-trace5.'));
    try {
      fs.writeFileSync(path.join(folder, 'Lumaro_part1_rn.txt'), numbers);
      const text = execFileSync('sh', ['-c', '"$0" | head -c "$1"', path.join(nativeBin, 'backoff-trace5'), String(bytes)],
        { cwd: folder, maxBuffer: 1 << 30 }).toString('utf8');
      const header = slots ? text.indexOf('\nChecking time slot: ' + slots + '\n') : text.lastIndexOf('\nChecking time slot: ');
      return text.slice(0, text.lastIndexOf('\n', header - 1) + 1);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }

  return {
    native, numbers, withNumbers, trace, wrongTrace, wrongAt, faultSlot, report, wrongReport,
    p3a, slipTable, wordCellTable, csvTable, optionsFile, exerciseTable, exerciseOptions, trace5,
    cleanUp: () => fs.rmSync(exercises, { recursive: true, force: true }),
  };
}

module.exports = { fixtures };
