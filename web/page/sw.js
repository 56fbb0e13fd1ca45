// Keeps the game's files for play without a network. Each build has a cache of its own, filled
// whole before this worker takes over; taking over deletes every other build's cache, so a page
// is never served files of two builds. The build key is stamped in at build time.
"use strict";
const build = "@NETFUL_BUILD@";
const cacheName = "netful-" + build;
const files = [@NETFUL_FILES@];

self.addEventListener("install", (event) => {
  // Past the browser's HTTP cache: it may still hold the previous build's files.
  const requests = files.map((f) => new Request(f, { cache: "reload" }));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("netful-") && n !== cacheName)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cache first: the build's own files come from its cache; anything else goes to the network.
// Looked up by name, not opened: opening would make the cache again, empty, after a newer build's
// worker deleted it.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const wanted = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(caches.match(wanted, { cacheName, ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
