// given.js: what the student gives, a file (dropped or chosen) or the text typed.

const given = { numbers: null, work: null };
// The name a text typed or edited goes by: the name of the file it was opened from, if any.
const typedNames = { numbers: null, work: null };
// A file longer than this is not opened to edit in its box, which would hold up the page.
const mostEditedBytes = 1 << 20;

function choose(which, file) {
  given[which] = file.arrayBuffer().then((buffer) => ({ name: file.name, bytes: new Uint8Array(buffer) }));
  byId(which + '-chosen').textContent = file.name + ' (' + file.size.toLocaleString('en') + ' bytes)';
  byId(which + '-text').hidden = true;
  byId(which + '-clear').hidden = false;
  formChanged();
}

// "Edit it as text": the file chosen goes into the box to edit, under its own name.
async function editAsText(which) {
  const file = given[which] ? await given[which] : null;
  given[which] = null;
  byId(which).value = '';
  byId(which + '-chosen').textContent = '';
  byId(which + '-text').hidden = false;
  byId(which + '-clear').hidden = true;
  if (file && file.bytes.length <= mostEditedBytes && !file.bytes.includes(0)) {
    byId(which + '-text').value = decoded(file.bytes);
    typedNames[which] = file.name;
  } else if (file) {
    byId(which + '-chosen').textContent = file.name + ' is too long or no text to edit here: type or paste instead.';
  }
  byId(which + '-text').focus();
  formChanged();
}

function setUpInput(which) {
  byId(which).addEventListener('change', () => {
    if (byId(which).files.length > 0) choose(which, byId(which).files[0]);
  });
  byId(which + '-clear').addEventListener('click', () => editAsText(which));
  byId(which + '-text').addEventListener('input', formChanged);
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
  return { name: typedNames[which] || typedName, bytes: encoder.encode(text.endsWith('\n') ? text : text + '\n') };
}

const isGiven = (which) => given[which] !== null || byId(which + '-text').value !== '';

function chosenName(which) {
  if (given[which]) return byId(which + '-chosen').textContent.replace(/ \([\d,]+ bytes\)$/, '');
  return byId(which + '-text').value !== '' ? 'the text typed' : '';
}

// A name for a file in the run's folder: the last part of what the browser gives.
function plainName(name, fallback) {
  const last = String(name).split(/[\\/]/).pop();
  return last && last !== '.' && last !== '..' ? last : fallback;
}

// A word on a file that is no text the programs read, beside the program's own message.
function formHint(file, role) {
  if (!file) return '';
  const start = file.bytes.subarray(0, 4096);
  const name = ' ' + role + ' ' + file.name;
  if (file.bytes.length === 0) return name + ' is empty.';
  if ((start[0] === 0xFF && start[1] === 0xFE) || (start[0] === 0xFE && start[1] === 0xFF)) {
    return name + ' is in UTF-16: save it as plain text (UTF-8) and give it again.';
  }
  if (start.includes(0)) return name + ' is not a text file.';
  return '';
}
