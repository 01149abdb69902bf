// Times three frames in the page (Debian's chromium, headless), with the
// default pool of workers and with ?threads=1, against `vorntool render` with
// one thread and with all of them, on this machine in one run, and prints the
// ratios; then the download size of the page gzipped. Each frame is written
// by vorntool as a picture file, uploaded into the page, read with R and
// generated again with G: the page is timed from the key to the end of the
// last row (the start of the beep that ends a generation), twice: the ratios
// are those of the second G (the first, on a page just loaded, is printed too).
// Not a test: figures for the README, measured in one run.
//   node tests/web/measure.js [--web DIR] [--native DIR] [--chromium PATH] [--only NAME]
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const options = { web: path.join(root, 'build-web'), native: path.join(root, 'build'), chromium: '/usr/bin/chromium', only: '' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  options[name] = name === 'only' ? process.argv[i + 1] : path.resolve(process.argv[i + 1]);
}
const BEEP_MS = 400;  // the tone that ends a generation; the page's time ends where it begins

// The start-up frame at depth 8191, and the two frames of the issue this benchmark was made for.
const frames = [
  { name: 'start-up', mode: 4, center: '-0.3,0', length: '4' },
  { name: 'VGA boundary', mode: 2, center: '-0.17093160101223065,1.036899596008696', length: '0.0802604091795496' },
  { name: 'S-VGA deep', mode: 1, center: '-0.7436438870002313,0.1318259042980321', length: '1.1154871829617014e-11' },
];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vornax-measure-'));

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

// vorntool's time for the frame (the whole process), and the picture file it writes.
function nativeRender(bits, frame, method, threads, file) {
  const args = ['render', '--build', String(bits), '--mode', String(frame.mode), '--method', method, '--max', '8191',
    '--center', frame.center, '--length', frame.length, '--engine', 'fast', '--threads', String(threads)];
  if (file) args.push('-o', file);
  const started = process.hrtime.bigint();
  const result = spawnSync(path.join(options.native, 'vorntool'), args, { encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (result.status !== 0) throw new Error('vorntool ended with ' + result.status + ': ' + result.stderr);
  return ms;
}

async function timePage(browser, url, program, file, threads) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.bringToFront();
  await page.goto(url + '?program=' + program + (threads ? '&threads=' + threads : '') + (process.env.VORNAX_MEASURE_QUERY || ''));
  const idleOn = (screen) => page.waitForFunction((screen) => {
    const s = window.vornax.status;
    return s.ready && s.idle && s.screen === screen && !s.generating;
  }, { timeout: 600000, polling: 5 }, screen);
  await idleOn('info');
  const pool = await page.evaluate(() => window.vornax.status.pool);
  const input = await page.$('#upload');
  await input.uploadFile(file);
  await page.waitForFunction(() => window.vornax.status.uploads >= 1, { timeout: 60000 });
  await page.keyboard.press('f');
  await idleOn('file');
  await page.keyboard.press('r');
  await page.keyboard.type(path.basename(file, '.vrn'));
  await page.keyboard.press('Enter');
  // G twice: the first on a page just loaded (the browser still compiles the
  // kernels to their fastest code meanwhile), the second as it runs from then on.
  const times = [];
  for (let i = 0; i < 2; i++) {
    await idleOn('view');
    const started = Date.now();
    await page.keyboard.press('g');
    await page.waitForFunction(() => window.vornax.status.generating, { timeout: 600000, polling: 5 });
    await page.waitForFunction(() => !window.vornax.status.generating, { timeout: 600000, polling: 5 });
    times.push(Date.now() - started - BEEP_MS);
  }
  await context.close();
  return { first: times[0], ms: times[1], pool };
}

(async () => {
  const { server, url } = await serve();
  const browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args: ['--no-sandbox'],
    protocolTimeout: 900000 });
  console.log(`${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the start`);
  const f = (ms) => (ms >= 1000 ? (ms / 1000).toFixed(2) + ' s' : ms.toFixed(0) + ' ms');
  try {
    for (const bits of [16, 32]) {
      for (const method of ['fixed', 'real']) {
        for (const frame of frames) {
          const label = `VORN${bits} ${method === 'real' ? 'reals   ' : 'integers'} ${frame.name}`;
          if (options.only && !label.includes(options.only)) continue;
          const file = path.join(scratch, `M${bits}${method[0]}${frames.indexOf(frame)}.vrn`);
          const native1 = nativeRender(bits, frame, method, 1, file);
          const nativeAll = nativeRender(bits, frame, method, 0);
          const pool = await timePage(browser, url, 'vorn' + bits, file);
          const single = await timePage(browser, url, 'vorn' + bits, file, 1);
          console.log(`${label}: page ${f(pool.ms)} (${pool.pool} workers; first G ${f(pool.first)}), ` +
            `${f(single.ms)} (?threads=1; first G ${f(single.first)}); ` +
            `native ${f(native1)} (1 thread), ${f(nativeAll)} (all); page / native 1 thread ${(pool.ms / native1).toFixed(2)}, ` +
            `?threads=1 / native 1 thread ${(single.ms / native1).toFixed(2)}, pool scaling ${(single.ms / pool.ms).toFixed(2)}`);
        }
      }
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the end`);
  for (const files of [['index.html', 'vornax.css', 'vornax_page.js', 'vorn32.js', 'vorn32.wasm'],
    ['index.html', 'vornax.css', 'vornax_page.js', 'vorn32-threads.js', 'vorn32-threads.worker.js', 'vorn32-threads.wasm']]) {
    let raw = 0, gzipped = 0;
    for (const name of files) {
      const bytes = fs.readFileSync(path.join(options.web, name));
      raw += bytes.length;
      gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    }
    console.log(`the page with ${files[3]} (${files.join(', ')}): ${raw} bytes, ${gzipped} gzipped`);
  }
})().catch((e) => { console.error(e); process.exit(1); });
