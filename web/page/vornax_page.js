// The page around the web edition of VORNAX: it loads the program, keeps the
// data directory in the browser's storage (IndexedDB), draws the display into
// the first canvas, hands keys and pointer motion to the program, plays the
// speaker and offers the files, the last print (on paper through the
// browser's print dialog, and as a download) and screenshots. Its hint and
// on-screen keys follow the screens the program tells it of, from the key
// tables the program hands over; a program that has ended can start again.
'use strict';
(() => {
  // The program's facts (web/src/page_facts.cpp): its data directory, its
  // screens' numbers, the largest data file. Read once the program is loaded.
  let facts = null;

  // A name as text the page can show: characters that would hide or reorder
  // it (controls, direction marks and overrides, invisible ones) as U+XXXX.
  function shownName(name) {
    // eslint-disable-next-line no-control-regex -- control characters are what it looks for
    return String(name).replace(/[\u0000-\u001f\u007f-\u009f\u061c\u200b-\u200f\u202a-\u202e\u2060-\u2069\ufeff]/g,
      (c) => 'U+' + c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0'));
  }

  // ---- the query: ?program=vorn16|vorn32 (any case), ?threads=1..16, ?simd=scalar ----
  const params = new URLSearchParams(location.search);
  const queryNotes = [];  // what the page did not take from the query, said at the start
  const PROGRAMS = ['vorn32', 'vorn16'];
  const program = (() => {
    if (!params.has('program')) return 'vorn32';
    const asked = params.get('program').toLowerCase();
    if (PROGRAMS.includes(asked)) return asked;
    queryNotes.push('?program=' + shownName(params.get('program')) + ' is not a program of this page (vorn16, vorn32): VORN32 runs');
    return 'vorn32';
  })();

  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('display');
  const context = canvas.getContext('2d', { alpha: false });
  let frame = context.createImageData(canvas.width, canvas.height);

  let module = null;
  const state = {
    ready: false, ended: false, exitCode: null, error: null,
    frames: 0, prints: 0, printError: null, saves: 0, kept: 0, screenChanges: 0, paperPrints: 0, starts: 0,
  };
  let wake = null;            // ends the program's current wait early
  let captured = false;       // the pointer belongs to the display
  let audio = null;
  let lastPrint = null;       // { stream: Uint8Array, pages, error }
  let closed = false;         // the program was ended because the page goes away
  let keyTables = null;       // every screen's keys, from the program's tables
  // What the program shows, as it last told the page.
  let view = { screen: 'loading', textMode: true, cursorShown: false, lineEntry: false, pictureValid: false };
  let touch = null;           // the on-screen keys and touch (vornax_touch.js)

  // ---- messages ----
  let messageTimer = 0;
  function say(text, keepMs) {
    const message = $('message');
    message.textContent = text;
    clearTimeout(messageTimer);
    if (keepMs) messageTimer = setTimeout(() => { message.textContent = defaultMessage(); }, keepMs);
  }
  function defaultMessage() {
    if (state.error) return state.error;
    if (state.ended) return 'The program has ended. "Start again" starts it anew, with every file kept.';
    if (state.storageProblem && !captured) return state.storageProblem;
    if (captured) {
      return document.pointerLockElement === canvas || lockAsked ? 'The mouse is captured: Esc releases it'
        : 'The mouse is captured: moving it off the display releases it';
    }
    if (window.VornaxTouch.touchDevice()) return 'Tap the keys on the screen, or the picture for the zoom frame';
    return 'Click the display to use the mouse';
  }

  // ---- layout: 4:3, letterboxed, sharp ----
  function layout() {
    const width = stage.clientWidth, height = stage.clientHeight;
    let shownWidth = width, shownHeight = Math.floor(width * 3 / 4);
    if (shownHeight > height) { shownHeight = height; shownWidth = Math.floor(height * 4 / 3); }
    canvas.style.width = shownWidth + 'px';
    canvas.style.height = shownHeight + 'px';
    canvas.style.left = Math.floor((width - shownWidth) / 2) + 'px';
    canvas.style.top = Math.floor((height - shownHeight) / 2) + 'px';
    // Text is read as the page's own text where its cells would be narrower than 8 px.
    showTextView(view.textMode && shownWidth / TEXT_COLUMNS < MIN_CELL_PX);
  }
  // ---- text screens as the page's text, where the display is too small to read ----
  const TEXT_COLUMNS = 80, TEXT_ROWS = 25, MIN_CELL_PX = 8;
  // The 16 text colours as the BIOS loads them.
  const TEXT_COLOURS = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  const textView = $('text-view');
  let textShown = false, textSerial = -1;
  function showTextView(on) {
    if (on === textShown) return;
    textShown = on;
    textView.hidden = !on;
    document.body.classList.toggle('text-view', on);
    textSerial = -1;
    if (on) drawTextView();
  }
  function textRun(text, attribute, cursor) {
    const span = document.createElement('span');
    span.textContent = text;
    span.style.color = TEXT_COLOURS[attribute & 15];
    span.style.backgroundColor = TEXT_COLOURS[(attribute >> 4) & 7];
    if (attribute & 128) span.className = 'blink';
    if (cursor) span.classList.add('text-cursor');
    return span;
  }
  function drawTextView() {
    if (!textShown || !module || !state.ready || state.ended) return;
    const serial = module._vornax_frame_serial() + ':' + module._vornax_text_cursor();
    if (serial === textSerial) return;
    textSerial = serial;
    const lines = module.UTF8ToString(module._vornax_text_rows()).split('\n');
    const address = module._vornax_text_attributes();
    const attributes = module.HEAPU8.slice(address, address + TEXT_COLUMNS * TEXT_ROWS);
    const cursor = module._vornax_text_cursor();
    const cursorColumn = cursor < 0 ? -1 : cursor & 255, cursorRow = cursor < 0 ? -1 : cursor >> 8;
    const pre = document.createElement('pre');
    for (let r = 0; r < TEXT_ROWS; r++) {
      const cells = Array.from(lines[r] || '');
      let start = 0;
      for (let c = 1; c <= TEXT_COLUMNS; c++) {
        const cut = c === TEXT_COLUMNS || attributes[r * TEXT_COLUMNS + c] !== attributes[r * TEXT_COLUMNS + start] ||
          (r === cursorRow && (c === cursorColumn || c === cursorColumn + 1));
        if (!cut) continue;
        pre.append(textRun(cells.slice(start, c).join(''), attributes[r * TEXT_COLUMNS + start],
          r === cursorRow && start === cursorColumn));
        start = c;
      }
      pre.append('\n');
    }
    textView.replaceChildren(pre);
    if (view.lineEntry && cursorColumn >= 0) keepInView(cursorColumn);
  }
  // The typing's place in sight: the text view panned to it, the page scrolled to it.
  function keepInView(column) {
    const cell = textView.querySelector('.text-cursor');
    const cellWidth = textView.scrollWidth / TEXT_COLUMNS;
    textView.scrollLeft = Math.max(0, (column + 1) * cellWidth - textView.clientWidth / 2);
    if (cell) cell.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  new ResizeObserver(layout).observe(stage);
  layout();

  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch((e) => say('Fullscreen is not available: ' + e.message, 4000));
    canvas.focus();
  });

  // ---- the program's side of the page (called from the program) ----
  const page = {
    closing: false,  // the page goes away: nothing may wait any more
    present(bytes, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        frame = context.createImageData(width, height);
      }
      frame.data.set(bytes);
      context.putImageData(frame, 0, 0);
      state.frames++;
      if (textShown) drawTextView();
    },
    tone(hertz, milliseconds) {
      if (!audio || milliseconds <= 0) return;
      const now = audio.currentTime;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = hertz;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(now);
      oscillator.stop(now + milliseconds / 1000);
    },
    // Once the program has been ended for a closing page, what it waited
    // for never comes: it must not run on.
    wait(milliseconds) {
      return new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          if (wake === done) wake = null;
          if (!closed) resolve();
        };
        const timer = setTimeout(done, milliseconds);
        wake = done;
      });
    },
    sleep(milliseconds) {
      return new Promise((resolve) => setTimeout(() => { if (!closed) resolve(); }, milliseconds));
    },
    // A message through a channel comes back as the next task, without the
    // timers' minimum delay (and without their throttling in hidden tabs).
    yieldTurn() {
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { if (!closed) resolve(); };
        channel.port2.postMessage(0);
      });
    },
    printed(stream, streamBytes, grey, width, height, pages, error) {
      lastPrint = { stream: stream.slice(0, streamBytes), pages, error };
      showPreview(grey, width, height, pages, error);
      state.prints++;
      state.printError = error || null;
      // The program frees its copy once this returns.
      printOnPaper(grey ? grey.slice() : null, width, pages, error);
    },
    // The program asks for input with another screen, cursor, line entry or picture.
    screenChanged(shown) {
      view = { ...shown, screen: facts.screens[shown.screen] || 'quit' };
      state.screenChanges++;
      layout();
      updateHint();
      if (touch) touch.update(status.view);
      // A line to type: the device's keyboard, with the prompt in sight.
      if (view.lineEntry && touch && touch.touchDevice) touch.openKeyboard();
      if (textShown) drawTextView();
    },
    screenshotTaken(bytes, width, height) {
      const shot = document.createElement('canvas');
      shot.width = width;
      shot.height = height;
      const shotContext = shot.getContext('2d');
      const image = shotContext.createImageData(width, height);
      image.data.set(bytes);
      shotContext.putImageData(image, 0, 0);
      shot.toBlob((blob) => {
        if (blob) download(blob, screenshotName());
        else say('The screenshot could not be made', 4000);
      }, 'image/png');
    },
    ended(exitCode) {
      state.ended = true;
      state.exitCode = exitCode;
      releasePointer();
      syncStorage();
      say(defaultMessage());
      offerStartAgain();
    },
    failed(message) {
      state.error = message;
      say(message);
      if (module) offerStartAgain();
    },
    // A data file was synced: it is stored once the program has renamed its
    // temporary, which it does before it next gives the browser its turn.
    fileSynced() {
      setTimeout(() => {
        if (!storage && module) refreshFileList();
        syncStorage();
      }, 0);
    },
    // Each complete picture is kept as temp.vrn as soon as its generation ends.
    pictureKept(kept) {
      if (kept) state.kept++;
      else say('The picture could not be kept in temp.vrn: the browser\'s storage may be full', 8000);
    },
  };

  // ---- the computation: which build, its pool, the progress of long pictures ----
  // The threaded build needs shared memory (a cross-origin isolated page) and
  // wasm SIMD128; without them, or with ?threads=1, the single-thread build
  // computes on the program's own thread. ?threads=N holds the pool to N;
  // ?simd=scalar holds the threaded build's fixed-point kernels to the scalar ones.
  const MAX_POOL = 8;
  const MAX_ASKED_POOL = 16;
  // A module of one function with SIMD128 instructions (i8x16.splat, i8x16.popcnt).
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
    0, 65, 0, 253, 15, 253, 98, 11]);
  // ?threads= as a whole number from 1 to MAX_ASKED_POOL, else null (and said).
  function askedPool() {
    if (!params.has('threads')) return null;
    const text = params.get('threads');
    if (/^[0-9]{1,3}$/.test(text) && Number(text) >= 1 && Number(text) <= MAX_ASKED_POOL) return Number(text);
    queryNotes.push('?threads=' + shownName(text) + ' is not a whole number from 1 to ' + MAX_ASKED_POOL +
      ': the page chooses the number of threads itself');
    return null;
  }
  function simdWanted() {
    if (!params.has('simd')) return true;
    if (params.get('simd').toLowerCase() === 'scalar') return false;
    queryNotes.push('?simd=' + shownName(params.get('simd')) + ' is not known (only ?simd=scalar is): the vector kernels run');
    return true;
  }
  function chooseBuild() {
    const cores = navigator.hardwareConcurrency || 1;
    const asked = askedPool();
    const pool = asked !== null ? asked : Math.min(cores, MAX_POOL);
    const single = { script: program + '.js', factory: program === 'vorn16' ? 'createVorn16' : 'createVorn32', pool: 1 };
    if (pool === 1) return { ...single, note: '' };
    if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
      return { ...single, note: 'Computing on one thread: this page is served without cross-origin isolation' };
    }
    let simd = false;
    try { simd = WebAssembly.validate(SIMD_PROBE); } catch (e) { simd = false; }
    if (!simd) return { ...single, note: 'Computing on one thread: this browser has no WebAssembly SIMD' };
    return { script: program + '-threads.js', factory: single.factory + 'Threads', pool, note: '', simd: simdWanted() };
  }
  let progressShown = false;
  // The rows done and an estimate of the time left, for a generation running
  // longer than 2 s (the program calls this at most twice a second).
  page.progress = (done, rows, elapsedMs) => {
    progressShown = true;
    let text = 'Computing: row ' + done + ' of ' + rows;
    if (done > 0) {
      const left = Math.max(0, Math.round(elapsedMs / done * (rows - done) / 1000));
      text += ', about ' + left + ' s left';
    }
    say(text);
  };
  page.progressEnd = () => {
    if (!progressShown) return;
    progressShown = false;
    say(defaultMessage());
  };

  // The program's exported functions are called directly: they never wait,
  // and they run while the program itself waits (ccall would take them for
  // asynchronous calls then).
  function cString(text) {
    const bytes = module.lengthBytesUTF8(text) + 1;
    const address = module._malloc(bytes);
    module.stringToUTF8(text, address, bytes);
    return address;
  }

  // ---- keyboard ----
  function modifierBits(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
  }
  // Keys reach the program unless a text field of the page has the focus
  // (the on-screen keys' field takes them itself, see vornax_touch.js).
  const NOT_TEXT = new Set(['button', 'checkbox', 'radio', 'file', 'submit', 'reset', 'range', 'color', 'image']);
  function inTextField(target) {
    if (!(target instanceof HTMLElement)) return false;
    if (target.isContentEditable || target instanceof HTMLTextAreaElement) return true;
    return target instanceof HTMLInputElement && !NOT_TEXT.has(target.type);
  }
  // A key that would end the program and drop the held picture (X on the
  // INFO screen) goes only once the user says so.
  function dropsPicture(character) {
    if (!module || !state.ready || state.ended || !module._vornax_key_drops_picture(character)) return false;
    const sure = window.confirm('X ends the program without keeping the picture (temp.vrn keeps the last one ' +
      'generated). End it? Q ends it keeping the picture.');
    focusDisplay();
    return !sure;
  }
  function takeKey(code, key, modifiers, repeat) {
    if (!module || !state.ready || state.ended) return false;
    if (key.length === 1 && !(modifiers & 6) && dropsPicture(key.charCodeAt(0))) return true;
    const codeText = cString(code), keyText = cString(key);
    const taken = module._vornax_key(codeText, keyText, modifiers, repeat ? 1 : 0);
    module._free(codeText);
    module._free(keyText);
    if (wake) wake();
    return taken !== 0;
  }
  // A key of the program's tables (the on-screen keys), as the keyboard BIOS gives it.
  function pressKey(key) {
    if (!module || !state.ready || state.ended) return;
    startAudio();
    if (key.character !== 0 && dropsPicture(key.character)) return;
    module._vornax_bios_key(key.character, key.scan);
    if (wake) wake();
  }
  window.addEventListener('keydown', (e) => {
    startAudio();
    if (inTextField(e.target)) return;
    if (takeKey(e.code, e.key, modifierBits(e), e.repeat)) e.preventDefault();
  });

  // After a button, an upload or a download the display has the focus again
  // (the on-screen keys never take it; the Program list starts the page anew).
  function focusDisplay() { canvas.focus({ preventScroll: true }); }
  document.addEventListener('click', (e) => {
    const control = e.target instanceof Element ? e.target.closest('button, a') : null;
    // (An on-screen key may be gone already: the screen it served has changed.)
    if (control && control.id !== 'open-keyboard' && !control.closest('#keys') && !control.classList.contains('key')) focusDisplay();
  });
  $('show-files').addEventListener('click', () => {
    $('files').scrollIntoView({ behavior: 'smooth', block: 'start' });
  });
  $('print').addEventListener('click', () => {
    const print = keyTables && keyTables.view.find((key) => key.name === 'Ctrl+PrtSc');
    if (print) pressKey(print);
    canvas.focus();
  });
  $('screenshot').addEventListener('click', () => {
    if (module) module._vornax_take_screenshot();
  });

  // ---- mouse: captured by a click, relative motion in mickeys ----
  let lockAsked = false;  // pointer lock asked for and neither granted nor refused yet
  function capturePointer() {
    if (captured || !state.ready || state.ended) return;
    captured = true;
    canvas.classList.add('captured');
    // Without pointer lock the motion over the display still counts. While
    // the lock is on its way the status line already says how it ends.
    const settled = () => {
      if (!lockAsked) return;
      lockAsked = false;
      if (captured) say(defaultMessage(), 0);
    };
    lockAsked = true;
    try {
      const request = canvas.requestPointerLock();
      if (request && request.then) request.then(settled, settled);
      else setTimeout(settled, 1000);
    } catch (e) {
      lockAsked = false;  // no pointer lock here
    }
    say(defaultMessage(), 0);
  }
  function releasePointer() {
    if (!captured) return;
    captured = false;
    canvas.classList.remove('captured');
    if (document.pointerLockElement === canvas) document.exitPointerLock();
    if (module && !state.ended) {
      module._vornax_buttons(0);
      if (wake) wake();
    }
    say(defaultMessage(), 0);
  }
  document.addEventListener('pointerlockerror', () => {
    lockAsked = false;
    if (captured) say(defaultMessage(), 0);
  });
  document.addEventListener('pointerlockchange', () => {
    lockAsked = false;
    // The lock ended (Esc, or a lock and its end seen in one event): so does the capture.
    if (document.pointerLockElement !== canvas) releasePointer();
    if (captured) say(defaultMessage(), 0);
  });
  // Without pointer lock the capture ends at the display's edge, so the
  // page's buttons can always be reached.
  canvas.addEventListener('mouseleave', () => {
    if (captured && document.pointerLockElement !== canvas) releasePointer();
  });
  canvas.addEventListener('mousedown', (e) => {
    startAudio();
    canvas.focus();
    e.preventDefault();
    // The click that captures the pointer is the page's, not the program's.
    if (!captured) { capturePointer(); return; }
    sendButtons(e.buttons);
  });
  window.addEventListener('mouseup', (e) => { if (captured) sendButtons(e.buttons); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('mousemove', (e) => {
    if (!captured || state.ended || !module) return;
    const shown = canvas.getBoundingClientRect();
    module._vornax_motion(e.movementX, e.movementY, shown.width, shown.height);
    if (wake) wake();
  });
  window.addEventListener('blur', releasePointer);
  function sendButtons(buttons) {
    if (!module || state.ended) return;
    module._vornax_buttons(buttons & 3);
    if (wake) wake();
  }

  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (AudioContext) audio = new AudioContext();
  }

  // ---- storage (web/page/vornax_storage.js keeps the directory file by file) ----
  function fs() { return module.FS; }
  let storage = null;         // null: the files are in memory only
  let unkeptFiles = [];       // the files the browser's storage does not hold
  function syncStorage() {
    return storage ? storage.sync().then(() => { state.saves = storage.stores; }) : Promise.resolve();
  }
  // The files a store could not keep are named on the status line until it keeps them.
  function showUnkept(names, reason, copied) {
    const had = unkeptFiles.length > 0;
    unkeptFiles = names.slice();
    if (names.length === 0) {
      state.storageProblem = null;
      if (had) say('The browser\'s storage keeps every file again', 8000);
      else say(defaultMessage());
      $('storage-note').hidden = true;
      return;
    }
    state.storageProblem = 'Not kept, ' + reason + ': ' + names.map(shownName).join(', ') + '. ' + (copied
      ? 'A copy of each waits in local storage and is stored when the browser takes it'
      : 'Download them from the Files panel before this tab closes');
    $('storage-note').textContent = state.storageProblem + '.';
    $('storage-note').hidden = false;
    say(state.storageProblem);
  }
  // The reader's checks, for the copies kept in local storage at a close.
  function dataFileFault(bytes) {
    const address = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, address);
    const fault = module.UTF8ToString(module._vornax_data_file_fault(address, bytes.length));
    module._free(address);
    return fault;
  }
  function closing() {
    if (!module || !state.ready) return;
    if (!state.ended) {
      state.ended = true;
      closed = true;
      page.closing = true;
      try {
        module._vornax_page_closing();
      } catch (e) {
        // The program ends the process there.
      }
    }
    try { if (storage) storage.storeNow(); } catch (e) { /* the storage is gone with the page */ }
  }
  window.addEventListener('pagehide', closing);
  // A hidden page may be discarded without a pagehide (phones do): what is
  // not stored yet waits in local storage too, and a pass begins.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden' || !storage || closed) return;
    try { storage.keepUnstored(); } catch (e) { /* kept at the next pass */ }
    syncStorage();
  });
  // A page that comes back from the back-forward cache starts again.
  window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });

  // ---- the file panel ----
  function listDataFiles() {
    if (!module) return [];
    const files = [];
    for (const name of fs().readdir(facts.dataDirectory)) {
      if (name === '.' || name === '..') continue;
      const stat = fs().stat(facts.dataDirectory + '/' + name);
      if (fs().isFile(stat.mode)) files.push({ name, size: stat.size });
    }
    return files.sort((a, b) => a.name.localeCompare(b.name));
  }
  let shownList = '';
  function refreshFileList() {
    const files = listDataFiles();
    const key = JSON.stringify(files);
    if (key === shownList) return;
    shownList = key;
    const body = $('file-list');
    body.replaceChildren();
    for (const file of files) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = shownName(file.name);
      const size = document.createElement('td');
      size.textContent = String(file.size);
      const action = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.addEventListener('click', () => downloadDataFile(file.name));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Delete';
      remove.setAttribute('aria-label', 'Delete ' + file.name);
      remove.addEventListener('click', () => deleteDataFile(file.name));
      action.append(button, ' ', remove);
      row.append(name, size, action);
      body.append(row);
    }
    if (files.length === 0) {
      const row = document.createElement('tr');
      const cell = document.createElement('td');
      cell.colSpan = 3;
      cell.textContent = 'No files yet.';
      row.append(cell);
      body.append(row);
    }
  }
  function downloadDataFile(name) {
    try {
      const bytes = fs().readFile(facts.dataDirectory + '/' + name);
      download(new Blob([bytes], { type: 'application/octet-stream' }), name);
    } catch (e) {
      say(name + ' cannot be read', 4000);
    }
  }
  function deleteDataFile(name) {
    const sure = window.confirm('Delete ' + name + ' from this browser\'s storage? It cannot be brought back.');
    focusDisplay();
    if (!sure) return;
    try {
      if (storage) storage.deleteFile(name).then(() => { state.saves = storage.stores; });
      else { fs().unlink(facts.dataDirectory + '/' + name); }
      say(name + ' deleted', 4000);
    } catch (e) {
      say(name + ' cannot be deleted', 4000);
    }
    refreshFileList();
  }
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // '' when an upload may take `name`, else why not: the program's rule
  // (ASCII DOS names NAME.VRN, the names the FILE screen can type).
  function uploadNameFault(name) {
    const text = cString(name);
    const fault = module.UTF8ToString(module._vornax_upload_name_fault(text));
    module._free(text);
    return fault;
  }
  async function uploadFiles(fileList) {
    const taken = [], refused = [];
    for (const file of fileList) {
      const fault = uploadNameFault(file.name);
      if (fault) { refused.push(shownName(file.name) + ' (' + fault + ')'); continue; }
      if (file.size > facts.largestDataFileBytes) {
        refused.push(file.name + ' (larger than any data file, ' + facts.largestDataFileBytes + ' bytes)');
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        refused.push(file.name + ' (cannot be read)');
        continue;
      }
      // One file per name without regard to case, as the program sees them.
      const lower = file.name.toLowerCase();
      const temporary = facts.dataDirectory + '/.upload.tmp';
      try {
        fs().writeFile(temporary, bytes);
        for (const existing of listDataFiles()) {
          if (existing.name.toLowerCase() === lower && existing.name !== file.name) {
            fs().unlink(facts.dataDirectory + '/' + existing.name);
          }
        }
        fs().rename(temporary, facts.dataDirectory + '/' + file.name);
        taken.push(file.name);
      } catch (e) {
        try { fs().unlink(temporary); } catch (ignored) { /* not made */ }
        refused.push(file.name + ' (cannot be written)');
      }
    }
    refreshFileList();
    await syncStorage();
    const parts = [];
    if (taken.length) parts.push('Uploaded ' + taken.join(', '));
    if (refused.length) parts.push('Not uploaded: ' + refused.join(', '));
    if (parts.length) say(parts.join('. '), 8000);
    state.uploads = (state.uploads || 0) + taken.length;
  }
  $('upload').addEventListener('change', (e) => {
    const files = Array.from(e.target.files || []);
    e.target.value = '';
    focusDisplay();
    if (module) uploadFiles(files);
  });

  // ---- the last print ----
  function showPreview(grey, width, height, pages, error) {
    const info = $('print-info');
    const preview = $('preview');
    $('download-print').disabled = false;
    if (error || !grey || pages === 0) {
      info.textContent = 'The last print (' + lastPrint.stream.length + ' bytes) has no preview: ' + error;
      preview.hidden = true;
      $('download-preview').disabled = true;
      return;
    }
    preview.width = width;
    preview.height = height;
    const previewContext = preview.getContext('2d', { alpha: false });
    const image = previewContext.createImageData(width, height);
    const rgba = image.data;
    for (let i = 0, j = 0; i < grey.length && j < rgba.length; i++, j += 4) {
      const v = grey[i];
      rgba[j] = v; rgba[j + 1] = v; rgba[j + 2] = v; rgba[j + 3] = 255;
    }
    previewContext.putImageData(image, 0, 0);
    preview.hidden = false;
    $('download-preview').disabled = false;
    info.textContent = 'The last print: ' + pages + (pages === 1 ? ' page, ' : ' pages, ') +
      lastPrint.stream.length + ' bytes of PCL for an HP LaserJet II.';
  }
  // ---- the print on paper: the browser's print dialog ----
  // Each page's printable area (8 x 10.5 inches at 300 dpi, from the
  // printer's origin on the sheet) printed at its true size, one per sheet.
  const DOTS_PER_INCH = 300, SHEET_DOTS = [2550, 3300], PAGE_GAP = 40, ORIGIN = [75, 150];
  const AREA_DOTS = [8 * DOTS_PER_INCH, 10.5 * DOTS_PER_INCH];
  let paperSerial = 0;
  async function printOnPaper(grey, width, pages, error) {
    const serial = ++paperSerial;
    const paper = $('print-pages');
    paper.replaceChildren();
    if (error || !grey || pages === 0 || width !== SHEET_DOTS[0]) {
      say('Printed ' + lastPrint.stream.length + ' bytes for the LaserJet (Files: Download the print stream); ' +
        'nothing for the print dialog: ' + (error || 'no page'), 10000);
      return;
    }
    const [areaWidth, areaHeight] = AREA_DOTS;
    const urls = [];
    for (let p = 0; p < pages; p++) {
      const sheet = document.createElement('canvas');
      sheet.width = areaWidth;
      sheet.height = areaHeight;
      const sheetContext = sheet.getContext('2d', { alpha: false });
      const image = sheetContext.createImageData(areaWidth, areaHeight);
      const rgba = image.data;
      const top = p * (SHEET_DOTS[1] + PAGE_GAP) + ORIGIN[1];
      for (let y = 0; y < areaHeight; y++) {
        const from = (top + y) * width + ORIGIN[0];
        for (let x = 0, j = y * areaWidth * 4; x < areaWidth; x++, j += 4) {
          const v = grey[from + x];
          rgba[j] = v; rgba[j + 1] = v; rgba[j + 2] = v; rgba[j + 3] = 255;
        }
      }
      sheetContext.putImageData(image, 0, 0);
      const blob = await new Promise((resolve) => sheet.toBlob(resolve, 'image/png'));
      if (!blob) { say('The print cannot be shown for the print dialog', 8000); return; }
      urls.push(URL.createObjectURL(blob));
    }
    if (serial !== paperSerial) return;  // a newer print came meanwhile
    const images = urls.map((url, p) => {
      const img = document.createElement('img');
      img.src = url;
      img.alt = 'Page ' + (p + 1) + ' of the print';
      img.className = 'print-page';
      return img;
    });
    paper.append(...images);
    await Promise.all(images.map((img) => img.decode().catch(() => {})));
    if (serial !== paperSerial) return;
    const what = pages + (pages === 1 ? ' page' : ' pages');
    say('Printing ' + what + ': the browser\'s print dialog is open (8 x 10.5 in at 300 dpi per sheet)', 0);
    state.paperPrints++;
    window.print();
    say('Printed ' + what + ' through the browser\'s print dialog; the LaserJet stream (.prn) is under Files', 10000);
    setTimeout(() => urls.forEach((url) => URL.revokeObjectURL(url)), 60000);
  }

  $('download-print').addEventListener('click', () => {
    if (lastPrint) download(new Blob([lastPrint.stream], { type: 'application/vnd.hp-pcl' }), program + '.prn');
  });
  $('download-preview').addEventListener('click', () => {
    $('preview').toBlob((blob) => { if (blob) download(blob, program + '-print.png'); }, 'image/png');
  });

  function stamp() {
    const t = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
      two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds());
  }
  function screenshotName() { return program + '-' + stamp() + '.png'; }

  // ---- the line under the display: what the keys of this screen do ----
  // Made from the screen's key table: its keys with a label, in the table's
  // order, a run of keys with one label (the arrows) named together.
  const SCREEN_NAMES = { info: 'INFO screen', view: 'VIEW screen', file: 'FILE screen' };
  const ARROWS = new Set(['Left', 'Right', 'Up', 'Down']);
  const TOUCH_VIEW = 'tap the picture for the zoom frame, drag it with a finger, pinch it with two to size it, ' +
    'double-tap it (or M) to zoom in';
  function hintText() {
    if (!keyTables || state.ended) return '';
    if (view.lineEntry) {
      return 'Typing: type on the keyboard; Enter ends the line, Backspace takes back a character, Esc the whole line';
    }
    if (view.screen === 'view' && view.textMode) return 'Help: any key returns to the picture';
    const keys = (keyTables[view.screen] || []).filter((key) => key.label !== null);
    if (keys.length === 0) return '';
    const parts = [];
    for (let i = 0; i < keys.length;) {
      let j = i + 1;
      while (j < keys.length && keys[j].label === keys[i].label) j++;
      const names = keys.slice(i, j).map((key) => key.name);
      const named = names.every((name) => ARROWS.has(name)) && names.length > 1 ? 'the arrow keys' : names.join('/');
      parts.push(named + ' ' + keys[i].label);
      i = j;
    }
    // By touch the strip shows the keys with their words: the hint names the fingers.
    if (view.screen === 'view' && touch && touch.touchDevice) return SCREEN_NAMES.view + ': ' + TOUCH_VIEW;
    const mouse = view.screen === 'view' ? ' (the mouse moves the frame, with a button held it sizes it)' : '';
    return SCREEN_NAMES[view.screen] + mouse + ': ' + parts.join(' \u00b7 ');
  }
  let shownHint = null;
  function updateHint() {
    const text = hintText();
    if (text === shownHint) return;
    const hint = $('hint');
    hint.textContent = shownHint = text;
    hint.title = text;
  }

  // ---- the status the tests (and anyone curious) can read ----
  function call(name) { return module && state.ready ? module['_' + name]() : 0; }
  const status = Object.freeze({
    get program() { return program; },
    get ready() { return state.ready; },
    get ended() { return state.ended; },
    get exitCode() { return state.exitCode; },
    get error() { return state.error; },
    get screen() { return state.ready ? facts.screens[call('vornax_status_screen')] || 'quit' : 'loading'; },
    // What the program last told the page it shows, with the generation now.
    get view() { return Object.freeze({ ...view, generating: this.generating }); },
    // The frame cursor: shown, and its centre and half-height in the picture's pixels.
    get cursor() {
      if (!module || !state.ready) return Object.freeze({ shown: false, x: 0, y: 0, halfHeight: 0 });
      const at = module._vornax_status_cursor() >> 2;
      const c = module.HEAP32.subarray(at, at + 4);
      return Object.freeze({ shown: c[0] !== 0, x: c[1], y: c[2], halfHeight: c[3] });
    },
    get screenChanges() { return state.screenChanges; },
    get paperPrints() { return state.paperPrints; },
    get starts() { return state.starts; },
    get pictureValid() { return call('vornax_status_picture_valid') !== 0; },
    get generating() { return call('vornax_status_generating') !== 0; },
    get mode() { return call('vornax_status_mode'); },
    // The program waits for input with nothing else to do (what it drew is shown).
    get idle() { return call('vornax_status_idle') !== 0; },
    get frames() { return state.frames; },
    get prints() { return state.prints; },
    get printError() { return state.printError; },
    get saves() { return state.saves; },
    // Complete pictures kept as temp.vrn since the start.
    get kept() { return state.kept; },
    get uploads() { return state.uploads || 0; },
    // Whether the files are kept in the browser's storage, and those it does not hold now.
    get storage() { return storage ? 'kept' : 'memory'; },
    get unkept() { return unkeptFiles.slice(); },
    // The workers computing rows (1: the single-thread build).
    get pool() { return state.pool || 1; },
  });
  // A copy of the last print: its stream, its pages, and why it has no preview.
  function lastPrintCopy() {
    if (!lastPrint) return null;
    return Object.freeze({ stream: lastPrint.stream.slice(), pages: lastPrint.pages, error: lastPrint.error || null });
  }
  window.vornax = Object.freeze({ status, lastPrint: lastPrintCopy });

  // ---- start ----
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src + ' cannot be loaded'));
      document.head.append(script);
    });
  }
  const notes = [];  // what the storage said before the program started
  // The data directory from the browser's storage; where the browser gives
  // the page none (site data blocked, some private windows), in memory.
  let memoryFiles = [];  // { name, bytes }: what a program in memory leaves to the next
  async function openStorage(FS) {
    const root = facts.dataDirectory;
    FS.mkdir(root);
    let mounted = false;
    state.storageProblem = null;
    unkeptFiles = [];
    $('storage-note').hidden = true;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(FS.filesystems.IDBFS, {}, root);
      mounted = true;
      storage = await window.VornaxStorage.open({
        FS, IDBFS: FS.filesystems.IDBFS, root, checkFile: dataFileFault, largestFileBytes: facts.largestDataFileBytes,
        note: (text) => { if (state.ready) say(text, 10000); else notes.push(text); },
        changed: refreshFileList, unkept: showUnkept,
      });
    } catch (e) {
      storage = null;
      if (mounted) FS.unmount(root);
      // The files of the program before "Start again", when they were in memory.
      for (const file of memoryFiles.splice(0)) FS.writeFile(root + '/' + file.name, file.bytes);
      state.storageProblem = 'Files are not kept: this browser gives the page no storage';
      console.log(state.storageProblem + ' (' + (e && e.message ? e.message : e) + ')');
      $('storage-note').textContent = state.storageProblem +
        '. They last as long as this tab: download the ones to keep.';
      $('storage-note').hidden = false;
    }
  }
  let build = null;
  // The program: a new instance of the module over the stored directory.
  async function startProgram() {
    try {
      module = await window[build.factory]({
        vornaxPage: page,
        vornaxPoolSize: build.pool,
        vornaxSimd: build.simd === true,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => page.failed('The program stopped: ' + what),
      });
      facts = JSON.parse(module.UTF8ToString(module._vornax_page_facts()));
      await openStorage(module.FS);
      await syncStorage();
      keyTables = JSON.parse(module.UTF8ToString(module._vornax_key_tables()));
    } catch (e) {
      page.failed('VORNAX cannot start: ' + (e && e.message ? e.message : e));
      return;
    }
    shownList = '';
    refreshFileList();
    state.ready = true;
    state.starts++;
    say(defaultMessage());
    if (!storage) notes.unshift(state.storageProblem);
    if (notes.length) say(notes.splice(0).join('. '), 15000);
    canvas.focus();
    try {
      module.callMain([]);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) page.failed('The program stopped: ' + e);
    }
  }

  // ---- no dead end: a program that has ended starts again in place ----
  function offerStartAgain() {
    $('ended').hidden = false;
    updateHint();
  }
  async function startAgain() {
    const button = $('start-again');
    if (button.disabled) return;
    button.disabled = true;
    await syncStorage();
    const old = module;
    if (storage) storage.close();
    else if (old) memoryFiles = listDataFiles().map((file) => ({ name: file.name, bytes: fs().readFile(facts.dataDirectory + '/' + file.name) }));
    // The workers of the threaded build end with their program.
    try { if (old && old.PThread) old.PThread.terminateAllThreads(); } catch (e) { /* gone already */ }
    module = null;
    storage = null;
    wake = null;
    Object.assign(state, { ready: false, ended: false, exitCode: null, error: null });
    view = { screen: 'loading', textMode: true, cursorShown: false, lineEntry: false, pictureValid: false };
    $('ended').hidden = true;
    button.disabled = false;
    say('Starting again...');
    await startProgram();
  }
  $('start-again').addEventListener('click', startAgain);

  async function start() {
    const select = $('program');
    select.value = program;
    select.addEventListener('change', () => {
      const next = new URL(location.href);
      next.searchParams.set('program', select.value);
      location.href = next.href;
    });
    document.title = program.toUpperCase() + ' - VORNAX';
    document.body.classList.toggle('touch', window.VornaxTouch.touchDevice());
    build = chooseBuild();
    state.pool = build.pool;
    notes.push(...queryNotes);
    if (build.note) notes.push(build.note);
    try {
      await loadScript(build.script);
    } catch (e) {
      page.failed('VORNAX cannot start: ' + (e && e.message ? e.message : e));
      return;
    }
    setInterval(() => {
      if (!module) return;
      refreshFileList();
      if (!state.ended) syncStorage();
    }, 1500);
    touch = window.VornaxTouch.attach({
      canvas, focusDisplay, pressKey,
      keyTables: () => keyTables,
      takeKey: (code, key, modifiers) => { startAudio(); return takeKey(code, key, modifiers, false); },
      motion: (dx, dy) => {
        if (!module || state.ended) return;
        const shown = canvas.getBoundingClientRect();
        module._vornax_motion(dx, dy, shown.width, shown.height);
        if (wake) wake();
      },
      mickeys: (dx, dy) => {
        if (!module || state.ended) return;
        module._vornax_mickeys(dx, dy);
        if (wake) wake();
      },
      buttons: sendButtons,
      view: () => status.view,
      cursor: () => status.cursor,
    });
    await startProgram();
  }
  start();
})();
