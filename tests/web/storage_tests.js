// The page's storage when the browser gives it none or refuses a store, tabs
// writing one name at once, the names an upload takes, and the query.
// Registered by run.js, whose helpers they use.
'use strict';
const fs = require('fs');
const path = require('path');

module.exports = function registerStorageTests(h) {
  const { test, openPage, idle, keys, settled, listed, writeOnFileScreen, readOnFileScreen, quitAndStartAgain, canvasRgb, expectSame, expect, runNative, nativeRgb, WAIT_MS } = h;

  const message = (page) => page.$eval('#message', (m) => m.textContent);
  async function ready(page) {
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
  }
  // On the INFO screen: depth D, G, then W NAME on the FILE screen.
  async function drawAndWrite(page, depth, name) {
    await keys(page, ['ArrowDown', 'Enter', ...String(depth).split(''), 'Enter', 'ArrowUp', 'g']);
    await idle(page, 'view', true);
    await keys(page, ['f']);
    await idle(page, 'file', true);
    await writeOnFileScreen(page, name);
  }
  async function readBack(page, name) {
    await page.bringToFront();
    await readOnFileScreen(page, name);
    const shot = await canvasRgb(page);
    await keys(page, ['f']);
    await idle(page, 'file', true);
    return shot;
  }
  // The native picture of depth D written as NAME and read back.
  function nativeReadBack(depth, name) {
    const dir = runNative('vorn32', ['key Down', 'key Enter', 'type ' + depth, 'key Enter', 'key G', 'key F', 'key W',
      'type ' + name, 'key Enter', 'key Q']);
    runNative('vorn32', ['key F', 'key R', 'type ' + name, 'key Enter', 'snap read', 'key Q'], dir);
    return { dir, picture: nativeRgb(path.join(dir, 'read.png')) };
  }

  const noStorage = [
    { what: 'no IndexedDB', script: () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }) },
    { what: 'an IndexedDB that cannot be opened', script: () => {
      IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission', 'UnknownError'); };
    } },
  ];
  test('without storage (no IndexedDB, or one that cannot be opened) the program runs on its files in memory and says so', async () => {
    const native = nativeReadBack(35, 'MEMPIC').picture;
    for (const c of noStorage) {
      const context = await h.freshContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(c.script);
      await page.bringToFront();
      await page.goto(h.baseUrl + '?program=vorn32');
      await ready(page);
      const said = await message(page);
      expect(/Files are not kept: this browser gives the page no storage/.test(said), `${c.what}: the status line says "${said}"`);
      expect(await page.evaluate(() => window.vornax.status.storage) === 'memory', `${c.what}: the files are not in memory`);
      expect(!await page.$eval('#storage-note', (n) => n.hidden), `${c.what}: the file panel does not say the files are not kept`);
      await idle(page, 'info', false);
      await drawAndWrite(page, 35, 'MEMPIC');
      await page.waitForFunction(() => /MEMPIC/i.test(document.getElementById('file-list').textContent), { timeout: 5000 })
        .catch(() => {});
      expect((await listed(page)).includes('MEMPIC.VRN'), `${c.what}: MEMPIC.VRN is not listed`);
      expectSame(await readBack(page, 'mempic'), native, `${c.what}: MEMPIC read back`);
      // Q and "Start again": the files in memory go over to the new program.
      await quitAndStartAgain(page);
      await idle(page, 'view', true);  // temp.vrn, kept by Q
      await keys(page, ['f']);
      await idle(page, 'file', true);
      expectSame(await readBack(page, 'mempic'), native, `${c.what}: MEMPIC read back after Start again`);
      expect(/Files are not kept/.test(await message(page)), `${c.what}: after Start again the status line says "${await message(page)}"`);
      await page.close();
    }
  });

  // The quota of the page's origin, through a blank tab of the context (kept
  // open: the quota holds while its session does). The browser takes it for
  // the origin's database only when it is set before the database is first opened.
  async function setQuota(session, bytes) {
    const origin = new URL(h.baseUrl).origin;
    await session.send('Storage.overrideQuotaForOrigin', bytes === null ? { origin } : { origin, quotaSize: bytes });
  }
  const keptCopies = (page) => page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('vornax-kept:')));

  test('a store the browser refuses names the files not kept and keeps their copies until the database holds them', async () => {
    const native = nativeReadBack(45, 'FULL1').picture;
    const context = await h.freshContext();
    const blank = await context.newPage();
    const quota = await blank.createCDPSession();
    await setQuota(quota, 1);
    let page = await openPage(context, 'vorn32');
    await idle(page, 'info', false);
    await drawAndWrite(page, 45, 'FULL1');
    if (process.env.VORNAX_WEB_TRACE) {
      await new Promise((resolve) => setTimeout(resolve, 3000));
      console.log(await message(page), await page.evaluate(async () => JSON.stringify([window.vornax.status.unkept,
        window.vornax.status.saves, await navigator.storage.estimate()])));
    }
    await page.waitForFunction(() => window.vornax.status.unkept.some((n) => /^full1\.vrn$/i.test(n)), { timeout: 10000 });
    const said = await message(page);
    expect(/Not kept, the browser's storage is full: .*FULL1\.VRN/i.test(said), `the status line says "${said}"`);
    expect((await keptCopies(page)).some((k) => /full1\.vrn$/i.test(k)), 'no copy of FULL1.VRN waits in local storage');

    // A reload restores the copy; the storage is still full, so it stays, and a crash after it loses nothing.
    await page.reload();
    await ready(page);
    await settled(page);
    expect((await listed(page)).includes('FULL1.VRN'), 'FULL1.VRN is gone after a reload: ' + (await listed(page)).join(', '));
    await page.waitForFunction(() => window.vornax.status.unkept.some((n) => /^full1\.vrn$/i.test(n)), { timeout: 10000 });
    const client = await page.createCDPSession();
    const crashed = new Promise((resolve) => { page.once('error', resolve); setTimeout(resolve, 10000); });
    client.send('Page.crash').catch(() => {});  // answered by no one: the page is gone
    await crashed;
    await page.close().catch(() => {});

    page = await openPage(context, 'vorn32');
    await settled(page);
    await setQuota(quota, null);
    await page.waitForFunction(() => window.vornax.status.unkept.length === 0 && window.vornax.status.saves >= 1,
      { timeout: 10000 });
    expect((await listed(page)).includes('FULL1.VRN'), 'FULL1.VRN is gone after a reload and a crash');
    await page.waitForFunction(() => !Object.keys(localStorage).some((k) => k.startsWith('vornax-kept:')), { timeout: 10000 });
    // Now the database alone holds it.
    await page.reload();
    await ready(page);
    await keys(page, ['f']);
    await idle(page, 'file', true);
    expectSame(await readBack(page, 'full1'), native, 'FULL1 read back from the database');
    await page.close();
    await blank.close();
  });

  test('tabs writing one name at once all read back the one version stored last', async () => {
    const context = await h.freshContext();
    const tabs = [];
    for (let i = 0; i < 3; i++) tabs.push(await openPage(context, 'vorn32'));
    for (let round = 1; round <= 2; round++) {
      for (const [i, tab] of tabs.entries()) {
        await tab.bringToFront();
        await settled(tab);
        if (round > 1) { await keys(tab, ['i']); await idle(tab, 'info', true); }
        await keys(tab, ['ArrowDown', 'Enter', ...String(20 + 15 * i + round).split(''), 'Enter', 'ArrowUp', 'g']);
        await idle(tab, 'view', true);
        await keys(tab, ['f']);
        await idle(tab, 'file', true);
        await keys(tab, ['w']);
        await tab.keyboard.type('SAME');
      }
      await Promise.all(tabs.map((tab) => tab.keyboard.press('Enter')));
      for (const tab of tabs) await idle(tab, 'file', true);
      await new Promise((resolve) => setTimeout(resolve, 4000));
      const shots = [];
      for (const tab of tabs) shots.push(await readBack(tab, 'same'));
      for (let i = 1; i < shots.length; i++) expectSame(shots[i], shots[0], `round ${round}: tab ${i + 1} and tab 1 read SAME`);
    }
    for (const tab of tabs) await tab.close();
  });

  // ---- the names an upload takes, and the query ----
  test('an upload takes only the names the FILE screen can type, and says why it refuses the others', async () => {
    const dir = runNative('vorn32', ['key Down', 'key Enter', 'type 25', 'key Enter', 'key G', 'key F', 'key W', 'type UPNAME',
      'key Enter', 'key R', 'type upname', 'key Enter', 'snap read', 'key Q']);
    const bytes = fs.readFileSync(path.join(dir, fs.readdirSync(dir).find((n) => /^upname\.vrn$/i.test(n))));
    const cases = [
      { name: 'Ok-1.vrn', fault: null },
      { name: '\u00e9t\u00e9.vrn', fault: /types only ASCII/ },
      { name: 'ab\u202ecod.vrn', fault: /changes the writing direction/ },
      { name: 'a\u0001b.vrn', fault: /control character/ },
      { name: 'a\u200bb.vrn', fault: /invisible character/ },
      { name: 'toolongname.vrn', fault: /not a DOS name/ },
      { name: 'a b.vrn', fault: /not a DOS name/ },
      { name: 'picture.png', fault: /not a data file/ },
    ];
    const files = cases.map((c, i) => {
      fs.mkdirSync(path.join(dir, 'up' + i));
      const file = path.join(dir, 'up' + i, c.name);
      fs.writeFileSync(file, bytes);
      return file;
    });
    const page = await openPage(await h.freshContext(), 'vorn32');
    await idle(page, 'info', false);
    const input = await page.$('#upload');
    await input.uploadFile(...files);
    await page.waitForFunction(() => /Uploaded|Not uploaded/.test(document.getElementById('message').textContent), { timeout: WAIT_MS });
    const said = await message(page);
    expect(/^Uploaded Ok-1\.vrn\. Not uploaded: /.test(said), `the status line says "${said}"`);
    // eslint-disable-next-line no-control-regex -- the characters a name may hide
    expect(!/[\u0000-\u001f\u202a-\u202e\u200b]/.test(said), 'the status line shows a name\'s hidden characters as they are');
    for (const c of cases.filter((c) => c.fault)) {
      // eslint-disable-next-line no-control-regex -- as the page shows them
      const shown = c.name.replace(/[\u0000-\u001f\u200b\u202e]/g, (x) => 'U+' + x.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0'));
      const at = said.indexOf(shown + ' (');
      expect(at >= 0 && c.fault.test(said.slice(at, said.indexOf(')', at))), `${JSON.stringify(c.name)}: not refused as ${c.fault} in "${said}"`);
    }
    const shownFiles = await listed(page);
    expect(shownFiles.length === 1 && shownFiles[0] === 'OK-1.VRN', 'listed: ' + shownFiles.join(', '));
    await keys(page, ['f']);
    await idle(page, 'file', false);
    expectSame(await readBack(page, 'ok-1'), nativeRgb(path.join(dir, 'read.png')), 'the uploaded picture');
    await page.close();
  });

  test('?program= is read without regard to case, and an unknown program or a bad ?threads= is said', async () => {
    const context = await h.freshContext();
    const cases = [
      { program: 'VORN16', query: '', runs: 'vorn16', says: null },
      { program: 'Vorn32', query: '&threads=2', runs: 'vorn32', says: null, pool: 2 },
      { program: 'unknown', query: '', runs: 'vorn32', says: /\?program=unknown is not a program of this page \(vorn16, vorn32\): VORN32 runs/ },
      { program: 'vorn32', query: '&threads=1e3', runs: 'vorn32', says: /\?threads=1e3 is not a whole number from 1 to 16/ },
      { program: 'vorn32', query: '&threads=17', runs: 'vorn32', says: /\?threads=17 is not a whole number from 1 to 16/ },
      { program: 'vorn32', query: '&threads=0', runs: 'vorn32', says: /\?threads=0 is not a whole number from 1 to 16/ },
    ];
    for (const c of cases) {
      const page = await openPage(context, c.program, c.query);
      await idle(page, 'info', false);
      const status = await page.evaluate(() => ({ program: window.vornax.status.program, pool: window.vornax.status.pool }));
      const said = await message(page);
      const what = `?program=${c.program}${c.query}`;
      expect(status.program === c.runs, `${what} runs ${status.program}`);
      if (c.pool) expect(status.pool === c.pool, `${what} computes with ${status.pool} workers`);
      if (c.says) expect(c.says.test(said), `${what}: the status line says "${said}"`);
      else expect(!/is not/.test(said), `${what}: the status line says "${said}"`);
      await page.close();
    }
  });
};
