// Times G for the start-up frame at depth 8191 with both methods in the page
// (Debian's chromium, headless), and the download size of the page gzipped.
// Not a test: figures for the README, measured in one run.
//   node tests/web/measure.js [--web DIR] [--chromium PATH]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const options = { web: path.join(root, 'build-web'), chromium: '/usr/bin/chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = path.resolve(process.argv[i + 1]);

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--port', '0', '--directory', options.web, '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/[0-9.]+:\d+\//.exec(text);
      if (found) resolve({ server, url: found[0] });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

async function timeG(browser, url, program, reals) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url + '?program=' + program);
  const idleOn = (screen) => page.waitForFunction((screen) => {
    const s = window.vornax.status;
    return s.ready && s.idle && s.screen === screen;
  }, { timeout: 600000, polling: 5 }, screen);
  await idleOn('info');
  for (const key of ['ArrowDown', 'Enter', '8', '1', '9', '1', 'Enter', 'ArrowUp', ...(reals ? ['ArrowRight', 'Enter'] : [])]) {
    await page.keyboard.press(key);
  }
  await idleOn('info');
  const started = Date.now();
  await page.keyboard.press('g');
  // The generation's end: its last row is drawn and the beep begins.
  await page.waitForFunction(() => window.vornax.status.screen === 'view' && window.vornax.status.generating, { timeout: 600000, polling: 5 });
  await page.waitForFunction(() => !window.vornax.status.generating, { timeout: 600000, polling: 5 });
  const withBeep = Date.now() - started;
  await context.close();
  return withBeep;
}

(async () => {
  const { server, url } = await serve();
  const browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args: ['--no-sandbox'],
    protocolTimeout: 900000 });
  try {
    for (const program of ['vorn32', 'vorn16']) {
      for (const reals of [false, true]) {
        const ms = await timeG(browser, url, program, reals);
        console.log(`${program} ${reals ? 'reals   ' : 'integers'} depth 8191: G to the end of the generation ${ms} ms (with the 400 ms beep)`);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const files = ['index.html', 'vornax.css', 'vornax_page.js', 'vorn32.js', 'vorn32.wasm'];
  let raw = 0, gzipped = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(options.web, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`the page with VORN32 (${files.join(', ')}; the font is inside the wasm): ${raw} bytes, ${gzipped} gzipped`);
})().catch((e) => { console.error(e); process.exit(1); });
