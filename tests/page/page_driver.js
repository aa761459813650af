// Drives the page in the system's Chromium: opens it from disk in a fresh
// profile, sets the controls from command-line words, gives it a file and
// waits until the page says it converted or refused it.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const pagePath = path.join(root, 'build/page/xy2gerber.html');
// Generous for a loaded machine of two cores: waiting ends as soon as the
// page is ready, so a long limit costs nothing when all is well.
const patience = 180000;

// The page's controls that take a value; the others are switches.
const valued = new Set(['units', 'columns', 'skip', 'comments', 'sizes', 'offset', 'scale',
                        'separator', 'side', 'side-column', 'copper-layers', 'bottom-x',
                        'bottom-rotation']);

// Words of a command line as a POSIX shell splits them (quotes only).
function shellWords(line) {
  const words = [];
  const pattern = /"([^"]*)"|'([^']*)'|(\S+)/g;
  for (const match of line.matchAll(pattern)) words.push(match[1] ?? match[2] ?? match[3]);
  return words;
}

// The options of a README command line "xy2gerber OPTIONS... "FROM TO AP"",
// as [name, value] pairs (value true for a switch), and FROM and AP.
function optionsOf(line) {
  const words = shellWords(line).slice(1);
  const options = [];
  while (words.length > 1) {
    const word = words.shift();
    const [name, value] = word.slice(2).split(/=(.*)/s);
    if (value !== undefined) options.push([name, value]);
    else if (valued.has(name)) options.push([name, words.shift()]);
    else options.push([name, true]);
  }
  const [from, , ap] = words[0].split(/\s+/);
  return {options, from, ap};
}

async function openPage(scratch) {
  if (!fs.existsSync(pagePath)) throw new Error(`${pagePath} is missing: run tools/build-page`);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--headless=new', '--disable-gpu', '--no-first-run',
           '--disable-dev-shm-usage'],
    protocolTimeout: patience,
  });
  const page = await browser.newPage();
  // Whatever the page asks of a network is a fault: it must ask nothing.
  const requests = [];
  page.on('request', (request) => {
    if (!/^(file|data|blob):/.test(request.url())) requests.push(request.url());
  });
  page.requestsMade = requests;
  await page.setViewport({width: 1100, height: 900});
  await page.goto(`file://${pagePath}`, {waitUntil: 'load', timeout: patience});
  await page.waitForSelector('#status[data-ready="yes"]', {timeout: patience});
  return {browser, page};
}

// Sets the controls to `options` (the rest to their defaults), gives the
// page `file` and waits for the run to end; returns what the page shows.
async function convertInPage(page, {options, file, ap}) {
  const before = await page.$eval('#status', (status) => Number(status.dataset.run));
  await page.evaluate((options, ap) => {
    const form = document.getElementById('options');
    form.reset();
    form.elements.ap.value = ap;
    for (const [name, value] of options) {
      const control = form.elements[name];
      if (!control) throw new Error(`the page has no control --${name}`);
      if (value === true) control.checked = true;
      else control.value = value;
      if (control.value !== (value === true ? control.value : value))
        throw new Error(`--${name} takes no value ${value} in the page`);
    }
    document.getElementById('file').value = '';
  }, options, ap);
  const input = await page.$('input[type="file"]');
  await input.uploadFile(file);
  await waitForRun(page, before);
  return shown(page);
}

// Waits until the page has ended the run after run `before`.
async function waitForRun(page, before) {
  await page.waitForFunction(
      (before) => {
        const status = document.getElementById('status');
        return Number(status.dataset.run) > before &&
               ['done', 'refused'].includes(status.dataset.state);
      },
      {timeout: patience, polling: 100}, before);
}

// What the page shows of the last run.
function shown(page) {
  return page.evaluate(() => {
    const status = document.getElementById('status');
    const link = document.querySelector('#save a[download]');
    return {
      state: status.dataset.state,
      ms: status.dataset.ms,
      summary: document.getElementById('summary').textContent,
      messages: document.getElementById('messages').textContent,
      download: link ? link.getAttribute('download') : null,
      href: link ? link.href : null,
      pictures: document.querySelectorAll('#picture > svg').length,
      pictureNote: document.getElementById('picture').textContent,
      drawsPicture: document.body.dataset.picture === 'yes',
    };
  });
}

// Sets one control as a user does (its change event) and waits for the
// conversion that follows; returns what the page shows, as convertInPage.
async function changeOption(page, name, value) {
  const before = await page.$eval('#status', (status) => Number(status.dataset.run));
  await page.evaluate((name, value) => {
    const control = document.getElementById('options').elements[name];
    if (value === true || value === false) control.checked = value;
    else control.value = value;
    control.dispatchEvent(new Event('change', {bubbles: true}));
  }, name, value);
  await waitForRun(page, before);
  return shown(page);
}

// The bytes the page's download link holds.
async function savedBytes(page) {
  const base64 = await page.evaluate(async () => {
    const link = document.querySelector('#save a[download]');
    if (!link || !link.href.startsWith('blob:')) throw new Error('no blob link to save');
    const bytes = await new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open('GET', link.href);
      request.responseType = 'arraybuffer';
      request.onload = () => resolve(new Uint8Array(request.response));
      request.onerror = () => reject(new Error('cannot read the link'));
      request.send();
    });
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

module.exports = {openPage, convertInPage, changeOption, savedBytes, optionsOf, shellWords, root, patience};
