// Times the page against the program: lists of 10^3, 10^5 and 10^6
// points, each converted five times in the page (the conversion call
// alone, and from giving the file to the link being ready) and by
// build/default/xy2gerber (the whole process); then what the page does
// with a list of about 100 MB. Prints a table; asserts nothing (timing is
// for a quiet machine, not for the tests).
// Usage: node tests/page/measure.js [MEGABYTES]   (after tools/build-page)
'use strict';
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {openPage, convertInPage, root} = require('./page_driver');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function writeList(file, points) {
  const out = fs.openSync(file, 'w');
  let text = '';
  for (let i = 0; i < points; ++i) {
    text += `${((i % 1000) * 0.127).toFixed(3)} ${(Math.floor(i / 1000) * 0.254 - 10).toFixed(3)}\n`;
    if (text.length > 1 << 20) {
      fs.writeSync(out, text);
      text = '';
    }
  }
  fs.writeSync(out, text);
  fs.closeSync(out);
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'xy2gerber-measure-'));
  const {browser, page} = await openPage(scratch);
  const program = path.join(root, 'build/default/xy2gerber');
  console.log('points | list bytes | page: convert call ms | page: file to link ms | program ms');
  for (const points of [1e3, 1e5, 1e6]) {
    const file = path.join(scratch, `list-${points}.xy`);
    writeList(file, points);
    const calls = [];
    const walls = [];
    const runs = [];
    for (let i = 0; i < 5; ++i) {
      const started = performance.now();
      const run = await convertInPage(page, {options: [], file, ap: '0.5'});
      walls.push(performance.now() - started);
      calls.push(Number(run.ms));
      if (run.state !== 'done') throw new Error(run.messages);
      const begun = performance.now();
      execFileSync(program, [`${file} ${path.join(scratch, 'out.gbr')} 0.5`]);
      runs.push(performance.now() - begun);
    }
    console.log(`${points} | ${fs.statSync(file).size} | ${median(calls).toFixed(1)} | ` +
                `${median(walls).toFixed(0)} | ${median(runs).toFixed(1)}`);
  }
  const megabytes = Number(process.argv[2] || 100);
  const big = path.join(scratch, 'big.xy');
  writeList(big, Math.round(megabytes * 1e6 / 14));
  const started = performance.now();
  const run = await convertInPage(page, {options: [], file: big, ap: '0.5'});
  const size = await page.evaluate(() => {
    const link = document.querySelector('#save a[download]');
    return link ? link.textContent : null;
  });
  console.log(`${fs.statSync(big).size} bytes: ${run.state} in ${run.ms} ms (file to link ` +
              `${(performance.now() - started).toFixed(0)} ms); ${size || run.messages}`);
  await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
