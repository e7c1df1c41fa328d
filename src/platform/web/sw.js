// Offline play after the first visit: the game's files are cached under this build's
// version and served from the cache first; a new build replaces the old cache.
const VERSION = '@VANTOOLA_BUILD_ID@';
const FILES = ['./', 'index.html', 'vantoola.js', 'vantoola.wasm', 'vantoola.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
self.addEventListener('install', (e) => {
  // An update goes past the HTTP cache: a server that lets the browser keep files (no
  // Cache-Control, an old Last-Modified) would otherwise fill the new build's cache with the
  // old build's files. A first install only asks whether the files this visit has just
  // fetched are still current (a 304 each) rather than download them all a second time.
  e.waitUntil(caches.keys()
    .then((keys) => {
      const cache = keys.some((k) => k !== VERSION) ? 'reload' : 'no-cache';
      return caches.open(VERSION)
        .then((c) => c.addAll(FILES.map((f) => new Request(f, {cache}))));
    })
    .then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, {ignoreSearch: true})
    .then((hit) => hit || fetch(e.request)));
});
