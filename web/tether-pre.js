// Runs inside the game's module before main(): the saved progress in the browser's storage.
// The data folder (/persist/tether) lives on IDBFS, read from IndexedDB before the game starts
// and written back after each save (the game calls Module.tetherPersist). Storage that is full,
// refused or missing is reported in the console; the game plays on, keeping its progress for
// the visit.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persist');
  if (Module.pageScript !== null && Module.pageScript !== undefined)
    FS.writeFile('/tmp/page-script.json', Module.pageScript);
  var storage = true;
  try {
    if (typeof indexedDB === 'undefined') throw new Error('this browser offers no IndexedDB');
    FS.mount(IDBFS, {}, '/persist');
  } catch (e) {
    storage = false;
    console.error('tether: the browser\'s storage is unavailable (' + e.message +
                  '); progress is kept for this visit only');
  }
  var busy = false, again = false, failing = false;
  Module.tetherPersist = function () {
    if (!storage) return;
    // One write-back at a time; saves made meanwhile go in the next.
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err && !failing) {
        console.error('tether: saving progress to the browser\'s storage failed (' + (err.message || err) +
                      '); it is kept for this visit, and saving is tried again with the next save');
      } else if (!err) {
        console.log(failing ? 'tether: progress is saved to the browser\'s storage again'
                            : 'tether: progress saved to the browser\'s storage');
      }
      failing = !!err;
      if (again) { again = false; Module.tetherPersist(); }
    });
  };
  if (!storage) return;
  addRunDependency('tether-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      // Writing back now could replace progress that is only unreadable for the moment.
      storage = false;
      console.error('tether: the saved progress in the browser\'s storage cannot be read (' + (err.message || err) +
                    '); starting from the first level, and this visit\'s progress is not saved');
    }
    removeRunDependency('tether-storage');
  });
});
