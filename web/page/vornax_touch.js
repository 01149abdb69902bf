// The page without a hardware keyboard: a strip of on-screen keys with the
// keys the screen shown takes, a Keyboard button that opens the device's own
// keyboard (its characters reach the program as keys, also when it sends only
// input events, as phone keyboards do), and touch on the VIEW screen: one
// finger moves the frame cursor as the mouse does, two fingers pinch its size
// as dragging with a mouse button held does.
'use strict';
window.VornaxTouch = (() => {
  // Each key as the README writes it: [name, shown, code, key, modifiers].
  const K = (name, code, key, shown, modifiers) => ({ name, code, key, shown: shown || name, modifiers: modifiers || 0 });
  const letter = (c) => K(c, 'Key' + c, c.toLowerCase());
  const ARROWS = [K('Left', 'ArrowLeft', 'ArrowLeft', '\u2190'), K('Up', 'ArrowUp', 'ArrowUp', '\u2191'),
    K('Down', 'ArrowDown', 'ArrowDown', '\u2193'), K('Right', 'ArrowRight', 'ArrowRight', '\u2192')];
  const ENTER = K('Enter', 'Enter', 'Enter', 'Enter \u21b5');
  const ESC = K('Esc', 'Escape', 'Escape');
  const STRIPS = {
    info: [[...ARROWS, ENTER], ['G', 'M', 'V', 'F', 'Q', 'X'].map(letter)],
    view: [[...ARROWS, K('PgUp', 'PageUp', 'PageUp'), K('PgDn', 'PageDown', 'PageDown'), K('5', 'Digit5', '5')],
      [...['C', 'M', 'G', 'I', 'F', 'H', 'Q'].map(letter), ESC],
      [...['R', 'S', 'O', 'A', 'B', 'D', 'X', 'E'].map(letter), K('Ctrl+PrtSc', 'PrintScreen', 'PrintScreen', 'Print', 2)]],
    file: [[...['R', 'P', 'W', 'V', 'I', 'Q'].map(letter), ENTER, ESC]],
  };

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

  function attach(page) {
    // page: { canvas, takeKey(code, key, modifiers), motion(dx, dy), buttons(b), screen(), focusDisplay() }
    const strip = document.getElementById('keys');
    const typing = document.getElementById('typing');
    const toggle = document.getElementById('show-keys');
    const rows = document.getElementById('key-rows');

    // ---- the strip ----
    let shownScreen = null;
    function press(key) {
      page.takeKey(key.code, key.key, key.modifiers);
    }
    function build(screen) {
      if (screen === shownScreen) return;
      shownScreen = screen;
      rows.replaceChildren();
      for (const row of STRIPS[screen] || []) {
        const line = document.createElement('div');
        line.className = 'key-row';
        for (const key of row) {
          const button = document.createElement('button');
          button.type = 'button';
          button.className = 'key';
          button.textContent = key.shown;
          if (key.shown !== key.name) button.setAttribute('aria-label', key.name);
          // The key goes at the touch, and the focus stays where it was
          // (the display, or the text field with the device's keyboard open).
          button.addEventListener('pointerdown', (e) => e.preventDefault());
          button.addEventListener('mousedown', (e) => e.preventDefault());
          button.addEventListener('click', () => press(key));
          line.append(button);
        }
        rows.append(line);
      }
    }
    const touchDevice = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
    let wanted = null;
    try { wanted = localStorage.getItem('vornax-keys'); } catch (e) { /* none kept */ }
    function show(on) {
      document.body.classList.toggle('with-keys', on);
      strip.hidden = !on;
      toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
      window.dispatchEvent(new Event('resize'));
    }
    show(wanted === null ? touchDevice : wanted === 'shown');
    toggle.addEventListener('click', () => {
      const on = strip.hidden;
      show(on);
      try { localStorage.setItem('vornax-keys', on ? 'shown' : 'hidden'); } catch (e) { /* not kept */ }
      page.focusDisplay();
    });
    setInterval(() => { if (!strip.hidden) build(page.screen()); }, 200);
    build(page.screen());

    // ---- the device's keyboard ----
    document.getElementById('open-keyboard').addEventListener('click', () => {
      typing.value = '';
      typing.focus();
    });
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

    // ---- touch on the display ----
    const touches = new Map();  // identifier -> { x, y }
    let spread = 0;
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
      if (touches.size === 2) {
        spread = distance();
        page.buttons(1);
      }
    }, { passive: false });
    page.canvas.addEventListener('touchmove', (e) => {
      e.preventDefault();
      if (touches.size === 1) {
        const t = e.changedTouches[0];
        const last = touches.get(t.identifier);
        if (!last) return;
        page.motion(t.clientX - last.x, t.clientY - last.y);
        take(e);
      } else if (touches.size === 2) {
        take(e);
        // Wider is larger: the half-height grows by half the change of the
        // fingers' distance, as a drag with the button held to the right.
        const now = distance();
        page.motion((now - spread) / 2, 0);
        spread = now;
      }
    }, { passive: false });
    const end = (e) => {
      e.preventDefault();
      const before = touches.size;
      for (const t of e.changedTouches) touches.delete(t.identifier);
      if (before >= 2 && touches.size < 2) page.buttons(0);
    };
    page.canvas.addEventListener('touchend', end, { passive: false });
    page.canvas.addEventListener('touchcancel', end, { passive: false });
  }
  return Object.freeze({ attach });
})();
