// Keeps the game's files for play without a network. Each build has a cache of its own, filled
// whole before this worker takes over; taking over deletes every other build's cache, so a page
// is never served files of two builds. The build key and each file's SHA-256 are stamped in at
// build time.
"use strict";
const build = "@NETFUL_BUILD@";
const cacheName = "netful-" + build;
const files = {@NETFUL_FILES@
};

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// A copy of the file holding exactly this build's bytes, or null.
async function checked(response, want) {
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) !== want) return null;
  const type = response.headers.get("Content-Type");
  return new Response(bytes, { headers: type ? { "Content-Type": type } : {} });
}

// Each file is downloaded at most once, and never kept unless its bytes are this build's: first
// an earlier build's cache (a file a new build did not change), then the browser's HTTP cache as
// it is, without asking the server (the page has just loaded most files on a first visit; the
// page itself under the address it was opened at), and only then the network.
async function fetchChecked(name, want) {
  for (const old of await caches.keys()) {
    if (!old.startsWith("netful-")) continue;
    const kept = await checked(await caches.match(name, { cacheName: old }), want);
    if (kept) return kept;
  }
  for (const alias of name === "index.html" ? ["./", name] : [name]) {
    const held = await fetch(alias, { cache: "only-if-cached", mode: "same-origin" }).catch(() => null);
    const cached = await checked(held, want);
    if (cached) return cached;
  }
  const fresh = await checked(await fetch(name, { cache: "reload" }), want);
  // The server has another build than this worker (one deployed meanwhile): install fails, and the
  // browser tries again, with that build's worker, on a later visit.
  if (!fresh) throw new Error(`${name} on the server is not this build's`);
  return fresh;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const copies = await Promise.all(Object.entries(files).map(async ([name, want]) => [name, await fetchChecked(name, want)]));
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(copies.map(([name, response]) => cache.put(name, response)));
    } catch (e) {
      // A cache half filled is never left behind: the next try starts from nothing.
      await caches.delete(cacheName);
      throw e;
    }
    await self.skipWaiting();
  })());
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
