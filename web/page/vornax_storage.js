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
  const MAX_FILE_BYTES = 16 * 1024 * 1024;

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
    // wrong with it; note(text) tells the user; changed() follows every change.
    constructor(FS, IDBFS, root, db, checkFile, note, changed) {
      Object.assign(this, { FS, IDBFS, root, db, checkFile, note, changed });
      // path -> the time of the version this tab and the database both hold
      this.known = new Map();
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

    // One pass: this tab's changes out, the other tabs' changes in.
    sync() {
      if (this.running) { this.again = true; return this.running; }
      this.running = this.pass().catch((e) => {
        this.note('The browser\'s storage did not take the data directory: ' + (e && e.message ? e.message : e));
      }).then(() => {
        this.running = null;
        if (this.again) { this.again = false; return this.sync(); }
        return undefined;
      });
      return this.running;
    }
    async pass() {
      const local = this.localSet();
      const remote = await this.remoteSet();
      const puts = [], deletes = [], takeIns = [], removals = [];
      for (const [path, entry] of local) {
        const known = this.known.get(path);
        if (entry.dir) {
          if (!remote.has(path)) puts.push(path);
          else this.known.set(path, remote.get(path));
        } else if (known !== entry.time) {
          if (remote.get(path) !== entry.time) puts.push(path); else this.known.set(path, entry.time);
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
        const entries = await Promise.all(puts.map((path) => this.localEntry(path)));
        const transaction = this.db.transaction([STORE], 'readwrite');
        const store = transaction.objectStore(STORE);
        puts.forEach((path, i) => store.put(entries[i], path));
        for (const path of deletes) store.delete(path);
        await finished(transaction);
        puts.forEach((path, i) => this.known.set(path, new Date(entries[i].timestamp).getTime()));
        for (const path of deletes) this.known.delete(path);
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

    // The tab is closing and nothing asynchronous finishes after it: this
    // tab's changes go into the database in one transaction begun now, and
    // into local storage, which keeps what a closing page gives it.
    storeNow() {
      const local = this.localSet();
      const puts = [], deletes = [];
      for (const [path, entry] of local) {
        if (!entry.dir && this.known.get(path) !== entry.time) puts.push(path);
      }
      for (const path of this.known.keys()) if (!local.has(path)) deletes.push(path);
      if (!puts.length && !deletes.length) return;
      for (const path of puts) {
        const bytes = this.FS.readFile(path);
        if (bytes.length > MAX_FILE_BYTES) continue;
        try {
          localStorage.setItem(KEPT_PREFIX + path.slice(this.root.length + 1), local.get(path).time + ':' + bytesToText(bytes));
        } catch (e) { /* full: the database's copy is the only one */ }
      }
      const transaction = this.db.transaction([STORE], 'readwrite');
      const store = transaction.objectStore(STORE);
      for (const path of puts) this.IDBFS.loadLocalEntry(path, (error, entry) => { if (!error) store.put(entry, path); });
      for (const path of deletes) store.delete(path);
      if (transaction.commit) transaction.commit();
    }

    // The closing copies of the last close: each replaces the stored file of
    // its name only when it is newer and the reader takes it.
    restoreClosingCopies() {
      let storage;
      try { storage = window.localStorage; } catch (e) { return; }
      const copies = [];
      for (let i = 0; i < storage.length; i++) {
        const key = storage.key(i);
        if (key && (key.startsWith(KEPT_PREFIX) || key.startsWith(LEGACY_PREFIX))) copies.push(key);
      }
      for (const key of copies) {
        const legacy = key.startsWith(LEGACY_PREFIX);
        const name = key.slice((legacy ? LEGACY_PREFIX : KEPT_PREFIX).length);
        const value = storage.getItem(key) || '';
        storage.removeItem(key);
        const colon = legacy ? -1 : value.indexOf(':');
        const time = legacy ? 0 : Number(value.slice(0, colon));
        const text = legacy ? value : value.slice(colon + 1);
        const path = this.root + '/' + name;
        if (!/^[^/.][^/]*(\/[^/.][^/]*)*$/.test(name) || (!legacy && !(time > 0)) || text.length > MAX_FILE_BYTES) continue;
        let stored = null;
        try { stored = this.FS.stat(path); } catch (e) { /* none */ }
        // Not newer than the stored file: that one stays (a legacy copy has no time).
        if (stored && (legacy || stored.mtime.getTime() >= time)) continue;
        const bytes = textToBytes(text);
        const fault = this.checkFile(bytes);
        if (fault) {
          this.note('The copy of ' + name + ' kept when the page last closed is damaged (' + fault + ') and was dropped');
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
        } catch (e) {
          this.note('The copy of ' + name + ' kept when the page last closed cannot be written');
        }
      }
    }
    // A closing copy is dropped once the database holds that version or a newer one.
    forgetStoredCopies(remote) {
      let storage;
      try { storage = window.localStorage; } catch (e) { return; }
      for (let i = storage.length - 1; i >= 0; i--) {
        const key = storage.key(i);
        if (!key || !key.startsWith(KEPT_PREFIX)) continue;
        const value = storage.getItem(key) || '';
        const time = Number(value.slice(0, value.indexOf(':')));
        const stored = remote.get(this.root + '/' + key.slice(KEPT_PREFIX.length));
        if (stored !== undefined && stored >= time) storage.removeItem(key);
      }
    }

    // The file panel's delete: gone here at once, from the storage at the next pass.
    deleteFile(name) {
      this.FS.unlink(this.root + '/' + name);
      this.changed();
      return this.sync();
    }
  }

  async function open(options) {
    const db = await openDatabase(options.IDBFS, options.root);
    const store = new DirectoryStore(options.FS, options.IDBFS, options.root, db,
      options.checkFile, options.note, options.changed);
    await store.load();
    return store;
  }
  return Object.freeze({ open });
})();
