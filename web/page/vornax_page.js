// The page around the web edition of VORNAX: it loads the program, keeps the
// data directory in the browser's storage (IndexedDB), draws the display into
// the first canvas, hands keys and pointer motion to the program, plays the
// speaker and offers the files, the last print and screenshots for download.
'use strict';
(() => {
  const DATA_DIRECTORY = '/vornax';
  const SCREENS = { 0: 'quit', 1: 'view', 2: 'info', 3: 'file' };
  const MAX_UPLOAD_BYTES = 16 * 1024 * 1024;
  // A name DOS can hold: 1 to 8 characters without a dot, then .vrn in any case.
  const DATA_FILE_NAME = /^[A-Za-z0-9_$~!#%&'(){}@^`-]{1,8}\.[vV][rR][nN]$/;

  const params = new URLSearchParams(location.search);
  const program = params.get('program') === 'vorn16' ? 'vorn16' : 'vorn32';

  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('display');
  const context = canvas.getContext('2d', { alpha: false });
  let frame = context.createImageData(canvas.width, canvas.height);

  let module = null;
  const state = {
    ready: false, ended: false, exitCode: null, error: null,
    frames: 0, prints: 0, printError: null, saves: 0,
  };
  let wake = null;            // ends the program's current wait early
  let captured = false;       // the pointer belongs to the display
  let audio = null;
  let lastPrint = null;       // { stream: Uint8Array, pages, error }
  let syncing = false, syncAgain = false;
  let closed = false;         // the program was ended because the page goes away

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
    if (state.ended) return 'The program has ended. Reload the page to start it again.';
    if (captured) return 'Esc (or leaving the page) releases the pointer';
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
    },
    failed(message) {
      state.error = message;
      say(message);
    },
  };

  // ---- the computation: which build, its pool, the progress of long pictures ----
  // The threaded build needs shared memory (a cross-origin isolated page) and
  // wasm SIMD128; without them, or with ?threads=1, the single-thread build
  // computes on the program's own thread. ?threads=N holds the pool to N;
  // ?simd=scalar holds the threaded build's fixed-point kernels to the scalar ones.
  const MAX_POOL = 8;
  // A module of one function with SIMD128 instructions (i8x16.splat, i8x16.popcnt).
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
    0, 65, 0, 253, 15, 253, 98, 11]);
  function chooseBuild() {
    const asked = params.has('threads') ? Number.parseInt(params.get('threads'), 10) : NaN;
    const cores = navigator.hardwareConcurrency || 1;
    const pool = Number.isInteger(asked) && asked >= 1 ? Math.min(asked, 16) : Math.min(cores, MAX_POOL);
    const single = { script: program + '.js', factory: program === 'vorn16' ? 'createVorn16' : 'createVorn32', pool: 1 };
    if (pool === 1) return { ...single, note: '' };
    if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
      return { ...single, note: 'Computing on one thread: this page is served without cross-origin isolation' };
    }
    let simd = false;
    try { simd = WebAssembly.validate(SIMD_PROBE); } catch (e) { simd = false; }
    if (!simd) return { ...single, note: 'Computing on one thread: this browser has no WebAssembly SIMD' };
    return { script: program + '-threads.js', factory: single.factory + 'Threads', pool, note: '',
      simd: params.get('simd') !== 'scalar' };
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
  function inForm(target) {
    return target instanceof HTMLElement && target.closest('input, select, textarea, button, a') !== null;
  }
  function takeKey(code, key, modifiers, repeat) {
    if (!module || !state.ready || state.ended) return false;
    const codeText = cString(code), keyText = cString(key);
    const taken = module._vornax_key(codeText, keyText, modifiers, repeat ? 1 : 0);
    module._free(codeText);
    module._free(keyText);
    if (wake) wake();
    return taken !== 0;
  }
  window.addEventListener('keydown', (e) => {
    startAudio();
    if (inForm(e.target) && e.target !== canvas) return;
    if (takeKey(e.code, e.key, modifierBits(e), e.repeat)) e.preventDefault();
  });

  $('print').addEventListener('click', () => {
    startAudio();
    takeKey('PrintScreen', 'PrintScreen', 2, false);
    canvas.focus();
  });
  $('screenshot').addEventListener('click', () => {
    if (module) module._vornax_take_screenshot();
  });

  // ---- mouse: captured by a click, relative motion in mickeys ----
  function capturePointer() {
    if (captured || !state.ready || state.ended) return;
    captured = true;
    canvas.classList.add('captured');
    // Without pointer lock the motion over the display still counts.
    try {
      const request = canvas.requestPointerLock();
      if (request && request.catch) request.catch(() => {});
    } catch (e) { /* no pointer lock here */ }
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
  let wasLocked = false;
  document.addEventListener('pointerlockchange', () => {
    const locked = document.pointerLockElement === canvas;
    if (wasLocked && !locked) releasePointer();
    wasLocked = locked;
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

  // ---- storage ----
  function fs() { return module.FS; }
  let lastSyncStart = 0;  // when the last complete store of the directory began
  function syncStorage() {
    if (!module) return Promise.resolve();
    if (syncing) { syncAgain = true; return Promise.resolve(); }
    syncing = true;
    const started = Date.now();
    return new Promise((resolve) => {
      fs().syncfs(false, (error) => {
        syncing = false;
        if (error) {
          say('The browser\'s storage did not take the data directory: ' + error, 6000);
        } else {
          state.saves++;
          lastSyncStart = started;
          forgetClosingCopies();
        }
        if (syncAgain) { syncAgain = false; syncStorage(); }
        resolve();
      });
    });
  }
  // The tab is closing: the files go into the database in one transaction
  // begun right now, since nothing asynchronous finishes after the page.
  function storeNow() {
    const IDBFS = fs().filesystems.IDBFS;
    const db = IDBFS.dbs[DATA_DIRECTORY];
    if (!db) return;
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    for (const name of fs().readdir(DATA_DIRECTORY)) {
      if (name === '.' || name === '..') continue;
      const path = DATA_DIRECTORY + '/' + name;
      IDBFS.loadLocalEntry(path, (error, entry) => { if (!error) store.put(entry, path); });
    }
    if (transaction.commit) transaction.commit();
  }
  // IndexedDB may drop what a closing page gives it; localStorage keeps it.
  // The files written since the last complete store are kept there too (a
  // picture fits: the program holds at most 16 blocks of 44 KB) and go into
  // the data directory at the next start.
  const CLOSING_PREFIX = 'vornax-closing:';
  function keepClosingCopies() {
    for (const file of listDataFiles()) {
      const path = DATA_DIRECTORY + '/' + file.name;
      const mtime = fs().stat(path).mtime.getTime();
      if (mtime < lastSyncStart) continue;
      const bytes = fs().readFile(path);  // (the page closes: everything here is synchronous)
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      try {
        localStorage.setItem(CLOSING_PREFIX + file.name, text);
      } catch (e) {
        // Full: IndexedDB's copy is the only one.
      }
    }
  }
  function restoreClosingCopies() {
    let restored = 0;
    for (let i = localStorage.length - 1; i >= 0; i--) {
      const key = localStorage.key(i);
      if (!key || !key.startsWith(CLOSING_PREFIX)) continue;
      const name = key.slice(CLOSING_PREFIX.length);
      const text = localStorage.getItem(key) || '';
      if (!DATA_FILE_NAME.test(name) || text.length > MAX_UPLOAD_BYTES) {
        localStorage.removeItem(key);
        continue;
      }
      const bytes = new Uint8Array(text.length);
      for (let j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
      fs().writeFile(DATA_DIRECTORY + '/' + name, bytes);
      restored++;
    }
    return restored;
  }
  function forgetClosingCopies() {
    for (let i = localStorage.length - 1; i >= 0; i--) {
      const key = localStorage.key(i);
      if (key && key.startsWith(CLOSING_PREFIX)) localStorage.removeItem(key);
    }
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
    try { keepClosingCopies(); } catch (e) { /* no local storage here */ }
    try { storeNow(); } catch (e) { /* the storage is gone with the page */ }
  }
  window.addEventListener('pagehide', closing);
  // A page that comes back from the back-forward cache starts again.
  window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });

  // ---- the file panel ----
  function listDataFiles() {
    if (!module) return [];
    const files = [];
    for (const name of fs().readdir(DATA_DIRECTORY)) {
      if (name === '.' || name === '..') continue;
      const stat = fs().stat(DATA_DIRECTORY + '/' + name);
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
      name.textContent = file.name;
      const size = document.createElement('td');
      size.textContent = String(file.size);
      const action = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.addEventListener('click', () => downloadDataFile(file.name));
      action.append(button);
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
      const bytes = fs().readFile(DATA_DIRECTORY + '/' + name);
      download(new Blob([bytes], { type: 'application/octet-stream' }), name);
    } catch (e) {
      say(name + ' cannot be read', 4000);
    }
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
  async function uploadFiles(fileList) {
    const taken = [], refused = [];
    for (const file of fileList) {
      if (!DATA_FILE_NAME.test(file.name)) { refused.push(file.name + ' (not a DOS name NAME.VRN)'); continue; }
      if (file.size > MAX_UPLOAD_BYTES) { refused.push(file.name + ' (too large)'); continue; }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        refused.push(file.name + ' (cannot be read)');
        continue;
      }
      // One file per name without regard to case, as the program sees them.
      const lower = file.name.toLowerCase();
      const temporary = DATA_DIRECTORY + '/.upload.tmp';
      try {
        fs().writeFile(temporary, bytes);
        for (const existing of listDataFiles()) {
          if (existing.name.toLowerCase() === lower && existing.name !== file.name) {
            fs().unlink(DATA_DIRECTORY + '/' + existing.name);
          }
        }
        fs().rename(temporary, DATA_DIRECTORY + '/' + file.name);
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

  // ---- the status the tests (and anyone curious) can read ----
  function call(name) { return module && state.ready ? module['_' + name]() : 0; }
  const status = Object.freeze({
    get program() { return program; },
    get ready() { return state.ready; },
    get ended() { return state.ended; },
    get exitCode() { return state.exitCode; },
    get error() { return state.error; },
    get screen() { return state.ready ? SCREENS[call('vornax_status_screen')] || 'quit' : 'loading'; },
    get pictureValid() { return call('vornax_status_picture_valid') !== 0; },
    get generating() { return call('vornax_status_generating') !== 0; },
    get mode() { return call('vornax_status_mode'); },
    // The program waits for input with nothing else to do (what it drew is shown).
    get idle() { return call('vornax_status_idle') !== 0; },
    get frames() { return state.frames; },
    get prints() { return state.prints; },
    get printError() { return state.printError; },
    get saves() { return state.saves; },
    get uploads() { return state.uploads || 0; },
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
  async function start() {
    const select = $('program');
    select.value = program;
    select.addEventListener('change', () => {
      const next = new URL(location.href);
      next.searchParams.set('program', select.value);
      location.href = next.href;
    });
    document.title = program.toUpperCase() + ' - VORNAX';
    const build = chooseBuild();
    state.pool = build.pool;
    try {
      await loadScript(build.script);
      module = await window[build.factory]({
        vornaxPage: page,
        vornaxPoolSize: build.pool,
        vornaxSimd: build.simd === true,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => page.failed('The program stopped: ' + what),
      });
      const FS = module.FS;
      FS.mkdir(DATA_DIRECTORY);
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIRECTORY);
      await new Promise((resolve, reject) => FS.syncfs(true, (error) => (error ? reject(error) : resolve())));
      if (restoreClosingCopies() > 0) await syncStorage();
    } catch (e) {
      page.failed('VORNAX cannot start: ' + (e && e.message ? e.message : e));
      return;
    }
    refreshFileList();
    setInterval(() => {
      if (!module) return;
      refreshFileList();
      if (!state.ended) syncStorage();
    }, 1500);
    state.ready = true;
    say(defaultMessage());
    if (build.note) say(build.note, 10000);
    canvas.focus();
    try {
      module.callMain([]);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) page.failed('The program stopped: ' + e);
    }
  }
  start();
})();
