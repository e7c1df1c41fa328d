// Runs before the game's main(): the store lives in IndexedDB (IDBFS mounted at /data) and
// is read back before the game opens it; saves go back to IndexedDB after every store
// checkpoint (the game calls Module.vantoolaSave), when the page is hidden, and every few
// seconds, so that closing the tab loses no more than a killed desktop process would.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vantoola-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vantoola: the saved store could not be read back: ' + err);
    removeRunDependency('vantoola-store');
  });
});
(function () {
  var saving = false, again = false;
  function save() {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('vantoola: saving the store failed: ' + err);
      if (again) { again = false; save(); }
    });
  }
  Module.vantoolaSave = save;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
  window.addEventListener('pagehide', save);
  setInterval(save, 4000);
})();
