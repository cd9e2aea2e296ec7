// The page's service worker: keeps one build's files so that a second visit, and a visit without
// a network, start without downloading. The build (tools/webassets/page.py) writes its version
// and its file list in place of the two markers below, so every build is a new worker with a
// cache of its own; the old caches go when it takes over. Only this page's own files are
// answered from the cache: the game server's API (another origin, or any path under v1/) and
// anything not listed always go to the network.
"use strict";

const kVersion = "@VERSION@";
const kCache = "shelftown-" + kVersion;
// Fetched when the worker is installed. The game's large files (wasm, data) are put in the cache
// by the page itself as it loads them, so the first visit downloads them once.
const kShell = @SHELL@;
// Every file of the build that may be answered from the cache (the shell, the game's files, the
// whole fonts fetched later).
const kFiles = new Set(@FILES@);

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kShell)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("shelftown-") && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The build file a request names, relative to the worker's folder; null for anything else.
function fileOf(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate") name = "index.html";
  if (name.startsWith("v1/")) return null;
  return kFiles.has(name) ? name : null;
}

self.addEventListener("fetch", (event) => {
  const name = fileOf(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(name);
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok) await cache.put(name, response.clone());
    return response;
  })());
});
