// The page around the program: nothing lost in any tab, the data path kept
// in the stored directory, every complete picture kept, closing copies
// checked, files deleted from the panel, the page by touch alone on a phone,
// focus, the first screen's hints, offline and installable, compressed.
// Registered by run.js, whose helpers they use.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { spawn, spawnSync } = require('child_process');

module.exports = function registerPageTests(h) {
  const { test, openPage, idle, keys, settled, listed, writeOnFileScreen, readOnFileScreen, canvasRgb, expectSame, expect, runNative, nativeRgb, WAIT_MS } = h;

  async function waitListed(page, name, present = true) {
    await page.waitForFunction((name, present) => {
      const names = Array.from(document.querySelectorAll('#file-list tr td:first-child'), (c) => c.textContent.toUpperCase());
      return names.includes(name) === present;
    }, { timeout: 10000 }, name, present);
  }
  // G, then W NAME on the FILE screen.
  async function generateAndWrite(page, name) {
    await page.bringToFront();
    await settled(page);
    await keys(page, ['g']);
    await idle(page, 'view', true);
    await keys(page, ['f']);
    await idle(page, 'file', true);
    await writeOnFileScreen(page, name);
  }
  const differs = (a, b) => a.width !== b.width || a.height !== b.height || !a.pixels.equals(b.pixels);

  test('two tabs each keep the files they write, closed in either order', async () => {
    const context = await h.freshContext();
    const names = [];
    for (const [round, firstClosed] of [[1, 'A'], [2, 'B']]) {
      const tabs = { A: await openPage(context, 'vorn32'), B: await openPage(context, 'vorn32') };
      for (const tab of ['A', 'B']) {
        const name = `TAB${round}${tab}`;
        await generateAndWrite(tabs[tab], name);
        names.push(name + '.VRN');
      }
      // The first tab sees the second one's file without a reload.
      await tabs.A.bringToFront();
      await waitListed(tabs.A, `TAB${round}B.VRN`);
      for (const tab of firstClosed === 'A' ? ['A', 'B'] : ['B', 'A']) await tabs[tab].close();
      const next = await openPage(context, 'vorn32');
      await settled(next);
      const shown = await listed(next);
      for (const name of names) expect(shown.includes(name), `round ${round}: ${name} is gone (${shown.join(', ')})`);
      await next.close();
    }
  });

  test('the data path stays in the stored directory', async () => {
    const context = await h.freshContext();
    const page = await openPage(context, 'vorn32');
    await idle(page, 'info', false);
    // Right, Down: the Data Path field.
    await keys(page, ['ArrowRight', 'ArrowDown']);
    for (const outside of ['..', 'C:\\', '\\vornax\\..\\printer']) {
      await keys(page, ['Enter']);
      await page.keyboard.type(outside);
      await keys(page, ['Enter']);
      await idle(page, 'info', false);
    }
    await generateAndWrite(page, 'INSIDE');
    await waitListed(page, 'INSIDE.VRN');
    await page.reload();
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    await settled(page);
    expect((await listed(page)).includes('INSIDE.VRN'), 'INSIDE.VRN is not in the stored directory after a reload');
    await page.close();
  });

  test('a reload during a generation brings back the last complete picture', async () => {
    const context = await h.freshContext();
    const page = await openPage(context, 'vorn32');
    await idle(page, 'info', false);
    await keys(page, ['ArrowDown', 'Enter', '6', '0', 'Enter', 'ArrowUp', 'g']);
    await idle(page, 'view', true);
    await page.waitForFunction(() => window.vornax.status.kept >= 1, { timeout: WAIT_MS });
    // A long one: the real method to depth 8191.
    await keys(page, ['i']);
    await idle(page, 'info', false);
    await keys(page, ['ArrowDown', 'Enter', '8', '1', '9', '1', 'Enter', 'ArrowUp', 'ArrowRight', 'Enter', 'g']);
    await page.waitForFunction(() => window.vornax.status.generating, { timeout: WAIT_MS, polling: 10 });
    await page.reload();
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    const screen = await settled(page);
    expect(screen === 'view', `after the reload the ${screen} screen shows, not the kept picture`);
    const dir = runNative('vorn32', ['key Down', 'key Enter', 'type 60', 'key Enter', 'key G', 'key Q']);
    runNative('vorn32', ['snap kept', 'key Q'], dir);
    expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'kept.png')), 'the picture after the reload');
    await page.close();
  });

  test('closing copies are checked: a damaged one is dropped, a new sound one restored; files are deleted from the panel', async () => {
    const context = await h.freshContext();
    let page = await openPage(context, 'vorn32');
    await idle(page, 'info', false);
    await generateAndWrite(page, 'GOOD1');
    await writeOnFileScreen(page, 'GOOD2');
    await waitListed(page, 'GOOD2.VRN');
    await page.waitForFunction(() => window.vornax.status.saves >= 1, { timeout: WAIT_MS });
    const dir = runNative('vorn32', ['key Down', 'key Enter', 'type 40', 'key Enter', 'key G', 'key F', 'key W',
      'type NATIVE2', 'key Enter', 'key Q']);
    runNative('vorn32', ['key F', 'key R', 'type native2', 'key Enter', 'snap read', 'key Q'], dir);
    const nativeFile = fs.readdirSync(dir).find((n) => /^native2\.vrn$/i.test(n));
    const sound = fs.readFileSync(path.join(dir, nativeFile)).toString('base64');
    await page.evaluate((sound) => {
      const later = Date.now() + 60000;
      localStorage.setItem('vornax-kept:GOOD1.vrn', later + ':' + 'not a data file'.repeat(100));
      localStorage.setItem('vornax-kept:NEWCOPY.vrn', Date.now() + ':' + atob(sound));
      localStorage.setItem('vornax-kept:GOOD2.vrn', '1000:' + atob(sound));  // sound, but older than the stored file
    }, sound);
    await page.close();

    page = await openPage(context, 'vorn32');
    await settled(page);
    const message = await page.$eval('#message', (m) => m.textContent);
    expect(/GOOD1\.vrn.*damaged/.test(message), `no note of the damaged copy: "${message}"`);
    const shown = await listed(page);
    expect(shown.includes('GOOD1.VRN') && shown.includes('NEWCOPY.VRN'), 'listed: ' + shown.join(', '));
    const native = nativeRgb(path.join(dir, 'read.png'));
    for (const name of ['good1', 'good2', 'newcopy']) {
      await keys(page, ['f']);
      await idle(page, 'file', true);
      await readOnFileScreen(page, name);
      const shot = await canvasRgb(page);
      if (name === 'good2') expect(differs(shot, native), 'the older copy replaced GOOD2.vrn');
      if (name === 'newcopy') expectSame(shot, native, 'the restored copy');
    }

    // Delete: nothing without the confirmation, gone with it, also after a reload.
    const deleteButton = () => page.$('button[aria-label="Delete NEWCOPY.vrn"]');
    page.once('dialog', (dialog) => dialog.dismiss());
    await (await deleteButton()).click();
    expect((await listed(page)).includes('NEWCOPY.VRN'), 'deleted without the confirmation');
    page.once('dialog', (dialog) => dialog.accept());
    await (await deleteButton()).click();
    await waitListed(page, 'NEWCOPY.VRN', false);
    await page.waitForFunction(() => window.vornax.status.idle, { timeout: WAIT_MS });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.reload();
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    await settled(page);
    const after = await listed(page);
    expect(!after.includes('NEWCOPY.VRN') && after.includes('GOOD1.VRN'), 'after the reload: ' + after.join(', '));
    await page.close();
  });

  // ---- by touch alone, on a phone ----
  async function tapKey(page, name) {
    // The strip follows the screen shown within a moment.
    await page.waitForFunction((name) => Array.from(document.querySelectorAll('#keys button'))
      .some((b) => (b.getAttribute('aria-label') || b.textContent) === name && b.offsetParent !== null),
    { timeout: 5000 }, name).catch(() => {});
    const box = await page.evaluate((name) => {
      const button = Array.from(document.querySelectorAll('#keys button'))
        .find((b) => (b.getAttribute('aria-label') || b.textContent) === name && b.offsetParent !== null);
      if (!button) return null;
      const r = button.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, name);
    expect(box, `no key "${name}" on the strip`);
    await page.touchscreen.tap(box.x, box.y);
  }
  test('a whole session by touch alone on a phone (390 x 844)', async () => {
    const context = await h.freshContext();
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await page.bringToFront();
    await page.goto(h.baseUrl + '?program=vorn32');
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    await idle(page, 'info', false);
    const layout = await page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { display: r('display'), keys: r('keys'), height: innerHeight, scrolled: scrollY };
    });
    expect(layout.display.width === 390 && layout.display.x === 0, `the display is ${layout.display.width} wide at ${layout.display.x}`);
    expect(layout.keys.top >= layout.display.bottom && layout.keys.bottom <= layout.height,
      `the keys (${layout.keys.top} to ${layout.keys.bottom}) are not below the display (to ${layout.display.bottom}) in the ${layout.height} of the screen`);
    for (const name of ['Up', 'Down', 'Enter', 'G']) {
      expect(await page.$(`::-p-aria([name="${name}"][role="button"])`), `no button named ${name}`);
    }
    await tapKey(page, 'G');
    await idle(page, 'view', true);
    for (const name of ['Esc', 'PgDn', 'PgUp', 'M', 'Ctrl+PrtSc']) {
      expect(await page.$(`::-p-aria([name="${name}"][role="button"])`), `no button named ${name} on the VIEW screen`);
    }
    await tapKey(page, 'C');
    await idle(page, 'view', true);
    const before = await canvasRgb(page);
    const d = await page.$eval('#display', (c) => { const r = c.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
    const finger = await page.touchscreen.touchStart(d.x, d.y);
    await finger.move(d.x + 30, d.y + 20);
    await finger.move(d.x + 60, d.y + 40);
    await finger.end();
    await idle(page, 'view', true);
    const moved = await canvasRgb(page);
    expect(differs(moved, before), 'a drag did not move the frame cursor');
    const one = await page.touchscreen.touchStart(d.x - 20, d.y);
    const two = await page.touchscreen.touchStart(d.x + 20, d.y);
    await one.move(d.x - 50, d.y);
    await two.move(d.x + 50, d.y);
    await one.end();
    await two.end();
    await idle(page, 'view', true);
    expect(differs(await canvasRgb(page), moved), 'a pinch did not change the frame cursor');
    await tapKey(page, 'M');
    await idle(page, 'view', true);
    await page.waitForFunction(() => window.vornax.status.kept >= 2, { timeout: WAIT_MS });
    await tapKey(page, 'F');
    await idle(page, 'file', true);
    await tapKey(page, 'W');
    // The device's keyboard: characters as input events only, as phone keyboards send them.
    await tapKey(page, 'Keyboard');
    expect(await page.evaluate(() => document.activeElement.id === 'typing'), 'the Keyboard button does not focus the text field');
    for (const c of 'Touch1') await page.keyboard.sendCharacter(c);
    await tapKey(page, 'Enter');
    await idle(page, 'file', true);
    await waitListed(page, 'TOUCH1.VRN');
    await page.reload();
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    await idle(page, 'view', true);
    const kept = await canvasRgb(page);
    await tapKey(page, 'F');
    await idle(page, 'file', true);
    await tapKey(page, 'R');
    await tapKey(page, 'Keyboard');
    for (const c of 'touch1') await page.keyboard.sendCharacter(c);
    await tapKey(page, 'Enter');
    await idle(page, 'view', true);
    expectSame(await canvasRgb(page), kept, 'TOUCH1 read back');
    // Lying down, the display fills the height.
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await page.waitForFunction(() => document.getElementById('display').getBoundingClientRect().height === 390, { timeout: 5000 })
      .catch(() => {});
    const lying = await page.$eval('#display', (c) => c.getBoundingClientRect().height);
    expect(lying === 390, `in landscape the display is ${lying} high, not 390`);
    await page.close();
  });

  test('focus never traps keys, and the page\'s buttons work while the mouse is captured', async () => {
    const page = await openPage(await h.freshContext(), 'vorn32');
    await idle(page, 'info', false);
    await page.click('#show-keys');
    await keys(page, ['g']);
    await idle(page, 'view', true);
    const box = await page.$eval('#display', (c) => { const r = c.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; });
    const message = () => page.$eval('#message', (m) => m.textContent);
    // With pointer lock only Esc reaches the page's buttons: the status line says so.
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => document.pointerLockElement !== null, { timeout: 5000 }).catch(() => {});
    if (await page.evaluate(() => document.pointerLockElement !== null)) {
      expect(/captured: Esc releases it/.test(await message()), `under pointer lock the status line says "${await message()}"`);
      await page.evaluate(() => document.exitPointerLock());
      await page.waitForFunction(() => !/captured/.test(document.getElementById('message').textContent), { timeout: 5000 });
    }
    // Without it, the capture ends at the display's edge.
    await page.evaluate(() => { HTMLCanvasElement.prototype.requestPointerLock = function () { return Promise.reject(new Error('none')); }; });
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    expect(/captured.*off the display releases/.test(await message()), `the status line does not say how to release the mouse: "${await message()}"`);
    const pressed = await page.$eval('#show-keys', (b) => b.getAttribute('aria-pressed'));
    await page.mouse.move(box.x + box.width / 2, box.y + box.height + 5);
    await page.click('#show-keys');
    expect(await page.$eval('#show-keys', (b) => b.getAttribute('aria-pressed')) !== pressed, 'the Keys button does not work after a capture');
    await keys(page, ['i']);
    await idle(page, 'info', false);
    await page.close();
  });

  test('a newcomer sees the INFO keys, the Files button and no empty print panel', async () => {
    const page = await openPage(await h.freshContext(), 'vorn32');
    await idle(page, 'info', false);
    await page.waitForFunction(() => /arrow keys.*Enter/.test(document.getElementById('hint').textContent), { timeout: 5000 });
    const seen = await page.evaluate(() => {
      const files = document.getElementById('show-files').getBoundingClientRect();
      const preview = document.getElementById('preview');
      return { filesButton: files.bottom <= innerHeight && files.width > 0, preview: getComputedStyle(preview).display };
    });
    expect(seen.filesButton, 'the Files button is not on the first screen');
    expect(seen.preview === 'none', `the print preview shows before a print (display ${seen.preview})`);
    await page.click('#show-files');
    await page.waitForFunction(() => scrollY > 0 && document.getElementById('files').getBoundingClientRect().top < innerHeight, { timeout: 5000 });
    await page.close();
  });

  // ---- offline, installable, compressed ----
  function serve(directory, port) {
    return new Promise((resolve, reject) => {
      const server = spawn('python3', [path.join(h.root, 'web', 'serve.py'), '--port', String(port), '--directory', directory, '--quiet'],
        { stdio: ['ignore', 'pipe', 'inherit'] });
      let text = '';
      server.stdout.on('data', (chunk) => {
        text += chunk;
        const found = /http:\/\/[0-9.]+:(\d+)\//.exec(text);
        if (found) resolve({ server, port: Number(found[1]), url: found[0] });
      });
      server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
    });
  }
  function stop(server) {
    return new Promise((resolve) => { server.once('exit', resolve); server.kill(); });
  }
  // A new build of the site: a changed page, its version and compressed files made by the build's own step.
  function rebuildSite(site, marker) {
    fs.appendFileSync(path.join(site, 'vornax_page.js'), `\nwindow.vornaxSiteMarker = '${marker}';\n`);
    const result = spawnSync('cmake', ['-DSITE=' + site, '-DTEMPLATE=' + path.join(h.root, 'web', 'site', 'vornax_sw.js.in'),
      '-P', path.join(h.root, 'web', 'site', 'make_site.cmake')], { encoding: 'utf8' });
    if (result.status !== 0) throw new Error('the site step failed: ' + result.stderr);
  }
  async function reloadReady(page) {
    await page.reload();
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
  }

  test('the page is installable, starts offline after the first visit, and is never stale after an update', async () => {
    const site = path.join(h.scratch, 'site');
    fs.mkdirSync(site);
    for (const name of fs.readdirSync(h.options.web)) {
      if (fs.statSync(path.join(h.options.web, name)).isFile()) fs.copyFileSync(path.join(h.options.web, name), path.join(site, name));
    }
    let served = await serve(site, 0);
    const port = served.port;
    const context = await h.freshContext();
    const page = await context.newPage();
    await page.bringToFront();
    await page.goto(served.url + '?program=vorn32');
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    try {
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, { timeout: WAIT_MS });
      const client = await page.createCDPSession();
      const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
      // (A fresh context is an incognito one, where no page is installed.)
      const errors = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
      expect(errors.length === 0, 'not installable: ' + JSON.stringify(errors));
      await stop(served.server);
      await reloadReady(page);
      await idle(page, 'info', false);
      await keys(page, ['g']);
      await idle(page, 'view', true);
      // A new version on the site: the next visit shows it, and it is the one kept for offline use.
      rebuildSite(site, 'second build');
      served = await serve(site, port);
      await reloadReady(page);
      expect(await page.evaluate(() => window.vornaxSiteMarker) === 'second build', 'the reload after an update shows the old version');
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration && registration.active && !registration.installing && !registration.waiting &&
          (await caches.keys()).length === 1;
      }, { timeout: WAIT_MS, polling: 100 });
      await stop(served.server);
      served = null;
      await reloadReady(page);
      expect(await page.evaluate(() => window.vornaxSiteMarker) === 'second build', 'offline, the page is not the new version');
      await settled(page);
    } finally {
      if (served) await stop(served.server);
      await page.close();
    }
  });

  function get(url, encodings) {
    return new Promise((resolve, reject) => {
      http.get(url, { headers: encodings ? { 'Accept-Encoding': encodings } : {} }, (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
      }).on('error', reject);
    });
  }
  test('the server sends the page\'s files compressed where the browser takes it', async () => {
    for (const name of ['vorn32.wasm', 'vornax_page.js', 'index.html']) {
      const original = fs.readFileSync(path.join(h.options.web, name));
      const plain = await get(h.baseUrl + name, null);
      expect(!plain.headers['content-encoding'] && plain.body.equals(original), name + ' without compression');
      const gzip = await get(h.baseUrl + name, 'gzip, deflate');
      expect(gzip.headers['content-encoding'] === 'gzip' && zlib.gunzipSync(gzip.body).equals(original) &&
        gzip.body.length < original.length, name + ' with gzip: ' + gzip.headers['content-encoding']);
      if (fs.existsSync(path.join(h.options.web, name + '.br'))) {
        const br = await get(h.baseUrl + name, 'gzip, deflate, br');
        expect(br.headers['content-encoding'] === 'br' && zlib.brotliDecompressSync(br.body).equals(original),
          name + ' with brotli: ' + br.headers['content-encoding']);
      }
      const refused = await get(h.baseUrl + name, 'gzip;q=0');
      expect(!refused.headers['content-encoding'], name + ' with gzip refused');
    }
    const wasm = await get(h.baseUrl + 'vorn32.wasm', 'gzip');
    expect(wasm.headers['content-type'] === 'application/wasm', 'vorn32.wasm is sent as ' + wasm.headers['content-type']);
  });
};
