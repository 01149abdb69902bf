// The page by touch and for newcomers: zooming with the fingers, printing on
// paper through the browser's print dialog, text screens readable on a phone,
// tap targets and the status line in sight, no dead end after a quit, and
// install and offline said. Registered by run.js, whose helpers they use.
'use strict';
const path = require('path');

module.exports = function registerTouchTests(h) {
  const { test, idle, keys, canvasRgb, expectSame, expect, runNative, nativeRgb, WAIT_MS } = h;

  async function openPhone(width, height, query = '') {
    const context = await h.freshContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await page.bringToFront();
    page.on('pageerror', (e) => console.log('  page error: ' + e.message));
    await page.goto(h.baseUrl + '?program=vorn32' + query);
    await page.waitForFunction(() => window.vornax && window.vornax.status.ready, { timeout: WAIT_MS });
    return page;
  }
  const cursor = (page) => page.evaluate(() => window.vornax.status.cursor);
  async function tapKey(page, name) {
    await page.waitForFunction((name) => Array.from(document.querySelectorAll('#keys button'))
      .some((b) => (b.getAttribute('aria-label') || b.textContent) === name && b.offsetParent !== null),
    { timeout: 5000 }, name);
    const box = await page.evaluate((name) => {
      const button = Array.from(document.querySelectorAll('#keys button'))
        .find((b) => (b.getAttribute('aria-label') || b.textContent) === name && b.offsetParent !== null);
      const r = button.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, name);
    await page.touchscreen.tap(box.x, box.y);
  }
  // A whole page point near the picture's pixel (x, y), and the pixel it falls on.
  async function pointOf(page, x, y) {
    return page.$eval('#display', (c, x, y) => {
      const r = c.getBoundingClientRect();
      const px = Math.round(r.left + (x + 0.5) * r.width / c.width), py = Math.round(r.top + (y + 0.5) * r.height / c.height);
      return { x: px, y: py, pixelX: Math.floor((px - r.left) * c.width / r.width),
        pixelY: Math.floor((py - r.top) * c.height / r.height) };
    }, x, y);
  }
  // Mouse lines of a native script moving the cursor by (dx, dy), in steps the program takes whole.
  function mouseSteps(dx, dy) {
    const lines = [];
    while (dx !== 0 || dy !== 0) {
      const sx = Math.max(-100, Math.min(100, dx)), sy = Math.max(-100, Math.min(100, dy));
      lines.push(`mouse ${sx} ${sy}`);
      dx -= sx;
      dy -= sy;
    }
    return lines;
  }
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  test('by touch: a tap calls up the frame cursor there, a drag moves it, a pinch sizes it, a double tap magnifies', async () => {
    const page = await openPhone(390, 844);
    await idle(page, 'info', false);
    await tapKey(page, 'G');
    await idle(page, 'view', true);
    const hint = await page.$eval('#hint', (e) => e.textContent);
    expect(/tap.*drag.*pinch.*double-tap/i.test(hint), `the hint does not name the fingers: "${hint}"`);
    const start = await cursor(page);
    expect(!start.shown, 'the cursor shows before any touch');
    // A tap: the cursor shows, centred on the pixel under the finger.
    let at = await pointOf(page, 400, 150);
    const first = at;
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction((x, y) => { const c = window.vornax.status.cursor; return c.shown && c.x === x && c.y === y; },
      { timeout: 10000 }, at.pixelX, at.pixelY).catch(() => {});
    const placed = await cursor(page);
    expect(placed.shown && placed.x === at.pixelX && placed.y === at.pixelY,
      `after a tap at (${at.pixelX}, ${at.pixelY}) the cursor is ${JSON.stringify(placed)}`);
    await idle(page, 'view', true);
    const tapped = await canvasRgb(page);
    // A drag to the left and up moves it by as many pixels.
    const finger = await page.touchscreen.touchStart(at.x, at.y);
    await finger.move(at.x - 20, at.y - 10);
    await finger.move(at.x - 40, at.y - 20);
    await finger.end();
    await idle(page, 'view', true);
    const dragged = await cursor(page);
    expect(dragged.x < placed.x && dragged.y < placed.y, `a drag left the cursor at ${JSON.stringify(dragged)}`);
    // A pinch outwards makes it larger.
    const one = await page.touchscreen.touchStart(at.x - 20, at.y);
    const two = await page.touchscreen.touchStart(at.x + 20, at.y);
    await one.move(at.x - 50, at.y);
    await two.move(at.x + 50, at.y);
    await one.end();
    await two.end();
    await idle(page, 'view', true);
    const pinched = await cursor(page);
    expect(pinched.halfHeight > dragged.halfHeight, `a pinch left the half-height at ${pinched.halfHeight}`);
    // A double tap: the cursor goes there and M magnifies.
    const kept = await page.evaluate(() => window.vornax.status.kept);
    at = await pointOf(page, 300, 180);
    await page.touchscreen.tap(at.x, at.y);
    await pause(60);
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction((kept) => window.vornax.status.kept > kept, { timeout: WAIT_MS }, kept);
    await idle(page, 'view', true);
    const dir = runNative('vorn32', ['key G', 'key C', ...mouseSteps(first.pixelX - start.x, first.pixelY - start.y), 'snap tapped',
      ...Array(pinched.halfHeight - start.halfHeight).fill('key PgUp'),
      ...mouseSteps(at.pixelX - first.pixelX, at.pixelY - first.pixelY),
      'key M', 'snap magnified', 'key Q']);
    expectSame(tapped, nativeRgb(path.join(dir, 'tapped.png')), 'the cursor called up by a tap');
    expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'magnified.png')), 'the picture magnified by a double tap');
    await page.close();
  });

  test('Print opens the browser\'s print dialog on the halftone page at its true size, and says so', async () => {
    const page = await h.openPage(await h.freshContext(), 'vorn32');
    await idle(page, 'info', false);
    await keys(page, ['ArrowDown', 'Enter', '4', '0', 'Enter', 'g']);
    await idle(page, 'view', true);
    // The dialog itself belongs to the browser: what it would print is taken when it is asked for.
    await page.evaluate(() => {
      window.printedPages = [];
      window.print = () => {
        const pages = Array.from(document.querySelectorAll('#print-pages img'));
        window.printedPages.push(pages.map((img) => {
          const sheet = document.createElement('canvas');
          sheet.width = img.naturalWidth;
          sheet.height = img.naturalHeight;
          const c = sheet.getContext('2d');
          c.drawImage(img, 0, 0);
          const data = c.getImageData(0, 0, sheet.width, sheet.height).data;
          let sum = 0;
          for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i]) >>> 0;
          return { width: img.naturalWidth, height: img.naturalHeight, sum, message: document.getElementById('message').textContent };
        }));
      };
    });
    await keys(page, ['F9']);
    await page.waitForFunction(() => window.printedPages.length >= 1, { timeout: WAIT_MS });
    const [first] = await page.evaluate(() => window.printedPages[0]);
    expect(first && first.width === 2400 && first.height === 3150, `the print dialog got ${JSON.stringify(first)}`);
    expect(/print dialog/.test(first.message), `the status line says "${first.message}" as the dialog opens`);
    // The page printed is the halftone: the preview's printable area, from the printer's origin.
    const previewSum = await page.evaluate(() => {
      const preview = document.getElementById('preview');
      const data = preview.getContext('2d').getImageData(75, 150, 2400, 3150).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i]) >>> 0;
      return sum;
    });
    expect(first.sum === previewSum, 'the page in the print dialog is not the halftone of the preview');
    // On paper: 8 x 10.5 inches, one sheet each.
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => {
      const r = document.querySelector('#print-pages img').getBoundingClientRect();
      const shown = Array.from(document.body.children).filter((e) => e.getBoundingClientRect().height > 0).map((e) => e.id);
      return { width: r.width, height: r.height, shown };
    });
    await page.emulateMediaType(null);
    expect(printed.width === 768 && printed.height === 1008, `on paper the page is ${printed.width} x ${printed.height} CSS px`);
    expect(printed.shown.join() === 'print-pages', 'on paper the page shows ' + printed.shown.join(', '));
    await page.waitForFunction(() => /Printed 1 page/.test(document.getElementById('message').textContent), { timeout: 5000 });
    const stream = await page.evaluate(() => window.vornax.lastPrint().stream.length);
    expect(stream > 0 && !(await page.$eval('#download-print', (b) => b.disabled)), 'the .prn stream is not offered');
    // The Print button does the same.
    await idle(page, 'view', true);
    await page.click('#print');
    await page.waitForFunction(() => window.printedPages.length >= 2, { timeout: WAIT_MS });
    await page.close();
  });

  test('upright on a phone the text screens are readable and typing a name brings up the keyboard with the prompt in sight', async () => {
    const page = await openPhone(390, 844);
    await idle(page, 'info', false);
    const info = await page.evaluate(() => {
      const view = document.getElementById('text-view');
      const pre = view.querySelector('pre');
      return { shown: view.offsetParent !== null, cell: pre ? pre.getBoundingClientRect().width / 80 : 0, text: view.textContent };
    });
    expect(info.shown && info.cell >= 8, `the INFO screen shows cells of ${info.cell} px`);
    expect(/INFO Screen/.test(info.text) && /Maximum Depth/.test(info.text), 'the text view is not the INFO screen');
    await tapKey(page, 'F');
    await idle(page, 'file', false);
    await tapKey(page, 'W');
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'typing', { timeout: 5000 })
      .catch(() => {});
    const typing = await page.evaluate(() => {
      const cell = document.querySelector('#text-view .text-cursor');
      const r = cell ? cell.getBoundingClientRect() : null;
      return { focused: document.activeElement.id, text: document.getElementById('text-view').textContent,
        cursor: r && r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight };
    });
    expect(typing.focused === 'typing', `after W the focus is on "${typing.focused}", not the typing field`);
    expect(/Enter new filename/.test(typing.text) && typing.cursor, 'the prompt and the typing cursor are not in sight');
    for (const c of 'Upright') await page.keyboard.sendCharacter(c);
    await tapKey(page, 'Enter');
    await idle(page, 'file', false);
    await page.waitForFunction(() => /UPRIGHT/i.test(document.getElementById('text-view').textContent), { timeout: 5000 });
    await page.close();
  });

  // Every key, button and field the page shows by touch is at least 44 x 44 CSS px.
  async function smallTargets(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('#keys button, #bar button, #bar select, .panel button, #upload'))
      .filter((e) => e.offsetParent !== null && !e.hidden)
      .map((e) => ({ what: e.id || e.getAttribute('aria-label') || e.textContent, r: e.getBoundingClientRect() }))
      .filter((t) => t.r.width < 44 || t.r.height < 44)
      .map((t) => `${t.what} ${Math.round(t.r.width)} x ${Math.round(t.r.height)}`));
  }
  test('by touch every target is 44 x 44 px, the status line wraps, and lying the bar stays beside the display', async () => {
    const page = await openPhone(390, 844);
    await idle(page, 'info', false);
    for (const [screen, key] of [['info', null], ['view', 'G'], ['file', 'F']]) {
      if (key) await tapKey(page, key);
      await idle(page, screen, screen !== 'info');
      const small = await smallTargets(page);
      expect(small.length === 0, `on the ${screen} screen: ` + small.join(', '));
    }
    const long = 'Computing on one thread: this page is served without cross-origin isolation, so the browser gives it no shared memory';
    const wraps = await page.evaluate((long) => {
      const message = document.getElementById('message');
      message.textContent = long;
      return message.scrollWidth <= message.clientWidth + 1 && message.getBoundingClientRect().right <= innerWidth;
    }, long);
    expect(wraps, 'the status line cuts a long message');
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await tapKey(page, 'V');
    await idle(page, 'view', true);
    await pause(200);
    const lying = await page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { display: r('display'), bar: r('bar'), message: r('message'), height: innerHeight, scrolled: scrollY };
    });
    expect(lying.scrolled === 0 && lying.display.top >= 0 && lying.display.height === 390,
      `lying, the display is at ${lying.display.top}, ${lying.display.height} high`);
    expect(lying.bar.bottom <= lying.height && lying.message.bottom <= lying.height && lying.bar.left >= lying.display.right,
      `lying, the bar ends at ${lying.bar.bottom} and the status line at ${lying.message.bottom} of ${lying.height}`);
    const small = await smallTargets(page);
    expect(small.length === 0, 'lying: ' + small.join(', '));
    await page.close();
  });

  test('after Q the program starts again in place with its files; X asks before it drops the picture', async () => {
    const page = await h.openPage(await h.freshContext(), 'vorn32');
    await idle(page, 'info', false);
    await keys(page, ['g']);
    await idle(page, 'view', true);
    await keys(page, ['f']);
    await idle(page, 'file', true);
    await h.writeOnFileScreen(page, 'AGAIN');
    await h.quitAndStartAgain(page);
    await idle(page, 'view', true);  // temp.vrn, kept by Q
    await keys(page, ['f']);
    await idle(page, 'file', true);
    await keys(page, ['r']);
    await page.keyboard.type('again');
    await keys(page, ['Enter']);
    await idle(page, 'view', true);
    const dir = runNative('vorn32', ['key G', 'key Q']);
    runNative('vorn32', ['snap kept', 'key Q'], dir);
    expectSame(await canvasRgb(page), nativeRgb(path.join(dir, 'kept.png')), 'AGAIN.VRN read after the start again');
    // X on the INFO screen with a picture: nothing without the confirmation
    // (an x typed into a line there is a character only).
    await keys(page, ['i']);
    await idle(page, 'info', false);
    let asked = '';
    const early = (dialog) => { asked = dialog.message(); dialog.dismiss(); };
    page.on('dialog', early);
    await keys(page, ['ArrowDown', 'Enter', 'x', 'Escape', '4', '0', 'Enter', 'ArrowUp']);
    await idle(page, 'info', false);
    page.off('dialog', early);
    expect(asked === '', `an x typed into the depth asked "${asked}"`);
    page.once('dialog', (dialog) => { asked = dialog.message(); dialog.dismiss(); });
    await keys(page, ['x']);
    await pause(300);
    expect(/without keeping the picture/.test(asked), `X asked "${asked}"`);
    expect(!(await page.evaluate(() => window.vornax.status.ended)), 'X ended the program without the confirmation');
    await idle(page, 'info', false);
    page.once('dialog', (dialog) => dialog.accept());
    await keys(page, ['x']);
    await page.waitForFunction(() => window.vornax.status.ended, { timeout: WAIT_MS });
    await page.waitForSelector('#start-again', { visible: true, timeout: 5000 });
    await page.close();
  });

  test('the page says it works offline once loaded and offers Install where the browser does', async () => {
    const page = await h.openPage(await h.freshContext(), 'vorn32');
    await page.waitForFunction(() => /works offline/i.test(document.getElementById('offline-note').textContent) &&
      document.getElementById('offline-note').classList.contains('ready'), { timeout: WAIT_MS });
    expect(await page.$eval('#install', (b) => b.hidden), 'Install shows before the browser offers it');
    await page.evaluate(() => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => { window.installPrompted = true; return Promise.resolve(); };
      window.dispatchEvent(offer);
    });
    await page.waitForSelector('#install', { visible: true, timeout: 5000 });
    await page.click('#install');
    await page.waitForFunction(() => window.installPrompted === true, { timeout: 5000 });
    await page.close();
  });
};
