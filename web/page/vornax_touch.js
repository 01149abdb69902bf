// The page without a hardware keyboard: a strip of on-screen keys made from
// the key table of the screen shown (the program hands the tables over), a
// Keyboard button that opens the device's own keyboard (its characters reach
// the program as keys, also when it sends only input events, as phone
// keyboards do), and touch on the VIEW screen's picture: a tap calls the
// frame cursor up where it falls (or moves it there), one finger drags it as
// the mouse does, two fingers pinch its size as dragging with a mouse button
// held does, and a double tap magnifies.
'use strict';
window.VornaxTouch = (() => {
  // What a key shows where its name is a word ("Left") and a sign says more.
  const SIGNS = { Left: '\u2190', Up: '\u2191', Down: '\u2193', Right: '\u2192', Enter: 'Enter \u21b5', Backspace: '\u232b',
    'Ctrl+PrtSc': 'PrtSc' };
  const TAP_MS = 350;        // longer is a hold, not a tap
  const TAP_SLOP = 12;       // page pixels a tap may wander
  const DOUBLE_TAP_MS = 450; // the second tap of a double tap comes within this
  const DOUBLE_TAP_SLOP = 40;
  const MOST_MICKEYS = 100;  // the program keeps 8 bits of motion between two polls

  // A character typed on the device's keyboard as the US key that gives it.
  const PUNCTUATION = {
    '1': ['Digit1', '!'], '2': ['Digit2', '@'], '3': ['Digit3', '#'], '4': ['Digit4', '$'], '5': ['Digit5', '%'],
    '6': ['Digit6', '^'], '7': ['Digit7', '&'], '8': ['Digit8', '*'], '9': ['Digit9', '('], '0': ['Digit0', ')'],
    '-': ['Minus', '_'], '=': ['Equal', '+'], '[': ['BracketLeft', '{'], ']': ['BracketRight', '}'],
    '\\': ['Backslash', '|'], ';': ['Semicolon', ':'], '\'': ['Quote', '"'], '`': ['Backquote', '~'],
    ',': ['Comma', '<'], '.': ['Period', '>'], '/': ['Slash', '?'], ' ': ['Space', ' '],
  };
  const CHARACTERS = new Map();
  for (const [normal, [code, shifted]] of Object.entries(PUNCTUATION)) {
    CHARACTERS.set(normal, { code, shift: false });
    if (!CHARACTERS.has(shifted)) CHARACTERS.set(shifted, { code, shift: true });
  }
  for (let i = 0; i < 26; i++) {
    const lower = String.fromCharCode(97 + i), upper = String.fromCharCode(65 + i);
    CHARACTERS.set(lower, { code: 'Key' + upper, shift: false });
    CHARACTERS.set(upper, { code: 'Key' + upper, shift: true });
  }

  const touchDevice = () => navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;

  function attach(page) {
    // page: { canvas, keyTables(), pressKey(key), takeKey(code, key, modifiers), motion(dx, dy),
    //         mickeys(dx, dy), buttons(b), view(), cursor(), focusDisplay() }
    const strip = document.getElementById('keys');
    const typing = document.getElementById('typing');
    const toggle = document.getElementById('show-keys');
    const rows = document.getElementById('key-rows');

    // ---- the strip: the keys with a label of the screen's table ----
    let shownKeys = null;
    function keysFor(view) {
      const tables = page.keyTables();
      if (!tables) return [];
      if (view.lineEntry) return tables.line;
      if (view.screen === 'view' && view.textMode) return [];  // the help page: any key returns
      return tables[view.screen] || [];
    }
    function build(view) {
      const keys = keysFor(view).filter((key) => key.label !== null);
      const id = JSON.stringify(keys);
      if (id === shownKeys) return;
      shownKeys = id;
      rows.replaceChildren();
      const line = document.createElement('div');
      line.className = 'key-row';
      for (const key of keys) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'key';
        const name = document.createElement('span');
        name.className = 'key-name';
        name.textContent = SIGNS[key.name] || key.name;
        const label = document.createElement('span');
        label.className = 'key-label';
        label.textContent = key.label;
        button.append(name, label);
        button.setAttribute('aria-label', key.name);
        button.title = key.name + ': ' + key.label;
        // The key goes at the touch, and the focus stays where it was
        // (the display, or the text field with the device's keyboard open).
        button.addEventListener('pointerdown', (e) => e.preventDefault());
        button.addEventListener('mousedown', (e) => e.preventDefault());
        button.addEventListener('click', () => page.pressKey(key));
        line.append(button);
      }
      rows.append(line);
    }
    let wanted = null;
    try { wanted = localStorage.getItem('vornax-keys'); } catch (e) { /* none kept */ }
    function show(on) {
      document.body.classList.toggle('with-keys', on);
      strip.hidden = !on;
      toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
      window.dispatchEvent(new Event('resize'));
    }
    show(wanted === null ? touchDevice() : wanted === 'shown');
    toggle.addEventListener('click', () => {
      const on = strip.hidden;
      show(on);
      try { localStorage.setItem('vornax-keys', on ? 'shown' : 'hidden'); } catch (e) { /* not kept */ }
      page.focusDisplay();
    });

    // ---- the device's keyboard ----
    function openKeyboard() {
      typing.value = '';
      typing.focus({ preventScroll: true });
    }
    document.getElementById('open-keyboard').addEventListener('click', openKeyboard);
    function typeCharacter(c) {
      const found = CHARACTERS.get(c);
      if (found) page.takeKey(found.code, c, found.shift ? 1 : 0);
    }
    // Keys with key events (a hardware keyboard, or a phone's Enter and
    // Backspace): as on the display. What has no key of its own ("Unidentified",
    // a phone's letters) comes as input events.
    typing.addEventListener('keydown', (e) => {
      if (e.isComposing || e.key === 'Unidentified' || e.key === 'Process' || e.keyCode === 229) return;
      if (e.key.length === 1 && !e.ctrlKey && !e.altKey) {
        typeCharacter(e.key);
        e.preventDefault();
        return;
      }
      if (page.takeKey(e.code || e.key, e.key, (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0))) e.preventDefault();
    });
    typing.addEventListener('input', (e) => {
      if (e.isComposing) return;
      const kind = e.inputType || '';
      if (kind === 'deleteContentBackward') page.takeKey('Backspace', 'Backspace', 0);
      else if (kind === 'insertLineBreak' || kind === 'insertParagraph') page.takeKey('Enter', 'Enter', 0);
      else for (const c of e.data || typing.value) typeCharacter(c);
      typing.value = '';
    });
    typing.addEventListener('compositionend', (e) => {
      for (const c of e.data || '') typeCharacter(c);
      typing.value = '';
    });
    // A phone's Enter ("Go") may submit the field's form.
    typing.form && typing.form.addEventListener('submit', (e) => { e.preventDefault(); page.takeKey('Enter', 'Enter', 0); });

    // ---- touch on the picture ----
    // The frame cursor's keys, from the VIEW screen's table: C calls it up, M magnifies.
    const viewKey = (name) => (page.keyTables() || { view: [] }).view.find((key) => key.name === name);
    const onPicture = () => {
      const v = page.view();
      return v.screen === 'view' && v.pictureValid && !v.textMode && !v.generating;
    };
    const until = (condition, ms) => new Promise((resolve) => {
      const end = performance.now() + ms;
      const look = () => {
        if (condition()) resolve(true);
        else if (performance.now() > end) resolve(false);
        else setTimeout(look, 4);
      };
      look();
    });
    // Places the cursor's centre on the picture's pixel under (clientX, clientY),
    // calling the cursor up first; motion goes in steps the program can take.
    let placing = Promise.resolve();
    function pixelAt(clientX, clientY) {
      const shown = page.canvas.getBoundingClientRect();
      return {
        x: Math.floor((clientX - shown.left) * page.canvas.width / shown.width),
        y: Math.floor((clientY - shown.top) * page.canvas.height / shown.height),
      };
    }
    async function moveCursorTo(target) {
      if (!onPicture()) return;
      if (!page.cursor().shown) {
        const c = viewKey('C');
        if (!c) return;
        page.pressKey(c);
        if (!(await until(() => page.cursor().shown, 2000))) return;
      }
      for (let step = 0; step < 32 && onPicture(); step++) {
        const at = page.cursor();
        const dx = Math.max(-MOST_MICKEYS, Math.min(MOST_MICKEYS, target.x - at.x));
        const dy = Math.max(-MOST_MICKEYS, Math.min(MOST_MICKEYS, target.y - at.y));
        if (dx === 0 && dy === 0) return;
        page.mickeys(dx, dy);
        // A cursor held at the picture's edge goes no further.
        const moved = await until(() => { const now = page.cursor(); return now.x !== at.x || now.y !== at.y; }, 300);
        if (!moved) return;
      }
    }
    function placeCursor(clientX, clientY) {
      const target = pixelAt(clientX, clientY);
      placing = placing.then(() => moveCursorTo(target));
      return placing;
    }

    const touches = new Map();  // identifier -> { x, y }
    let spread = 0;
    let gesture = null;         // the one-finger touch now: where and when it began, whether it moved
    let lastTap = null;
    function distance() {
      const [a, b] = Array.from(touches.values());
      return Math.hypot(a.x - b.x, a.y - b.y);
    }
    function take(e) {
      for (const t of e.changedTouches) touches.set(t.identifier, { x: t.clientX, y: t.clientY });
    }
    page.canvas.addEventListener('touchstart', (e) => {
      e.preventDefault();
      if (strip.hidden) show(true);
      take(e);
      if (touches.size === 1) {
        const t = e.changedTouches[0];
        const calledUp = onPicture() && !page.cursor().shown;
        gesture = { x: t.clientX, y: t.clientY, time: performance.now(), moved: false, calledUp };
        // A touch on the picture without the cursor calls it up there.
        if (calledUp) placeCursor(t.clientX, t.clientY);
      } else if (touches.size === 2) {
        if (gesture) gesture.moved = true;
        spread = distance();
        placing.then(() => page.buttons(1));
      }
    }, { passive: false });
    page.canvas.addEventListener('touchmove', (e) => {
      e.preventDefault();
      if (touches.size === 1) {
        const t = e.changedTouches[0];
        const last = touches.get(t.identifier);
        if (!last) return;
        if (gesture && Math.hypot(t.clientX - gesture.x, t.clientY - gesture.y) > TAP_SLOP) gesture.moved = true;
        const dx = t.clientX - last.x, dy = t.clientY - last.y;
        placing.then(() => page.motion(dx, dy));
        take(e);
      } else if (touches.size === 2) {
        take(e);
        // Wider is larger: the half-height grows by half the change of the
        // fingers' distance, as a drag with the button held to the right.
        const now = distance();
        const change = (now - spread) / 2;
        placing.then(() => page.motion(change, 0));
        spread = now;
      }
    }, { passive: false });
    const end = (e) => {
      e.preventDefault();
      const before = touches.size;
      for (const t of e.changedTouches) touches.delete(t.identifier);
      if (before >= 2 && touches.size < 2) placing.then(() => page.buttons(0));
      if (before !== 1 || touches.size !== 0 || !gesture || e.type === 'touchcancel') return;
      const tap = gesture;
      gesture = null;
      const now = performance.now();
      if (tap.moved || now - tap.time > TAP_MS) { lastTap = null; return; }
      const second = lastTap && now - lastTap.time < DOUBLE_TAP_MS &&
        Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) < DOUBLE_TAP_SLOP;
      if (second) {
        lastTap = null;
        const m = viewKey('M');
        if (m) placing.then(() => { if (onPicture()) page.pressKey(m); });
        return;
      }
      lastTap = { x: tap.x, y: tap.y, time: now };
      if (!tap.calledUp && onPicture()) placeCursor(tap.x, tap.y);
    };
    page.canvas.addEventListener('touchend', end, { passive: false });
    page.canvas.addEventListener('touchcancel', end, { passive: false });

    return Object.freeze({
      // The program's screen changed: its keys on the strip.
      update(view) { build(view); },
      openKeyboard,
      get touchDevice() { return touchDevice(); },
    });
  }
  return Object.freeze({ attach, touchDevice });
})();
