// The web edition in a real browser: Debian's chromium, driven by
// puppeteer-core, against the page served as scripts/web.sh serves it. The
// pictures are compared pixel for pixel with the native programs' headless
// snaps of the same frame and mode.
//   node tests/web/run.js [--web DIR] [--native DIR] [--chromium PATH]
// Prints one line per test and then "N passed, N failed"; exits 1 on a failure.
'use strict';
const { spawn, spawnSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { readPng } = require('./png');

const root = path.resolve(__dirname, '..', '..');
const options = { web: path.join(root, 'build-web'), native: path.join(root, 'build'), chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options) || i + 1 >= process.argv.length) {
    console.error('usage: node tests/web/run.js [--web DIR] [--native DIR] [--chromium PATH]');
    process.exit(2);
  }
  options[name] = path.resolve(process.argv[i + 1]);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vornax-web-test-'));
const WAIT_MS = 120000;

// ---- the native side ----
let nativeRuns = 0;
// Runs a native program headless in a directory of its own; returns the directory.
function runNative(program, lines, inDir) {
  const dir = inDir || path.join(scratch, 'native-' + ++nativeRuns);
  if (!inDir) fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'script.txt'), lines.join('\n') + '\n');
  const result = spawnSync(path.join(options.native, program),
    ['--headless', '--script', 'script.txt', '--printer', 'print.prn'], { cwd: dir, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(program + ' ended with ' + result.status + ': ' + result.stderr);
  return dir;
}
function nativeRgb(pngPath) {
  const png = readPng(pngPath);
  if (png.channels !== 3) throw new Error(pngPath + ' is not RGB');
  return png;
}

// ---- the page ----
let server = null, baseUrl = null;
let plainServer = null, plainUrl = null;  // without the isolation headers
function serve(extra, started) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'web', 'serve.py'), '--port', '0', '--directory', options.web, '--quiet', ...extra],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    started(child);
    let text = '', url = null;
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/[0-9.]+:\d+\//.exec(text);
      if (found && !url) { url = found[0]; resolve(url); }
    });
    child.on('exit', (code) => { if (!url) reject(new Error('the server ended with ' + code)); });
  });
}
async function startServer() {
  baseUrl = await serve([], (child) => { server = child; });
  plainUrl = await serve(['--no-isolation'], (child) => { plainServer = child; });
}

const profile = path.join(scratch, 'profile');
function launch() {
  return puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    userDataDir: profile,
    protocolTimeout: 300000,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
    // The stage then shows every display at 1280 x 960, so page pixels turn into mickeys exactly.
    defaultViewport: { width: 1280, height: 1022 },
  });
}

async function openPage(context, program, query = '', url = baseUrl) {
  const page = await context.newPage();
  // A tab in the background gets its timers slowed down to one a second.
  await page.bringToFront();
  page.on('pageerror', (e) => console.log('  page error: ' + e.message));
  await page.goto(url + '?program=' + program + query);
  await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
  return page;
}
// Until the program waits for a key on `screen` (with a picture when `picture`).
async function idle(page, screen, picture) {
  if (process.env.VORNAX_WEB_TRACE) console.log('  waiting for', screen, picture);
  await page.waitForFunction((screen, picture) => {
    const s = window.vornax.status;
    return s.idle && s.screen === screen && (!picture || (s.pictureValid && !s.generating));
  }, { timeout: WAIT_MS, polling: 20 }, screen, picture);
}
async function keys(page, list) {
  for (const key of list) await page.keyboard.press(key);
}
// Until the program waits for input on whatever screen; that screen.
async function settled(page) {
  await page.waitForFunction(() => window.vornax.status.idle, { timeout: WAIT_MS, polling: 20 });
  return page.evaluate(() => window.vornax.status.screen);
}
// The names in the page's file list, upper case.
async function listed(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#file-list tr td:first-child'),
    (cell) => cell.textContent.toUpperCase()));
}
// W NAME on the FILE screen: until the write is done and the screen waits again.
async function writeOnFileScreen(page, name) {
  await keys(page, ['w']);
  await page.keyboard.type(name);
  await keys(page, ['Enter']);
  await idle(page, 'file', true);
}
// R NAME on the FILE screen: until the program waits again, which must be on the VIEW screen.
async function readOnFileScreen(page, name) {
  await keys(page, ['r']);
  await page.keyboard.type(name);
  await keys(page, ['Enter']);
  const screen = await settled(page);
  expect(screen === 'view', `${name} does not read (the ${screen} screen)`);
}
// Q on the program's screen, then "Start again": until the second program is ready.
async function quitAndStartAgain(page) {
  await keys(page, ['q']);
  await page.waitForFunction(() => window.vornax.status.ended, { timeout: WAIT_MS });
  await page.waitForSelector('#start-again', { visible: true, timeout: 5000 });
  await page.click('#start-again');
  await page.waitForFunction(() => window.vornax.status.ready && window.vornax.status.starts === 2, { timeout: WAIT_MS });
}
async function canvasRgb(page) {
  const shot = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(canvas.width * canvas.height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
      rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgb: btoa(text) };
  });
  return { width: shot.width, height: shot.height, pixels: Buffer.from(shot.rgb, 'base64') };
}
// Null when equal, else what differs.
function difference(actual, expected, rows) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width} x ${actual.height}, expected ${expected.width} x ${expected.height}`;
  }
  const bytes = (rows === undefined ? expected.height : rows) * expected.width * 3;
  for (let i = 0; i < bytes; i++) {
    if (actual.pixels[i] !== expected.pixels[i]) {
      const pixel = Math.floor(i / 3);
      return `first difference at x ${pixel % expected.width}, y ${Math.floor(pixel / expected.width)}`;
    }
  }
  return null;
}
function expectSame(actual, expected, what, rows) {
  const problem = difference(actual, expected, rows);
  if (problem) throw new Error(what + ': ' + problem);
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// The start-up settings to depth D with the arithmetic `method`, on the INFO screen
// (Video Mode is selected at the start; Down reaches Maximum Depth, Up Right Compute using).
function infoKeys(depth, reals) {
  const web = [], native = [];
  if (depth !== undefined) {
    web.push('ArrowDown', 'Enter', ...String(depth).split(''), 'Enter', 'ArrowUp');
    native.push('key Down', 'key Enter', 'type ' + depth, 'key Enter', 'key Up');
  }
  if (reals) {
    web.push('ArrowRight', 'Enter');
    native.push('key Right', 'key Enter');
  }
  return { web, native };
}

// ---- the tests ----
const tests = [];
function test(name, body) { tests.push({ name, body }); }

let browser = null;
let isolated = null;  // a browser context with storage of its own, for the pictures
async function freshContext() {
  // The last test's context is done with: a browser that cannot dispose of
  // it (under load its targets may already be gone) must not fail the tests
  // after it, which each start on a context of their own.
  const previous = isolated;
  isolated = null;
  if (previous) {
    await previous.close().catch((error) => console.error(`note: the last browser context was not disposed of: ${error.message}`));
  }
  isolated = await browser.createBrowserContext();
  return isolated;
}

test('the page loads and shows the INFO screen', async () => {
  const page = await openPage(await freshContext(), 'vorn32');
  await idle(page, 'info', false);
  const shot = await canvasRgb(page);
  const dir = runNative('vorn32', ['snap start', 'key X']);
  // The rows above the data path (which names another directory natively).
  expectSame(shot, nativeRgb(path.join(dir, 'start.png')), 'INFO screen', 4 * 16);
  await page.close();
});

for (const [program, reals, depth] of [['vorn32', false, undefined], ['vorn32', true, 300], ['vorn16', false, 200], ['vorn16', true, undefined]]) {
  test(`${program.toUpperCase()}: G gives the native picture with ${reals ? 'reals' : 'integers'}`, async () => {
    const page = await openPage(await freshContext(), program);
    await idle(page, 'info', false);
    const settings = infoKeys(depth, reals);
    await keys(page, [...settings.web, 'g']);
    await idle(page, 'view', true);
    const dir = runNative(program, [...settings.native, 'key G', 'snap picture', 'key Q']);
    expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'picture.png')), 'picture');
    await page.close();
  });
}

// The pool of workers (the default where the page is isolated), one thread
// (?threads=1, and where isolation is missing) and the threaded build's
// scalar kernels (?simd=scalar) give the native pictures, on small frames.
const poolCases = [
  { what: 'the pool of workers', program: 'vorn16', query: '', reals: true, depth: 300, pool: (n) => n > 1 || n === cores() },
  { what: 'the pool of workers', program: 'vorn32', query: '', reals: false, depth: 2000, pool: (n) => n > 1 || n === cores() },
  { what: '?threads=1', program: 'vorn32', query: '&threads=1', reals: true, depth: 200, pool: (n) => n === 1 },
  { what: '?threads=1', program: 'vorn16', query: '&threads=1', reals: false, depth: 1000, pool: (n) => n === 1 },
  { what: '?threads=2&simd=scalar', program: 'vorn16', query: '&threads=2&simd=scalar', reals: false, depth: 1000,
    pool: (n) => n === 2 },
  { what: 'a page without isolation', program: 'vorn32', query: '', plain: true, reals: false, depth: 500, pool: (n) => n === 1,
    message: /one thread/ },
];
function cores() { return Math.min(os.cpus().length, 8); }
for (const c of poolCases) {
  test(`${c.program.toUpperCase()} with ${c.what}: G gives the native picture with ${c.reals ? 'reals' : 'integers'}`, async () => {
    const page = await openPage(await freshContext(), c.program, c.query, c.plain ? plainUrl : baseUrl);
    await idle(page, 'info', false);
    const pool = await page.evaluate(() => window.vornax.status.pool);
    expect(c.pool(pool), `the page computes with ${pool} workers`);
    if (c.message) {
      const message = await page.evaluate(() => document.getElementById('message').textContent);
      expect(c.message.test(message), `the status line says "${message}"`);
    }
    const settings = infoKeys(c.depth, c.reals);
    await keys(page, [...settings.web, 'g']);
    await idle(page, 'view', true);
    const dir = runNative(c.program, [...settings.native, 'key G', 'snap picture', 'key Q']);
    expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'picture.png')), 'picture');
    await page.close();
  });
}

test('keys and the mouse move the frame cursor, and M magnifies', async () => {
  const page = await openPage(await freshContext(), 'vorn32');
  await idle(page, 'info', false);
  await keys(page, ['g']);
  await idle(page, 'view', true);
  await keys(page, ['c', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown']);
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  expect(box.width === 1280 && box.height === 960, `the display is shown at ${box.width} x ${box.height}`);
  // The first click captures the pointer; 40 x 96 page pixels are 20 x 35 mickeys at 640 x 350.
  await page.mouse.click(box.x + 640, box.y + 480);
  await page.mouse.move(box.x + 680, box.y + 576);
  await idle(page, 'view', true);
  const moved = await canvasRgb(page);
  await keys(page, ['m']);
  await idle(page, 'view', true);
  const dir = runNative('vorn32', ['key G', 'key C', 'key Right', 'key Right', 'key Right', 'key Down',
    'mouse 20 35', 'snap moved', 'key M', 'snap magnified', 'key Q']);
  expectSame(moved, nativeRgb(path.join(dir, 'moved.png')), 'the moved cursor');
  expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'magnified.png')), 'the magnified picture');
  await page.close();
});

// The default context keeps its storage on disk, across reloads and restarts.
// The native program does the same in two runs in one directory.
test('a picture written on the FILE screen is there after a reload', async () => {
  const page = await openPage(browser.defaultBrowserContext(), 'vorn32');
  await idle(page, 'info', false);
  await keys(page, ['ArrowDown', 'Enter', '1', '2', '0', 'Enter', 'g']);
  await idle(page, 'view', true);
  await keys(page, ['f']);
  await idle(page, 'file', true);
  await writeOnFileScreen(page, 'WEBPIC');
  await page.waitForFunction(() => /WEBPIC/i.test(document.getElementById('file-list').textContent),
    { timeout: WAIT_MS });
  // Another picture before the reload, so that temp.vrn holds that one.
  await keys(page, ['i', 'ArrowDown', 'Enter', '5', '0', 'Enter', 'g']);
  await idle(page, 'view', true);
  await page.reload();
  await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
  await idle(page, 'view', true);  // temp.vrn, kept when the page went away
  await keys(page, ['f']);
  await idle(page, 'file', true);
  await keys(page, ['r']);
  await page.keyboard.type('webpic');
  await keys(page, ['Enter']);
  await idle(page, 'view', true);
  const dir = runNative('vorn32', ['key Down', 'key Enter', 'type 120', 'key Enter', 'key G', 'key F', 'key W',
    'type WEBPIC', 'key Enter', 'key I', 'key Down', 'key Enter', 'type 50', 'key Enter', 'key G', 'key Q']);
  runNative('vorn32', ['key F', 'key R', 'type webpic', 'key Enter', 'snap read', 'key Q'], dir);
  expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'read.png')), 'the picture read back');
  await page.close();
});

test('closing the tab keeps the picture in temp.vrn, also over a browser restart', async () => {
  const context = browser.defaultBrowserContext();
  let page = await openPage(context, 'vorn32');
  await idle(page, 'view', true);
  await keys(page, ['i', 'ArrowDown', 'Enter', '7', '7', 'Enter', 'g']);
  await idle(page, 'view', true);
  await page.close();
  const dir = runNative('vorn32', ['key I', 'key Down', 'key Enter', 'type 77', 'key Enter', 'key G', 'key Q']);
  runNative('vorn32', ['snap kept', 'key Q'], dir);
  const kept = nativeRgb(path.join(dir, 'kept.png'));
  page = await openPage(context, 'vorn32');
  await idle(page, 'view', true);
  expectSame(await canvasRgb(page), kept, 'the picture after the tab was closed');
  await page.close();
  await browser.close();
  isolated = null;  // went with the browser
  browser = await launch();
  page = await openPage(browser.defaultBrowserContext(), 'vorn32');
  await idle(page, 'view', true);
  expectSame(await canvasRgb(page), kept, 'the picture after the browser was restarted');
  await page.close();
});

let uploadDir = null;
test('an uploaded file reads with R', async () => {
  // Another mode, depth and frame than anything on the page so far.
  uploadDir = runNative('vorn32', ['key Enter', 'key Down', 'key Enter', 'type 90', 'key Enter', 'key G',
    'key C', 'key Left', 'key Left', 'key Up', 'key M', 'snap uploaded', 'key F', 'key W', 'type NATIVE1',
    'key Enter', 'key V', 'key CtrlPrtSc', 'key Q']);
  const file = fs.readdirSync(uploadDir).find((name) => /^native1\.vrn$/i.test(name));
  expect(file, 'the native program wrote no NATIVE1.VRN');
  const page = await openPage(await freshContext(), 'vorn32');
  await idle(page, 'info', false);
  const input = await page.$('#upload');
  await input.uploadFile(path.join(uploadDir, file));
  await page.waitForFunction(() => window.vornax.status.uploads >= 1, { timeout: WAIT_MS });
  await keys(page, ['f']);
  await idle(page, 'file', false);
  await keys(page, ['r']);
  await page.keyboard.type('NATIVE1');
  await keys(page, ['Enter']);
  await idle(page, 'view', true);
  expectSame(await canvasRgb(page), nativeRgb(path.join(uploadDir, 'uploaded.png')), 'the uploaded picture');
  await page.close();
});

test('a print gives the native print stream and its preview', async () => {
  expect(uploadDir, 'needs the uploaded picture');
  const page = await openPage(await freshContext(), 'vorn32');
  await idle(page, 'info', false);
  const input = await page.$('#upload');
  await input.uploadFile(path.join(uploadDir, fs.readdirSync(uploadDir).find((n) => /^native1\.vrn$/i.test(n))));
  await page.waitForFunction(() => window.vornax.status.uploads >= 1, { timeout: WAIT_MS });
  await keys(page, ['f']);
  await idle(page, 'file', false);
  await keys(page, ['r']);
  await page.keyboard.type('NATIVE1');
  await keys(page, ['Enter']);
  await idle(page, 'view', true);
  await keys(page, ['F9']);
  await page.waitForFunction(() => window.vornax.status.prints >= 1, { timeout: WAIT_MS });
  await idle(page, 'view', true);
  const print = await page.evaluate(async () => {
    const last = window.vornax.lastPrint();
    const preview = document.getElementById('preview');
    const data = preview.getContext('2d').getImageData(0, 0, preview.width, preview.height).data;
    const grey = new Uint8Array(data.length / 4);
    for (let i = 0; i < grey.length; i++) grey[i] = data[4 * i];
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    return {
      stream: hex(await crypto.subtle.digest('SHA-256', last.stream)), bytes: last.stream.length,
      pages: last.pages, error: last.error, width: preview.width, height: preview.height,
      preview: hex(await crypto.subtle.digest('SHA-256', grey)),
    };
  });
  expect(print.error === null && print.pages === 1, `the print: ${print.pages} pages, ${print.error}`);
  const nativeStream = fs.readFileSync(path.join(uploadDir, 'print.prn'));
  const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  expect(print.bytes === nativeStream.length && print.stream === sha(nativeStream),
    `the print stream (${print.bytes} bytes) differs from the native one (${nativeStream.length} bytes)`);
  const previewPng = path.join(uploadDir, 'preview.png');
  const tool = spawnSync(path.join(options.native, 'vorntool'), ['print-preview', path.join(uploadDir, 'print.prn'), previewPng],
    { encoding: 'utf8' });
  expect(tool.status === 0, 'vorntool print-preview: ' + tool.stderr);
  const expected = readPng(previewPng);
  expect(print.width === expected.width && print.height === expected.height,
    `the preview is ${print.width} x ${print.height}, vorntool's ${expected.width} x ${expected.height}`);
  expect(print.preview === sha(expected.pixels), 'the preview differs from vorntool print-preview');
  await page.close();
});

// The page around the program: storage, touch, focus, offline (page_tests.js);
// by touch and for newcomers: zoom, print, text, targets, start again, install (touch_tests.js).
const helpers = {
  test, openPage, idle, keys, settled, listed, writeOnFileScreen, readOnFileScreen, quitAndStartAgain, canvasRgb, expectSame, expect, runNative,
  nativeRgb, freshContext, launch, WAIT_MS, root, options, scratch, get browser() { return browser; }, get baseUrl() { return baseUrl; },
};
require('./page_tests')(helpers);
require('./touch_tests')(helpers);

// Storage that fails, tabs writing one name, upload names, the query (storage_tests.js).
require('./storage_tests')(helpers);

// ---- run ----
(async () => {
  let passed = 0, failed = 0;
  try {
    await startServer();
    browser = await launch();
    const only = process.env.VORNAX_WEB_ONLY ? new RegExp(process.env.VORNAX_WEB_ONLY) : null;  // for a quicker look at some
    for (const t of tests) {
      if (only && !only.test(t.name)) continue;
      const started = Date.now();
      try {
        await t.body();
        passed++;
        console.log(`ok   ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${t.name}: ${e && e.message ? e.message : e}`);
      }
    }
  } catch (e) {
    failed++;
    console.log('FAIL the browser tests could not run: ' + (e && e.message ? e.message : e));
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) server.kill();
    if (plainServer) plainServer.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
