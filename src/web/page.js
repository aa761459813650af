// The page: turns the controls into the program's option words, hands
// them with the list's bytes to the module (the program's own parser and
// conversion, in memory), and shows what comes back: the summary, the
// warnings or the refusal, the picture, and a link that saves the file.
'use strict';

// A list above this size is not read into the page: the module's memory
// (at most 2 GB) must hold the list and the photoplot file made from it,
// which can be several times longer.
const largestList = 512 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const form = $('options');
const status = $('status');
let module = null;
let list = null;  // {name, bytes}
let runs = 0;
let savedUrl = null;

// The option words, as the command line takes them: a control left at its
// default gives no word, so the program's own default applies.
function optionWords() {
  const words = [];
  const valued = ['units', 'columns', 'skip', 'comments', 'sizes', 'offset', 'scale', 'separator',
                  'side', 'side-column', 'copper-layers', 'bottom-x', 'bottom-rotation'];
  const flags = ['table', 'strict', 'x2', 'components'];
  for (const name of flags)
    if (form.elements[name].checked) words.push(`--${name}`);
  for (const name of valued) {
    const value = form.elements[name].value;
    if (value !== '') words.push(`--${name}=${value}`);
  }
  words.push('--summary');
  return words;
}

// "board.xy" gives "board.gbr".
function photoplotName(name) {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.gbr`;
}

// A word as a shell would take it, for the command line shown.
function quoted(word) {
  return /^[A-Za-z0-9._,=\/+-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

function show(state, text) {
  status.dataset.state = state;
  status.textContent = text;
}

function clearResult() {
  $('summary').textContent = '';
  $('messages').textContent = '';
  $('save').replaceChildren();
  $('picture').replaceChildren();
  if (savedUrl !== null) URL.revokeObjectURL(savedUrl);
  savedUrl = null;
}

function finishRun() {
  status.dataset.run = String(++runs);
}

// The bytes at `address` in the module's memory, copied out.
function moduleBytes(address, size) {
  return module.HEAPU8.slice(address, address + size);
}

function showPicture(svgText, missing) {
  const picture = $('picture');
  if (missing !== 0) {
    picture.textContent = missing === 1
      ? '(The picture of this many flashes is too large to show here; the program draws it ' +
        'with --preview FILE.svg.)'
      : '(The browser had no memory left for the picture of the board; the file is whole.)';
    return;
  }
  if (svgText === '') {
    picture.textContent = '(This build of the page draws no picture of the board.)';
    return;
  }
  const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  if (parsed.documentElement.nodeName !== 'svg') {
    picture.textContent = '(The picture of the board could not be read.)';
    return;
  }
  picture.replaceChildren(document.importNode(parsed.documentElement, true));
}

// Converts the list with the options now chosen.
function convert() {
  if (list === null || module === null) return;
  clearResult();
  const to = photoplotName(list.name);
  const words = [...optionWords(), '--', list.name, to, form.elements.ap.value];
  $('command').textContent = `xy2gerber ${words.map(quoted).join(' ')}`;
  const encoder = new TextEncoder();
  const encoded = words.map((word) => encoder.encode(`${word}\0`));
  const wordBytes = encoded.reduce((sum, word) => sum + word.length, 0);
  const listAddress = module._malloc(Math.max(list.bytes.length, 1));
  const wordsAddress = module._malloc(wordBytes);
  if (listAddress === 0 || wordsAddress === 0) {
    module._free(listAddress);
    module._free(wordsAddress);
    show('refused', `Not enough memory in the page for "${list.name}" ` +
                    `(${list.bytes.length} bytes); convert it with the program instead.`);
    finishRun();
    return;
  }
  // The memory may have grown, and its view with it: take it after malloc.
  module.HEAPU8.set(list.bytes, listAddress);
  let at = wordsAddress;
  for (const word of encoded) {
    module.HEAPU8.set(word, at);
    at += word.length;
  }
  // The module hands the photoplot file over here, block by block.
  module.pageBlocks = [];
  const started = performance.now();
  const exitStatus = module._page_convert(listAddress, list.bytes.length, wordsAddress,
                                           words.length);
  const took = performance.now() - started;
  module._free(listAddress);
  module._free(wordsAddress);
  const messages = new TextDecoder().decode(
      moduleBytes(module._page_messages(), module._page_messages_size()));
  const lines = messages.split('\n').filter((line) => line !== '');
  if (exitStatus === 0) {
    const warnings = lines.filter((line) => line.startsWith('xy2gerber: warning:'));
    $('summary').textContent = lines.filter((line) => !warnings.includes(line)).join('\n');
    $('messages').textContent = warnings.join('\n');
    const size = module._page_photoplot_size();
    const svgText = new TextDecoder().decode(
        moduleBytes(module._page_picture(), module._page_picture_size()));
    const pictureMissing = module._page_picture_missing();
    module._page_release();
    const photoplot = new Blob(module.pageBlocks, {type: 'application/vnd.gerber'});
    module.pageBlocks = [];
    savedUrl = URL.createObjectURL(photoplot);
    const link = document.createElement('a');
    link.id = 'download';
    link.href = savedUrl;
    link.download = to;
    link.textContent = `Save ${to} (${size} bytes)`;
    $('save').append(link);
    showPicture(svgText, pictureMissing);
    status.dataset.ms = took.toFixed(1);
    show('done', `Converted in ${took.toFixed(1)} ms.`);
  } else {
    module._page_release();
    module.pageBlocks = [];
    $('messages').textContent = lines.join('\n');
    show('refused', `Not converted (exit status ${exitStatus}).`);
  }
  finishRun();
}

// Reads the file a user picked or dropped, then converts it.
async function takeFile(file) {
  if (!file) return;
  clearResult();
  list = null;
  $('list-name').textContent = `${file.name}, ${file.size} bytes`;
  if (file.size > largestList) {
    show('refused', `"${file.name}" is ${file.size} bytes; the page converts lists of up to ` +
                    `${largestList} bytes (512 MiB): convert it with the program instead.`);
    finishRun();
    return;
  }
  show('working', `Reading ${file.name}…`);
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    show('refused', `Cannot read "${file.name}": ${error.message}`);
    finishRun();
    return;
  }
  list = {name: file.name, bytes};
  show('working', `Converting ${file.name}…`);
  // Let the page show that before the conversion holds the tab.
  requestAnimationFrame(() => setTimeout(convert, 0));
}

$('file').addEventListener('change', (event) => takeFile(event.target.files[0]));
form.addEventListener('change', () => convert());
form.addEventListener('submit', (event) => event.preventDefault());
const drop = $('drop');
for (const type of ['dragenter', 'dragover'])
  drop.addEventListener(type, (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  takeFile(event.dataTransfer.files[0]);
});
// A file dropped beside the drop area is not opened by the browser.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());

createXy2gerber().then(
    (ready) => {
      module = ready;
      document.body.dataset.picture = module._page_draws_picture() ? 'yes' : 'no';
      status.dataset.ready = 'yes';
      if (list !== null) convert();
    },
    (error) => show('refused', `The converter did not load: ${error}`));
