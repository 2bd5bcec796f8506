// The offline cache of one build. The packaging step fills in the build's file
// list and a hash of their contents: a new build is a new worker script with a
// new cache name, so it replaces the old cache instead of mixing with it.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;

const CACHE_PREFIX = "tilerise-";
const CACHE = CACHE_PREFIX + VERSION;

// Paths are relative to this script, so the page works under any prefix.
const BASE = new URL("./", self.location).href;
const INDEX = new URL("index.html", BASE).href;
const BUILD_FILES = new Set(FILES.map((f) => new URL(f, BASE).href));

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Straight from the server, past the HTTP cache: a stale file from the
      // previous build under this build's name would break the page offline.
      await cache.addAll(FILES.map((f) => new Request(new URL(f, BASE), { cache: "reload" })));
      // Every file is in. A first install takes over at once; a new build waits
      // beside the running one until the player taps the page's update notice,
      // so a run is never swapped out from under a finger.
    })()
  );
});

// The page's update notice was tapped: this build takes over, the page reloads.
self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "skipWaiting") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(
        names.filter((n) => n.startsWith(CACHE_PREFIX) && n !== CACHE).map((n) => caches.delete(n))
      );
      await self.clients.claim();
    })()
  );
});

function withoutQuery(url) {
  const u = new URL(url);
  u.search = "";
  u.hash = "";
  return u.href;
}

async function fromCache(url) {
  const cache = await caches.open(CACHE);
  return cache.match(url);
}

async function navigate(request) {
  const url = withoutQuery(request.url);
  // The start address and the page itself come from the cache: the game opens
  // as fast offline as online.
  if (url === BASE || url === INDEX) {
    const page = await fromCache(INDEX);
    if (page) return page;
  }
  try {
    return await fetch(request);
  } catch (err) {
    const page = await fromCache(INDEX);
    if (page) return page;
    throw err;
  }
}

async function buildFile(request) {
  const hit = await fromCache(withoutQuery(request.url));
  if (hit) return hit;
  return fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  if (request.mode === "navigate") {
    event.respondWith(navigate(request));
    return;
  }
  // Only the build's own files; anything else (the game's online services)
  // goes to the network untouched.
  if (BUILD_FILES.has(withoutQuery(request.url))) {
    event.respondWith(buildFile(request));
  }
});
