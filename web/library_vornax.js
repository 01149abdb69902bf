// The web edition's replacement of Emscripten's fd_sync. The program syncs
// each data file it has written; the data directory is kept in IndexedDB, so a
// sync waits until the browser's storage holds the directory. While the page
// is being closed nothing can wait: the page then stores the directory in one
// transaction of its own, and a sync returns at once.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$SYSCALLS', '$Asyncify'],
  fd_sync: function(fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var mount = stream.node.mount;
    if (!mount.type.syncfs || (Module['vornaxPage'] && Module['vornaxPage'].closing)) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      mount.type.syncfs(mount, false, function(err) {
        wakeUp(err ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
