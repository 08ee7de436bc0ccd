// The page's service worker: every file of one version of the game is kept, so the game starts
// offline after the first visit. scripts/web_site.py writes the version and each file's SHA-256
// below; a new version is a new worker, and docs/web-delivery.md tells its steps:
// - installing, it takes each file from the browser's HTTP cache (where the page has just put
//   it, so a first visit downloads nothing twice), from the network when that copy is of another
//   version, and refuses the whole version if any file is still not the one named below (a host
//   half way through an upload): the old version goes on serving, and the next visit tries again;
// - it never takes over a page by itself: it waits until every open page of the game says it
//   is at a safe moment (not in a battle), and then those pages load again under it.
const VERSION = '@VERSION@';
const CACHE = 'korvane-' + VERSION;
const FILES = @FILES@;

// The page is asked for as the folder, which is where the browser's copy of it is.
const address = (name) => new URL(name === 'index.html' ? './' : name, self.registration.scope).href;

async function sha256(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fileOfThisVersion(name) {
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(new Request(address(name), {cache}));
    if (response.ok && (await sha256(response)) === FILES[name]) return response;
  }
  throw new Error(`${name} on the host is not the one of version ${VERSION}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fileOfThisVersion(name)]));
    // Only whole: the cache is filled once every file has been checked.
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    await Promise.all(files.map(([name, response]) => cache.put(address(name), response)));
  })());
});

// Every page of the old version has agreed to load again (or none is open): its files go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('korvane-') && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const name = url.pathname.slice(new URL(self.registration.scope).pathname.length) || 'index.html';
  if (!(name in FILES)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(address(name)))
    .then((kept) => kept || fetch(event.request)));
});

// A page says whether it may load again now: it answers on the channel it is given.
function safeNow(page) {
  return new Promise((answer) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (message) => answer(message.data === true);
    page.postMessage('korvane-safe?', [channel.port2]);
    setTimeout(() => answer(false), 2000);
  });
}

// A page at a safe moment asks the waiting version to take over; it does once every other open
// page of the game is at one too.
self.addEventListener('message', (event) => {
  if (event.data !== 'korvane-update' || !self.registration.waiting) return;
  event.waitUntil(self.clients.matchAll({type: 'window', includeUncontrolled: true})
    .then((pages) => Promise.all(pages.filter((p) => p.id !== event.source.id).map(safeNow)))
    .then((answers) => answers.every(Boolean) && self.skipWaiting()));
});
