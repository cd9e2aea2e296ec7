// The page's service worker: keeps one build's files so that a second visit, and a visit without
// a network, start without downloading. The build (tools/webassets/page.py) writes its version
// and its file lists in place of the markers below, so every build is a new worker with a cache
// of its own; the old caches go when it takes over. Only this page's own files are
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

// The page itself comes from the network whenever it can, so a new build's page is seen at once
// (and never an old page with a new build's files); offline, it is this build's copy. Files the
// page names with their build's version (?v=…) are kept under that exact address, so a page
// never gets another build's file. The rest (manifest, icons, whole fonts) by their name.
self.addEventListener("fetch", (event) => {
  const name = fileOf(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    if (name === "index.html") {
      try {
        const response = await fetch(event.request);
        if (response.ok) await cache.put("index.html", response.clone());
        return response;
      } catch (e) {
        const kept = await cache.match("index.html");
        if (kept) return kept;
        throw e;
      }
    }
    const key = new URL(event.request.url).search.startsWith("?v=") ? event.request : name;
    const kept = await cache.match(key);
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok) await cache.put(key, response.clone());
    return response;
  })());
});
