// options.js: the options of the command line as the form holds them, the exercise's options
// file that fills them, and the line beside the buttons that says all that applies to a check.

const program = () => byId('program').value;
const isTable = () => program() === 'rtt-table';
const ownTable = () => isTable() && byId('table').value === 'table.txt';

// rtt-explain's options with a value, by the field's id (the option's name), in words.
const tableOptions = [
  { id: 'gain', words: 'the gain of EstimatedRTT' },
  { id: 'deviation-gain', words: 'the gain of Deviation' },
  { id: 'deviation', words: 'row 0\'s Deviation' },
  { id: 'estimate', words: 'row 0\'s EstimatedRTT' },
  { id: 'samples', words: 'the samples' },
  { id: 'threshold', words: 'the Timeout that ends the table' },
  { id: 'rows', words: 'the number of rows' },
  { id: 'decimals', words: 'the decimals a cell is read with' },
];
// What a table not named P3A.txt, P3B.txt or P3C.txt cannot be checked without.
const neededByOwnTable = ['gain', 'deviation'];
const flagWords = {
  exact: 'compared byte for byte (--exact)',
  partial: 'the trace may stop early (--partial)',
};

const fieldValue = (id) => (byId(id) ? byId(id).value.trim() : '');

function valueArguments(ids) {
  const args = [];
  for (const id of ids) {
    if (fieldValue(id) !== '') args.push('--' + id, fieldValue(id));
  }
  return args;
}

const tableArguments = () => valueArguments(tableOptions.map((option) => option.id));

function missingTableOptions() {
  if (!ownTable()) return [];
  return tableOptions.filter((option) => neededByOwnTable.includes(option.id) && fieldValue(option.id) === '');
}

function optionWord(word) {
  if (!word.startsWith('--')) return { name: null, inline: null };
  const equals = word.indexOf('=');
  return equals < 0 ? { name: word.slice(2), inline: null }
    : { name: word.slice(2, equals), inline: word.slice(equals + 1) };
}

// The words of an options file: "--name value" or "--name=value" for the fields, --exact, and
// whatever else, which the page names and leaves out.
function optionsOfFile(text) {
  const words = text.split(/\s+/).filter((word) => word !== '');
  const values = {};
  const unknown = [];
  let exact = false;
  for (let i = 0; i < words.length; ++i) {
    const { name, inline } = optionWord(words[i]);
    if (name === 'exact' && inline === null) {
      exact = true;
    } else if (tableOptions.some((option) => option.id === name)) {
      const value = inline !== null ? inline : words[i + 1];
      if (inline === null) ++i;
      if (value === undefined) unknown.push(words[i - 1]);
      else values[name] = value;
    } else {
      unknown.push(words[i]);
    }
  }
  return { values, exact, unknown };
}

async function loadOptionsFile(file) {
  const { values, exact, unknown } = optionsOfFile(await file.text());
  for (const option of tableOptions) byId(option.id).value = values[option.id] || '';
  byId('exact').checked = exact;
  byId('table').value = 'table.txt';
  const set = tableOptions.filter((option) => option.id in values)
    .map((option) => option.words + ' ' + values[option.id]);
  if (exact) set.push(flagWords.exact);
  let words = 'From ' + file.name + ': ' + (set.length > 0 ? set.join(', ') : 'no option the page knows') + '.';
  if (unknown.length > 0) words += ' It also holds ' + unknown.join(' ') + ', which the page does not know and leaves out.';
  const note = byId('options-set');
  note.hidden = false;
  note.textContent = words;
  formChanged();
}

function clearFields(ids) {
  for (const id of ids) if (byId(id)) byId(id).value = '';
}

function clearTableOptions() {
  clearFields(tableOptions.map((option) => option.id));
  byId('options-file').value = '';
  byId('options-set').hidden = true;
  byId('options-set').textContent = '';
}

// Another program or table: nothing of the last one's options stays, seen or not.
function clearOptions() {
  byId('exact').checked = false;
  byId('partial').checked = false;
  clearFields(['slots']);
  clearTableOptions();
}

// All that applies to a check, in words: what is checked against what, and every option.
function appliesWords() {
  const work = chosenName('work') || 'your work, once given in box 3';
  const options = [];
  for (const id of ['exact', ...(isTable() ? [] : ['partial'])]) if (byId(id).checked) options.push(flagWords[id]);
  if (!isTable() && fieldValue('slots') !== '') options.push('the step-through view shows slots ' + fieldValue('slots') + ' (--slots)');
  let words;
  if (isTable()) {
    const table = byId('table').value;
    words = 'Check my work checks ' + work + ' as ' + (table === 'table.txt' ? 'the table of your exercise' : table);
    for (const option of tableOptions) {
      if (fieldValue(option.id) !== '') options.push(option.words + ' ' + fieldValue(option.id) + ' (--' + option.id + ')');
    }
    const missing = missingTableOptions();
    if (missing.length > 0) options.push('still missing: ' + missing.map((option) => option.words).join(' and '));
  } else {
    const numbers = chosenName('numbers') || 'the random-number file, once given in box 2';
    words = 'Check my work checks ' + work + ' as ' + program() + ' prints it on ' + numbers;
  }
  return words + (options.length > 0 ? '; ' + options.join('; ') : '') + '.';
}

function formChanged() {
  byId('applies').textContent = appliesWords();
  if (byId('options').open === false && (byId('exact').checked || tableArguments().length > 0 || fieldValue('slots') !== '')) {
    byId('options').open = true;
  }
}

function setUpOptions() {
  byId('options-file').addEventListener('change', () => {
    if (byId('options-file').files.length > 0) loadOptionsFile(byId('options-file').files[0]);
  });
  byId('table').addEventListener('change', () => {
    clearTableOptions();
    formChanged();
  });
  for (const element of byId('options').querySelectorAll('input')) {
    element.addEventListener('input', formChanged);
    element.addEventListener('change', formChanged);
  }
}
