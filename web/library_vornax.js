// The web edition's replacement of Emscripten's fd_sync. The program syncs
// each data file it has written (its temporary, before the rename that makes
// it the file). The page keeps the data directory in IndexedDB file by file,
// each file in one put, so a file is whole there or not at all: a sync asks
// the page to store the directory's changes as soon as the program has given
// the browser its turn again (the rename comes before that), and returns.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var page = Module['vornaxPage'];
    if (page && page.fileSynced && !page.closing) page.fileSynced();
    return 0;
  },
});
