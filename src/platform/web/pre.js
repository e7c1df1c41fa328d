// Runs before the game's main(): the store lives in IndexedDB (IDBFS mounted at /data) and
// is read back before the game opens it. The folder goes back to IndexedDB right after every
// frame that wrote to the store (the game calls Module.vantoolaWritten), after a checkpoint,
// when the page is hidden or left, and every few seconds for the folder's other files.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  FS.chmod('/data', 448);  // 0700 as on the desktop (a mount's root is 0777): the player's alone
  addRunDependency('vantoola-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vantoola: the saved store could not be read back: ' + err);
    else Module.vantoolaRestored = true;
    removeRunDependency('vantoola-store');
  });
});
(function () {
  // One copy to IndexedDB at a time. Each caller's callback runs once a copy that began
  // after its call is in IndexedDB (or failed), so a caller always sees its own changes kept.
  var running = null;  // callbacks of the copy under way
  var next = null;     // callbacks of the copy asked for meanwhile
  var soon = false;
  function run(callbacks) {
    running = callbacks;
    FS.syncfs(false, function (err) {
      if (err) console.warn('vantoola: saving the store failed: ' + err);
      var done = running;
      running = null;
      if (next) {
        var n = next;
        next = null;
        run(n);
      }
      for (var i = 0; i < done.length; ++i) done[i](err || null);
    });
  }
  function save(callback) {
    var callbacks = callback ? [callback] : [];
    // Before the saved folder is read back (or when it could not be), the one in memory is
    // empty or new: a copy would delete what IndexedDB holds.
    if (!Module.vantoolaRestored) {
      for (var i = 0; i < callbacks.length; ++i) callbacks[i]('the saved store was not read back');
      return;
    }
    if (running) {
      next = (next || []).concat(callbacks);
      return;
    }
    run(callbacks);
  }
  Module.vantoolaSave = save;
  // True while a copy is under way or asked for.
  Module.vantoolaSaving = function () { return running !== null || next !== null || soon; };
  // A store write: saved once the frame that made it ends, so a batch of writes is one copy.
  Module.vantoolaWritten = function () {
    if (soon) return;
    soon = true;
    Promise.resolve().then(function () {
      soon = false;
      save();
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
  window.addEventListener('pagehide', function () { save(); });
  setInterval(function () { save(); }, 4000);
})();
