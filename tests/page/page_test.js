// The page (build/page/xy2gerber.html, made by tools/build-page) in the
// system's headless Chromium, opened from disk: it must give the program's
// bytes for every example, refuse what the program refuses with its
// message and no file to save, and convert a long list.
// Usage: node tests/page/page_test.js   (after tools/build-page and the
// native build, whose program the long list is compared with)
'use strict';
const assert = require('node:assert/strict');
const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const {openPage, convertInPage, changeOption, savedBytes, optionsOf, shellWords, root} = require('./page_driver');

// Each example's command line as the README gives it, and the stored file
// it must give. The README must hold each line as written here, and every
// stored .gbr in examples/ must have a row.
const examples = [
  ['xy2gerber "examples/board.xy /tmp/board.gbr 0.6"', 'board.gbr'],
  [`xy2gerber --comments '#' --columns 4,5 "examples/placement.pos placement.gbr 0.6"`,
   'placement.gbr'],
  ['xy2gerber --skip 4 --strict --columns 2,3 "examples/testpoints.csv testpoints.gbr 0.8"',
   'testpoints.gbr'],
  ['xy2gerber --units mil "examples/drill-mils.xy drill.gbr 0.3"', 'drill-mils.gbr'],
  ['xy2gerber --table "examples/pick-place-altium.csv pick-place-altium.gbr 0.6"',
   'pick-place-altium.gbr'],
  ['xy2gerber --table "examples/placement-semicolons.csv placement-semicolons.gbr 0.6"',
   'placement-semicolons.gbr'],
  ['xy2gerber --table --side top "examples/placement-utf16.csv placement-utf16-top.gbr 0.6"',
   'placement-utf16-top.gbr'],
  ['xy2gerber --table --side bottom "examples/placement-utf16.csv placement-utf16-bottom.gbr 0.6"',
   'placement-utf16-bottom.gbr'],
  ['xy2gerber --table --sizes Diameter "examples/holes-and-testpoints.csv holes-and-testpoints.gbr 0.6"',
   'holes-and-testpoints.gbr'],
  ['xy2gerber --table --offset -100,80 "examples/placement.pos placement-moved.gbr 0.6"',
   'placement-moved.gbr'],
  ['xy2gerber --table --components --side top "examples/placement-kicad.csv component-kicad-top.gbr 0.3"',
   'component-kicad-top.gbr'],
  ['xy2gerber --table --components --side bottom --copper-layers 2 --bottom-rotation 180-plus "examples/placement-kicad.csv component-kicad-bottom.gbr 0.3"',
   'component-kicad-bottom.gbr'],
  ['xy2gerber --table --components --side top "examples/pick-place-altium.txt component-altium-top.gbr 0.3"',
   'component-altium-top.gbr'],
  ['xy2gerber --table --components --side bottom --copper-layers 4 --bottom-rotation 180-minus "examples/pick-place-altium.txt component-altium-bottom.gbr 0.3"',
   'component-altium-bottom.gbr'],
  ['xy2gerber --table --components --side top "examples/cpl-jlc.csv component-jlc-top.gbr 0.3"',
   'component-jlc-top.gbr'],
  ['xy2gerber --table --components --side bottom --copper-layers 2 --bottom-rotation 180-minus "examples/cpl-jlc.csv component-jlc-bottom.gbr 0.3"',
   'component-jlc-bottom.gbr'],
];

// What the program tells on standard error for a README command line with
// --summary, run in examples/ so that it names the list as the page does.
function programMessages(line) {
  const words = shellWords(line).slice(1);
  const [from, , ap] = words.pop().split(/\s+/);
  const made = path.join(scratch, 'program.gbr');
  const result = spawnSync(path.join(root, 'build/default/xy2gerber'),
                           ['--summary', ...words, `${path.basename(from)} ${made} ${ap}`],
                           {cwd: path.join(root, 'examples'), encoding: 'utf8'});
  assert.equal(result.status, 0, result.stderr);
  return result.stderr.split('\n').filter((text) => text !== '');
}

let browser;
let page;
let scratch;
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'xy2gerber-page-'));
  ({browser, page} = await openPage(scratch));
});
after(async () => {
  if (browser) await browser.close();
  if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

test('the examples table is the README\'s and covers every stored file', () => {
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
  for (const [line] of examples) assert.ok(readme.includes(line), `README.md lacks: ${line}`);
  const stored = fs.readdirSync(path.join(root, 'examples')).filter((f) => f.endsWith('.gbr'));
  assert.deepEqual(examples.map(([, gbr]) => gbr).sort(), stored.sort());
});

test('every example gives its stored file byte for byte, and the program\'s summary and warnings', async () => {
  for (const [line, gbr] of examples) {
    const {options, from, ap} = optionsOf(line);
    const run = await convertInPage(page, {options, file: path.join(root, from), ap});
    assert.equal(run.state, 'done', `${line}: ${run.messages}`);
    const expected = fs.readFileSync(path.join(root, 'examples', gbr));
    assert.ok(Buffer.compare(await savedBytes(page), expected) === 0, `${line} gives other bytes`);
    // The summary and the warnings are the program's own, word for word.
    const told = programMessages(line);
    assert.equal(run.summary, told.filter((text) => !text.includes(': warning: ')).join('\n'));
    assert.equal(run.messages, told.filter((text) => text.includes(': warning: ')).join('\n'));
    assert.match(run.summary, /^xy2gerber: point list "[^"]+": \d+ points? written/, line);
    assert.equal(run.download, `${path.basename(from).replace(/\.[^.]*$/, '')}.gbr`);
    // The picture is inline SVG when the build draws one, and absent when not.
    assert.equal(run.pictures, run.drawsPicture ? 1 : 0, line);
  }
});

test('a refused list or option shows its one-line message and nothing to save', async () => {
  const zip = Buffer.from('PK\x03\x04\x14\x00\x06\x00rest of a zip', 'latin1');
  const ole = Buffer.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0, 0, 0]);
  const plain = Buffer.from('1.5 2.5\n3 4\n');
  const cases = [
    ['workbook.xlsx', zip, [], /^xy2gerber: point list "workbook\.xlsx" looks like a zip container/],
    ['old.xls', ole, [], /^xy2gerber: point list "old\.xls" .*\.xls/],
    ['points.txt', plain, [['table', true]], /^xy2gerber: point list "points\.txt": no header line/],
    // A usage error: the program's own parser answers for the page.
    ['points.txt', plain, [['offset', '1']], /^xy2gerber: .*--offset/],
  ];
  for (const [name, bytes, options, message] of cases) {
    const file = path.join(scratch, name);
    fs.writeFileSync(file, bytes);
    const run = await convertInPage(page, {options, file, ap: '0.6'});
    assert.equal(run.state, 'refused', name);
    assert.equal(run.messages.split('\n').length, 1, `${name}: ${run.messages}`);
    assert.match(run.messages, message);
    assert.equal(run.download, null, `${name} offers a file to save`);
    assert.equal(run.pictures, 0, name);
  }
});

test('changing an option converts the file again', async () => {
  const board = path.join(root, 'examples/board.xy');
  await convertInPage(page, {options: [], file: board, ap: '0.6'});
  const run = await changeOption(page, 'x2', true);
  assert.equal(run.state, 'done', run.messages);
  const made = path.join(scratch, 'board-x2.gbr');
  execFileSync(path.join(root, 'build/default/xy2gerber'), ['--x2', `${board} ${made} 0.6`]);
  assert.ok(Buffer.compare(await savedBytes(page), fs.readFileSync(made)) === 0);
  const inches = await changeOption(page, 'units', 'in');
  assert.equal(inches.state, 'done', inches.messages);
  assert.match(inches.summary, /; unit in;/);
});

// Converts a list of `points` points (a grid, three decimals) in the page
// and with the program; checks that the page's file is the program's.
// Returns what the page shows, and the list's size.
async function convertLongList(name, points) {
  let text = '';
  for (let i = 0; i < points; ++i)
    text += `${((i % 1000) * 0.127).toFixed(3)} ${(Math.floor(i / 1000) * 0.254 - 10).toFixed(3)}\n`;
  const file = path.join(scratch, `${name}.xy`);
  fs.writeFileSync(file, text);
  const run = await convertInPage(page, {options: [], file, ap: '0.5'});
  assert.equal(run.state, 'done', run.messages);
  const made = path.join(scratch, `${name}.gbr`);
  execFileSync(path.join(root, 'build/default/xy2gerber'), [`${file} ${made} 0.5`]);
  assert.ok(Buffer.compare(await savedBytes(page), fs.readFileSync(made)) === 0);
  return {run, size: text.length};
}

test('a list of 10^5 points converts to the program\'s bytes', async () => {
  const {run, size} = await convertLongList('long', 100000);
  assert.equal(run.pictures, run.drawsPicture ? 1 : 0);
  console.log(`# the page converted 10^5 points (${size} bytes) in ${run.ms} ms`);
});

test('a list whose picture is too large to show still converts, and says so', async () => {
  const {run} = await convertLongList('longer', 700000);
  assert.equal(run.pictures, 0);
  if (run.drawsPicture) assert.match(run.pictureNote, /too large to show here/);
});

test('the page with the altium example, as a picture, asking no network for anything', async () => {
  const {options, from, ap} = optionsOf(examples[4][0]);
  const run = await convertInPage(page, {options, file: path.join(root, from), ap});
  assert.equal(run.state, 'done', run.messages);
  const shot = path.join(root, 'build/page/page.png');
  await page.screenshot({path: shot, fullPage: true});
  assert.ok(fs.statSync(shot).size > 0);
  assert.deepEqual(page.requestsMade, [], 'the page asked a network for something');
  const html = fs.readFileSync(path.join(root, 'build/page/xy2gerber.html'), 'latin1');
  assert.deepEqual(html.match(/(https?|wss?|ftp):\/\/[^\s"'<>]*/g), null, 'the page names a URL');
});
