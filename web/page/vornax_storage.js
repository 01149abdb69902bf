// The data directory in the browser's storage, kept file by file: every tab
// of the page stores only the names it has changed itself (a write or a
// delete of that name, never the whole directory), and takes in the names
// the other tabs have changed, so a file written in any tab survives and
// every tab sees the others' files. The database is the one Emscripten's
// IDBFS keeps (one entry per path: its time, mode and contents), so the files
// stored by earlier versions of the page are found.
'use strict';
window.VornaxStorage = (() => {
  const STORE = 'FILE_DATA';
  const KEPT_PREFIX = 'vornax-kept:';        // a closing copy: "TIME:BYTES"
  const LEGACY_PREFIX = 'vornax-closing:';   // a closing copy of earlier pages: "BYTES"

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = (e) => { e.preventDefault(); reject(r.error); };
    });
  }
  function finished(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = transaction.onerror = (e) => {
        if (e && e.preventDefault) e.preventDefault();
        reject(transaction.error || new Error('the transaction was aborted'));
      };
    });
  }
  function openDatabase(IDBFS, name) {
    return new Promise((resolve, reject) => IDBFS.getDB(name, (error, db) => (error ? reject(error) : resolve(db))));
  }
  function localStorageOrNull() {
    try { return window.localStorage || null; } catch (e) { return null; }
  }
  // What a failed store says: its error's name where it has one.
  function reasonOf(error) {
    const name = error && error.name;
    if (name === 'QuotaExceededError') return 'the browser\'s storage is full';
    return 'the browser\'s storage failed (' + (name || (error && error.message) || String(error)) + ')';
  }
  function bytesToText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return text;
  }
  function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 255;
    return bytes;
  }

  class DirectoryStore {
    // checkFile(bytes) gives '' for a data file the reader takes, else what is
    // wrong with it; note(text) tells the user; changed() follows every change;
    // unkept(names, reason, copied) follows every change of the files the
    // database does not hold (copied: each has a closing copy waiting).
    constructor(options, db) {
      const { FS, IDBFS, root, checkFile, note, changed, unkept, largestFileBytes } = options;
      Object.assign(this, { FS, IDBFS, root, db, checkFile, note, changed, unkept, largestFileBytes });
      // path -> the time of the version this tab and the database both hold
      this.known = new Map();
      // path -> the time of the database's version at the last look
      this.remoteTimes = new Map();
      // path -> the time of the closing copy this tab left in local storage
      this.copies = new Map();
      this.unkeptShown = '';
      this.running = null;
      this.again = false;
      this.stores = 0;
      this.strays = [];  // temporaries that earlier pages stored with the directory
      this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('vornax-storage:' + root) : null;
      if (this.channel) this.channel.onmessage = () => this.sync();
    }

    // Temporaries (".vornax-write-..." of the program's atomic writes, the
    // page's own ".page-...") are never stored: only what they become.
    static stored(name) { return name.length > 0 && name[0] !== '.'; }
    static storedPath(relative) { return relative.split('/').every(DirectoryStore.stored); }

    // Every file and directory under the root now: path -> { time, dir }.
    localSet() {
      const FS = this.FS, entries = new Map(), check = [this.root];
      while (check.length) {
        const directory = check.pop();
        for (const name of FS.readdir(directory)) {
          if (name === '.' || name === '..' || !DirectoryStore.stored(name)) continue;
          const path = directory + '/' + name;
          const stat = FS.stat(path);
          if (FS.isDir(stat.mode)) {
            entries.set(path, { time: stat.mtime.getTime(), dir: true });
            check.push(path);
          } else if (FS.isFile(stat.mode)) {
            entries.set(path, { time: stat.mtime.getTime(), dir: false });
          }
        }
      }
      return entries;
    }
    async remoteSet() {
      const entries = new Map();
      this.strays = [];
      const transaction = this.db.transaction([STORE], 'readonly');
      const index = transaction.objectStore(STORE).index('timestamp');
      await new Promise((resolve, reject) => {
        const cursorRequest = index.openKeyCursor();
        cursorRequest.onsuccess = () => {
          const cursor = cursorRequest.result;
          if (!cursor) { resolve(); return; }
          const key = cursor.primaryKey;
          if (typeof key === 'string' && key.startsWith(this.root + '/')) {
            if (DirectoryStore.storedPath(key.slice(this.root.length + 1))) entries.set(key, new Date(cursor.key).getTime());
            else this.strays.push(key);
          }
          cursor.continue();
        };
        cursorRequest.onerror = (e) => { e.preventDefault(); reject(cursorRequest.error); };
      });
      return entries;
    }
    localEntry(path) {
      return new Promise((resolve, reject) =>
        this.IDBFS.loadLocalEntry(path, (error, entry) => (error ? reject(error) : resolve(entry))));
    }
    // Takes in another tab's version of `path`: a file through a temporary
    // and a rename, so that a file the program has open keeps what it had.
    takeIn(path, entry) {
      const FS = this.FS;
      if (FS.isDir(entry.mode)) {
        FS.mkdirTree(path, entry.mode);
      } else {
        const slash = path.lastIndexOf('/');
        FS.mkdirTree(path.slice(0, slash));
        const temporary = path.slice(0, slash) + '/.page-take-in';
        FS.writeFile(temporary, entry.contents);
        FS.chmod(temporary, entry.mode);
        FS.rename(temporary, path);
      }
      const time = new Date(entry.timestamp).getTime();
      FS.utime(path, time, time);
      return time;
    }
    exists(path) {
      try { this.FS.stat(path); return true; } catch (e) { return false; }
    }
    removeLocal(path) {
      try {
        const stat = this.FS.stat(path);
        if (this.FS.isDir(stat.mode)) this.FS.rmdir(path); else this.FS.unlink(path);
      } catch (e) { /* gone already, or a directory that still holds files */ }
    }

    // At start: the stored files into the directory (it is empty then).
    async load() {
      const remote = await this.remoteSet();
      const transaction = this.db.transaction([STORE], 'readonly');
      const store = transaction.objectStore(STORE);
      const paths = Array.from(remote.keys()).sort();  // directories before what they hold
      const entries = await Promise.all(paths.map((path) => request(store.get(path))));
      paths.forEach((path, i) => {
        const entry = entries[i];
        if (!entry || !entry.mode) return;
        try {
          this.known.set(path, this.takeIn(path, entry));
        } catch (e) {
          this.note('The stored file ' + path.slice(this.root.length + 1) + ' cannot be read: ' + e.message);
        }
      });
      this.restoreClosingCopies();
      if (this.strays.length) {
        const transaction = this.db.transaction([STORE], 'readwrite');
        for (const path of this.strays.splice(0)) transaction.objectStore(STORE).delete(path);
        await finished(transaction).catch(() => {});
      }
    }

    // One pass: this tab's changes out, the other tabs' changes in. A pass
    // that fails leaves closing copies of what it could not store and says
    // which files are not kept; the next pass tries them again.
    sync() {
      if (this.closed) return Promise.resolve();
      if (this.running) { this.again = true; return this.running; }
      this.running = this.pass().then(() => this.reportUnkept(null), (e) => this.reportUnkept(e)).then(() => {
        this.running = null;
        if (this.again) { this.again = false; return this.sync(); }
        return undefined;
      });
      return this.running;
    }
    async pass() {
      const local = this.localSet();
      const remote = await this.remoteSet();
      this.remoteTimes = remote;
      const puts = [], deletes = [], takeIns = [], removals = [];
      for (const [path, entry] of local) {
        const known = this.known.get(path);
        if (entry.dir) {
          if (!remote.has(path)) puts.push(path);
          else this.known.set(path, remote.get(path));
        } else if (known !== entry.time) {
          puts.push(path);                         // changed here
        } else if (remote.has(path) && remote.get(path) !== known) {
          takeIns.push(path);                      // changed in another tab
        } else if (!remote.has(path)) {
          removals.push(path);                     // deleted in another tab
        }
      }
      for (const [path, known] of this.known) {
        if (local.has(path)) continue;
        if (remote.get(path) === known) deletes.push(path);   // deleted here
        else if (remote.has(path)) takeIns.push(path);        // deleted here, rewritten elsewhere
        else this.known.delete(path);
      }
      for (const path of remote.keys()) {
        if (!local.has(path) && !this.known.has(path)) takeIns.push(path);  // new from another tab
      }

      let changedHere = false;
      if (puts.length || deletes.length) {
        // Until the database holds them, the changed files wait in local storage too.
        this.keepCopies(puts.filter((path) => !local.get(path).dir), local);
        const stored = await this.put(puts, deletes);
        for (const [path, time] of stored) remote.set(path, time);
        for (const path of deletes) { this.known.delete(path); remote.delete(path); this.dropCopy(path); }
        this.stores++;
        if (this.channel) this.channel.postMessage('changed');
      }
      if (takeIns.length) {
        const transaction = this.db.transaction([STORE], 'readonly');
        const store = transaction.objectStore(STORE);
        const entries = await Promise.all(takeIns.map((path) => request(store.get(path))));
        takeIns.forEach((path, i) => {
          // What changed here meanwhile is this tab's to store.
          const now = this.localSet().get(path);
          if (now && now.time !== this.known.get(path)) return;
          const entry = entries[i];
          if (!entry) return;
          try {
            this.known.set(path, this.takeIn(path, entry));
            changedHere = true;
          } catch (e) { /* taken at the next pass */ }
        });
      }
      for (const path of removals.sort().reverse()) {
        const now = this.localSet().get(path);
        if (now && now.time === this.known.get(path)) {
          this.removeLocal(path);
          this.known.delete(path);
          changedHere = true;
        }
      }
      this.forgetStoredCopies(remote);
      if (changedHere || puts.length || deletes.length) this.changed();
    }
    // Stores `puts` as they are now and deletes `deletes`, in one transaction.
    // The store decides which version is the last: each put of a path is
    // stamped later than the version it replaces, whatever the clocks of the
    // tabs say, so every tab sees the same last version and knows it by its
    // time. Gives path -> the time stored.
    async put(puts, deletes) {
      const FS = this.FS;
      // (A path the program removed since the pass looked is stored at the next pass.)
      const versions = puts.map((path) => {
        try {
          const stat = FS.stat(path);
          const version = { path, time: stat.mtime.getTime(), mode: stat.mode };
          if (FS.isFile(stat.mode)) version.contents = FS.readFile(path);
          return version;
        } catch (e) {
          return null;
        }
      }).filter((version) => version !== null);
      const stored = new Map();
      const transaction = this.db.transaction([STORE], 'readwrite');
      const store = transaction.objectStore(STORE);
      for (const version of versions) {
        const previous = store.get(version.path);
        previous.onsuccess = () => {
          const before = previous.result && previous.result.timestamp ? new Date(previous.result.timestamp).getTime() : -Infinity;
          const time = Math.max(version.time, before + 1);
          const entry = { timestamp: new Date(time), mode: version.mode };
          if (version.contents) entry.contents = version.contents;
          store.put(entry, version.path);
          stored.set(version.path, time);
        };
      }
      for (const path of deletes) store.delete(path);
      await finished(transaction);
      for (const version of versions) {
        const time = stored.get(version.path);
        // The file keeps the stored version's time, unless it changed meanwhile (then it is stored next).
        try {
          if (time !== version.time && FS.stat(version.path).mtime.getTime() === version.time) FS.utime(version.path, time, time);
        } catch (e) { /* deleted meanwhile */ }
        this.known.set(version.path, time);
      }
      return stored;
    }

    // The files changed here that the database does not hold.
    pendingFiles() {
      const pending = [];
      for (const [path, entry] of this.localSet()) {
        if (!entry.dir && this.known.get(path) !== entry.time) pending.push(path);
      }
      return pending;
    }
    reportUnkept(error) {
      const pending = error ? this.pendingFiles() : [];
      const names = pending.map((path) => path.slice(this.root.length + 1)).sort();
      const copied = pending.every((path) => this.copies.get(path) === this.localSet().get(path).time);
      const reason = error ? reasonOf(error) : '';
      const shown = JSON.stringify([names, reason, copied]);
      if (shown === this.unkeptShown) return;
      this.unkeptShown = shown;
      this.unkept(names, reason, copied);
    }

    // Copies of `paths` (files of this tab not yet stored) in local storage,
    // which keeps what it is given at once: the next start restores each one
    // the database does not hold.
    keepCopies(paths, local = this.localSet()) {
      const storage = localStorageOrNull();
      if (!storage) return;
      for (const path of paths) {
        const time = local.get(path).time;
        if (this.copies.get(path) === time) continue;
        let bytes;
        try { bytes = this.FS.readFile(path); } catch (e) { continue; }  // gone meanwhile
        if (bytes.length > this.largestFileBytes) continue;
        try {
          storage.setItem(KEPT_PREFIX + path.slice(this.root.length + 1), time + ':' + bytesToText(bytes));
          this.copies.set(path, time);
        } catch (e) {
          this.copies.delete(path);  // full: the database's copy is the only one
        }
      }
    }
    // The page is hidden (a phone may discard it) or goes away: copies of
    // what is not stored yet, then a pass.
    keepUnstored() {
      this.keepCopies(this.pendingFiles());
    }

    // The tab is closing and nothing asynchronous finishes after it: this
    // tab's changes go into local storage, which keeps what a closing page
    // gives it, and into the database in one transaction begun now (stamped
    // after the versions last seen there, as a pass stamps them).
    storeNow() {
      const local = this.localSet();
      const puts = [], deletes = [];
      for (const [path, entry] of local) {
        if (!entry.dir && this.known.get(path) !== entry.time) puts.push(path);
      }
      for (const path of this.known.keys()) if (!local.has(path)) deletes.push(path);
      if (!puts.length && !deletes.length) return;
      this.keepCopies(puts, local);
      const transaction = this.db.transaction([STORE], 'readwrite');
      const store = transaction.objectStore(STORE);
      for (const path of puts) {
        const stat = this.FS.stat(path);
        const before = this.remoteTimes.has(path) ? this.remoteTimes.get(path) : -Infinity;
        const time = Math.max(stat.mtime.getTime(), before + 1);
        store.put({ timestamp: new Date(time), mode: stat.mode, contents: this.FS.readFile(path) }, path);
      }
      for (const path of deletes) { store.delete(path); this.dropCopy(path); }
      if (transaction.commit) transaction.commit();
    }

    // The closing copies left by earlier pages (or another tab): each
    // replaces the stored file of its name when it is newer and the reader
    // takes it. A copy stays in local storage until the database holds its
    // version, so a start that ends before that (a crash, a discarded tab)
    // finds it again.
    restoreClosingCopies() {
      const storage = localStorageOrNull();
      if (!storage) return;
      const copies = [];
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key && (key.startsWith(KEPT_PREFIX) || key.startsWith(LEGACY_PREFIX))) copies.push(key);
      }
      for (const key of copies) {
        const legacy = key.startsWith(LEGACY_PREFIX);
        const name = key.slice((legacy ? LEGACY_PREFIX : KEPT_PREFIX).length);
        const value = storage.getItem(key) || '';
        const colon = legacy ? -1 : value.indexOf(':');
        const time = legacy ? 0 : Number(value.slice(0, colon));
        const text = legacy ? value : value.slice(colon + 1);
        const path = this.root + '/' + name;
        const drop = () => { try { storage.removeItem(key); } catch (e) { /* gone */ } };
        if (!/^[^/.][^/]*(\/[^/.][^/]*)*$/.test(name) || (!legacy && !(time > 0)) || text.length > this.largestFileBytes) {
          drop();
          continue;
        }
        let stored = null;
        try { stored = this.FS.stat(path); } catch (e) { /* none */ }
        // Not newer than the stored file: that one stays (a legacy copy has no time).
        if (stored && (legacy || stored.mtime.getTime() >= time)) { drop(); continue; }
        const bytes = textToBytes(text);
        const fault = this.checkFile(bytes);
        if (fault) {
          this.note('The copy of ' + name + ' kept when the page last closed is damaged (' + fault + ') and was dropped');
          drop();
          continue;
        }
        try {
          const slash = path.lastIndexOf('/');
          const temporary = path.slice(0, slash) + '/.page-restore';
          this.FS.mkdirTree(path.slice(0, slash));
          this.FS.writeFile(temporary, bytes);
          this.FS.rename(temporary, path);
          const when = time > 0 ? time : Date.now();
          this.FS.utime(path, when, when);
          if (legacy) {
            // Kept on as a copy of today's kind, with its time, until the database holds it.
            drop();
            this.keepCopies([path]);
          } else {
            this.copies.set(path, when);
          }
        } catch (e) {
          this.note('The copy of ' + name + ' kept when the page last closed cannot be written');
        }
      }
    }
    // A closing copy is dropped once the database holds that version or a newer one.
    forgetStoredCopies(remote) {
      const storage = localStorageOrNull();
      if (!storage) return;
      for (let i = storage.length - 1; i >= 0; i--) {
        const key = storage.key(i);
        if (!key || !key.startsWith(KEPT_PREFIX)) continue;
        const value = storage.getItem(key) || '';
        const time = Number(value.slice(0, value.indexOf(':')));
        const path = this.root + '/' + key.slice(KEPT_PREFIX.length);
        const stored = remote.get(path);
        if (stored !== undefined && stored >= time) {
          storage.removeItem(key);
          this.copies.delete(path);
        }
      }
    }

    // A deleted file's copy must not bring it back at the next start.
    dropCopy(path) {
      const storage = localStorageOrNull();
      try { if (storage) storage.removeItem(KEPT_PREFIX + path.slice(this.root.length + 1)); } catch (e) { /* gone */ }
      this.copies.delete(path);
    }

    // This tab's program ends ("Start again" makes another): no more passes over its files.
    close() {
      this.closed = true;
      if (this.channel) this.channel.close();
    }

    // The file panel's delete: gone here at once, from the storage at the next pass.
    deleteFile(name) {
      this.FS.unlink(this.root + '/' + name);
      this.dropCopy(this.root + '/' + name);
      this.changed();
      return this.sync();
    }
  }

  // options: FS, IDBFS, root (mounted with IDBFS), checkFile, note, changed,
  // unkept (see DirectoryStore), largestFileBytes (the largest file a closing
  // copy may hold). Fails where the browser gives the page no IndexedDB.
  async function open(options) {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser gives the page no IndexedDB');
    const db = await openDatabase(options.IDBFS, options.root);
    const store = new DirectoryStore(options, db);
    await store.load();
    return store;
  }
  return Object.freeze({ open });
})();
