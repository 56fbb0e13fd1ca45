// The web build as a phone app: installed from its manifest, started with the network off, put
// away and brought back, vibrating, and comfortable to touch on every phone shape. Each test
// plays in a fresh browser context of its own, on Debian's chromium.
import assert from "node:assert/strict";
import { execFileSync, spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import {
  animationFrames, gameState, phone, started, tapRect, useBrowser, waitFrames,
} from "./browser.mjs";
import { serve } from "./serve.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
const built = ["index.html", "netful.js", "netful.wasm", "netful.data", "manifest.webmanifest", "icon-192.png",
               "icon-512.png", "icon-maskable-512.png"];
const packed = ["index.html", "netful.js", "netful.wasm", "netful.data", "manifest.webmanifest", "sw.js"];
const web = useBrowser(site, shots, "sw.js");


// A page in a context of its own, closed when the test ends: pages left open go on drawing and
// slow every later test down.
async function newPhone(t, options = {}, init) {
  const context = await web.browser.newContext({ ...phone, ...options });
  t.after(() => context.close().catch(() => {}));
  context.setDefaultTimeout(120000);  // SwiftShader draws on the CPU: a busy machine is slow, not wrong
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.problems = problems;
  return { context, page };
}

async function open(page, url = web.address) {
  await page.goto(url);
  await started(page);
  await waitFrames(page, 3);
}

// The page as a phone sees it put away and back: the browser says so through visibilityState.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// The offline cache as the page sees it: each cache's name and the files it holds.
function cachedBuilds(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return out;
  });
}

// A GET as it comes over the wire, undecoded: { status, headers, body }.
function rawGet(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (b) => b };

// What a server sends for each way a browser may ask: the build's compressed copy it takes, the
// same bytes once decoded, Vary where copies exist, and a 304 for the same ETag.
async function checkEncodings(url) {
  const cases = [
    { file: "netful.wasm", accept: "gzip, deflate, br", encoding: "br" },
    { file: "netful.data", accept: "gzip, deflate, br, zstd", encoding: "br" },
    { file: "netful.js", accept: "gzip, deflate", encoding: "gzip" },
    { file: "index.html", accept: "br;q=0, gzip;q=0.5", encoding: "gzip" },
    { file: "sw.js", accept: "identity", encoding: undefined },
    { file: "netful.wasm", accept: undefined, encoding: undefined },
    { file: "icon-512.png", accept: "gzip, br", encoding: undefined, vary: undefined },
  ];
  for (const c of cases) {
    const why = `${c.file} asked with Accept-Encoding ${c.accept}`;
    const res = await rawGet(url + c.file, c.accept ? { "Accept-Encoding": c.accept } : {});
    assert.equal(res.status, 200, why);
    assert.equal(res.headers["content-encoding"], c.encoding, why);
    assert.equal(res.headers.vary, "vary" in c ? c.vary : "Accept-Encoding", why);
    assert.equal(Number(res.headers["content-length"]), res.body.length, why);
    assert.ok(decoders[c.encoding](res.body).equals(fs.readFileSync(path.join(site, c.file))), `${why}: not the file`);
    assert.ok(res.headers.etag, why);
    const again = await rawGet(url + c.file, { ...(c.accept ? { "Accept-Encoding": c.accept } : {}),
                                               "If-None-Match": res.headers.etag });
    assert.equal(again.status, 304, `${why}, again with its ETag`);
    assert.equal(again.body.length, 0);
  }
  const other = await rawGet(url + "netful.wasm", { "Accept-Encoding": "gzip", "If-None-Match": '"not-this-build"' });
  assert.equal(other.status, 200, "another ETag gets the file");
  assert.equal((await rawGet(url + "netful.wasm.br")).status, 404, "the copies are not files of the site");
}

// Each file's full downloads (200s) in a server's request log, from entry `from` on.
function downloads(requests, from = 0) {
  const counts = {};
  for (const r of requests.slice(from)) if (r.status === 200) counts[r.path] = (counts[r.path] || 0) + 1;
  return counts;
}

const wire = (requests, from = 0) => requests.slice(from).reduce((sum, r) => sum + r.bytes, 0);

async function untilCached(page, test, frames = 3000) {
  for (let i = 0; i < frames / 5; ++i) {
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    const builds = await cachedBuilds(page);
    if (controlled && test(builds)) return builds;
    await animationFrames(page, 5);
  }
  throw new Error(`the offline cache never settled: ${JSON.stringify(await cachedBuilds(page))}`);
}

// Stamps a copy of the site's worker and compresses the changed files, as the build does.
function rebuildSite(folder, changed) {
  execFileSync("cmake", [`-DSITE=${folder}`, `-DTEMPLATE=${path.join(root, "web/page/sw.js")}`,
                         "-P", path.join(root, "web/StampWorker.cmake")]);
  const brotli = spawnSync("sh", ["-c", "command -v brotli"]).stdout.toString().trim();
  execFileSync("cmake", [`-DSITE=${folder}`, `-DFILES=${[...changed, "sw.js"].join(",")}`, "-DGZIP=gzip",
                         `-DBROTLI=${brotli}`, "-P", path.join(root, "web/Compress.cmake")]);
}

test("the manifest, its icons and the worker come with the types an installing browser wants", async (t) => {
  // Served by scripts/web itself, as a player's phone would get them.
  const served = spawn("bash", [path.join(root, "scripts/web"), "--no-build", "--port", "0"],
                       { cwd: root, stdio: ["ignore", "pipe", "pipe"] });
  let log = "";  // its request log, shown only if it ends
  served.stderr.on("data", (d) => { log += d; });
  try {
    const url = await new Promise((resolve, reject) => {
      let out = "";
      served.stdout.on("data", (d) => {
        out += d;
        const m = /Netful: (http:\/\/\S+)/.exec(out);
        if (m) resolve(m[1]);
      });
      served.on("exit", (code) => reject(new Error(`scripts/web ended (${code}): ${out}${log}`)));
    });
    const types = {};
    for (const f of ["", "manifest.webmanifest", "sw.js", "netful.wasm", "icon-512.png"])
      types[f] = (await fetch(url + f)).headers.get("content-type");
    assert.match(types[""], /^text\/html/);
    assert.equal(types["manifest.webmanifest"], "application/manifest+json");
    assert.match(types["sw.js"], /^(text|application)\/javascript/);
    assert.equal(types["netful.wasm"], "application/wasm");
    assert.equal(types["icon-512.png"], "image/png");
    await checkEncodings(url);
  } finally {
    served.kill();
  }
  // And the tests' own server, which must serve as scripts/web does.
  const own = await serve(site);
  try {
    await checkEncodings(own.url);
  } finally {
    own.server.close();
  }
  if (web.skip(t)) return;

  const { page } = await newPhone(t);
  await open(page);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const json = await (await fetch(link.href)).json();
    // Each icon as the browser decodes it: its size, and whether its corner is see-through.
    for (const icon of json.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      icon.decoded = `${img.naturalWidth}x${img.naturalHeight}`;
      icon.cornerAlpha = g.getImageData(0, 0, 1, 1).data[3];
      icon.middleAlpha = g.getImageData(c.width / 2, c.height / 2, 1, 1).data[3];
    }
    return json;
  });
  assert.equal(manifest.name, "Netful");
  assert.equal(manifest.short_name, "Netful");
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "portrait");
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  const icons = manifest.icons.map((i) => [i.sizes, i.purpose, i.decoded, i.cornerAlpha > 0, i.middleAlpha]);
  assert.deepEqual(icons, [
    ["192x192", "any", "192x192", false, 255],
    ["512x512", "any", "512x512", false, 255],
    ["512x512", "maskable", "512x512", true, 255],  // a mask may cut anywhere: no see-through corner
  ]);
  assert.deepEqual(page.problems, []);
});

test("a first visit downloads each file once, compressed; after it the game starts with the network off", async (t) => {
  if (web.skip(t)) return;
  const own = await serve(site);
  t.after(() => own.server.close());
  const { context, page } = await newPhone(t);
  await open(page, own.url);
  const builds = await untilCached(page, (b) => Object.keys(b).length === 1);
  assert.deepEqual(Object.values(builds)[0], [...built].sort(), "the whole build is kept");

  const once = Object.fromEntries([...built, "sw.js"].map((f) => [f, 1]));
  assert.deepEqual(downloads(own.requests), once, "the page and the worker's install download each file once");
  for (const r of own.requests.filter((q) => packed.includes(q.path) && q.status === 200))
    assert.match(r.encoding, /^(br|gzip)$/, `${r.path} came uncompressed`);
  console.log(`first visit: ${(wire(own.requests) / 1024).toFixed(0)} KB on the wire in ${own.requests.length} requests ` +
              `(${[...new Set(own.requests.map((r) => r.encoding || "identity"))].join(", ")})`);

  // A return with no new build: the kept files, and only the worker asked after.
  const back = own.requests.length;
  await page.reload();
  await started(page);
  await waitFrames(page, 10);
  assert.deepEqual(downloads(own.requests, back), {}, "a return downloads nothing");
  console.log(`return visit: ${wire(own.requests, back)} bytes on the wire in ${own.requests.length - back} requests ` +
              `(${own.requests.slice(back).map((r) => `${r.path} ${r.status}`).join(", ")})`);

  await context.setOffline(true);
  await page.reload();
  await started(page);
  await waitFrames(page, 10);
  assert.ok((await gameState(page)).meshesDrawn > 5, "the island is drawn");
  const second = await context.newPage();
  await open(second, own.url);  // a page opened afresh, as from the home screen in airplane mode
  await second.screenshot({ path: path.join(shots, "phone-1-offline.png") });
  assert.deepEqual(page.problems, []);
});

test("a new build replaces the kept one whole, and the old one is deleted", async (t) => {
  if (web.skip(t)) return;
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "netful-site-"));
  fs.cpSync(site, copy, { recursive: true });
  const own = await serve(copy);
  try {
    const { context, page } = await newPhone(t);
    await open(page, own.url);
    const [first] = Object.keys(await untilCached(page, (b) => Object.keys(b).length === 1));

    // The next build changes the page only; its worker and compressed copies are made as the
    // build makes them.
    const worker = path.join(copy, "sw.js");
    const buildKey = () => /const build = "([0-9a-f]+)"/.exec(fs.readFileSync(worker, "utf8"))[1];
    const key = buildKey();
    const html = path.join(copy, "index.html");
    fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<head>", '<head>\n<meta name="netful-build" content="next">'));
    rebuildSite(copy, ["index.html"]);
    assert.notEqual(buildKey(), key, "a changed build gets a new key");

    const isNext = () => page.evaluate(() => !!document.querySelector('meta[name="netful-build"]'));
    // The next visit finds the new worker; it fills its cache and takes over, deleting the old one.
    const next = `netful-${buildKey()}`;
    const back = own.requests.length;
    await page.reload();
    await started(page);
    let builds = null;
    for (let i = 0; i < 10 && !builds; ++i) {
      try {
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        builds = await untilCached(page, (b) => Object.keys(b).join() === next, 1200);
      } catch (e) {
        // A page still loading when the new build took over starts again on it; an install that
        // did not finish is tried again, as the browser does at a later visit.
        if (/never settled/.test(String(e))) continue;
        if (!/context was destroyed|navigat/i.test(String(e))) throw e;
        await started(page);
      }
    }
    assert.ok(builds, "the new build never took over");
    assert.ok(!(first in builds), "the old build's cache is deleted");
    assert.deepEqual(builds[next], [...built].sort(), "the new build is kept whole");
    const { "sw.js": workers, ...files } = downloads(own.requests, back);
    assert.deepEqual(files, { "index.html": 1 }, "the return downloads what changed, once; the rest is kept");
    assert.ok(workers >= 1);
    console.log(`return after a new page: ${wire(own.requests, back)} bytes on the wire ` +
                `(${own.requests.slice(back).map((r) => `${r.path} ${r.status}`).join(", ")})`);
    await page.reload();
    await started(page);
    assert.ok(await isNext(), "the page comes up on the new build");

    await context.setOffline(true);
    await page.reload();
    await started(page);
    assert.ok(await isNext(), "offline, the new build starts");
  } finally {
    own.server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("a new worker whose files the server does not hold yet is refused, and the kept build plays on", async (t) => {
  if (web.skip(t)) return;
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "netful-site-"));
  t.after(() => fs.rmSync(copy, { recursive: true, force: true }));
  fs.cpSync(site, copy, { recursive: true });
  const own = await serve(copy);
  t.after(() => own.server.close());
  const { context, page } = await newPhone(t);
  await open(page, own.url);
  const [first] = Object.keys(await untilCached(page, (b) => Object.keys(b).length === 1));

  // Half a deployment: the next build's worker is up, but the page is still the old one.
  const html = path.join(copy, "index.html");
  const old = Object.fromEntries(["", ".gz", ".br"].map((x) => [x, fs.readFileSync(html + x)]));
  fs.writeFileSync(html, old[""].toString().replace("<head>", '<head>\n<meta name="netful-build" content="next">'));
  rebuildSite(copy, ["index.html"]);
  for (const [x, bytes] of Object.entries(old)) fs.writeFileSync(html + x, bytes);

  await page.reload();
  await started(page);
  const outcome = await page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update();
    const w = r.installing || r.waiting;
    if (!w) return "no new worker";
    await new Promise((done) => {
      const settled = () => ["installed", "activated", "redundant"].includes(w.state) && done();
      w.addEventListener("statechange", settled);
      settled();
    });
    return w.state;
  });
  assert.equal(outcome, "redundant", "the half-deployed build's worker was installed");
  assert.deepEqual(await cachedBuilds(page), { [first]: [...built].sort() }, "the kept build is untouched");
  await context.setOffline(true);
  await page.reload();
  await started(page);
  await waitFrames(page, 3);
  assert.equal(await page.evaluate(() => !!document.querySelector('meta[name="netful-build"]')), false);
  assert.deepEqual(page.problems, []);
});

test("put away, the game stops where it is with its save made durable, and goes on from there", async (t) => {
  if (web.skip(t)) return;
  // A stand-in for the screen's wake lock, which headless chromium does not grant.
  const { page } = await newPhone(t, {}, () => {
    window.locksTaken = 0;
    Object.defineProperty(navigator, "wakeLock", { configurable: true, value: {
      request: async () => {
        window.locksTaken += 1;
        const lock = new EventTarget();
        lock.release = async () => { lock.released = true; lock.dispatchEvent(new Event("release")); };
        return lock;
      },
    } });
  });
  await open(page);
  await page.touchscreen.tap(195, 420);  // a touch starts the browser's audio
  await page.waitForFunction(() => Module.netfulAudio.ctx && Module.netfulAudio.ctx.state === "running");
  await page.waitForFunction(() => window.netful.awake());

  // A value stored this frame, and the page hidden before the frame's end could write it.
  const saved = await page.evaluate(() => {
    window.netful.setPref("coinAmountKey", 4242);
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
    return window.localStorage.getItem("netful.save");
  });
  assert.match(saved, /^4242 coinAmountKey$/m, "hiding wrote the frame's save");
  const away = await gameState(page);
  await animationFrames(page, 30);
  const still = await gameState(page);
  assert.equal(still.frame, away.frame, "no frames while away");
  assert.equal(still.time, away.time, "no game time while away");
  assert.ok(still.paused);
  assert.equal(await page.evaluate(() => Module.netfulAudio.ctx.state), "suspended");
  assert.equal(await page.evaluate(() => window.netful.awake()), false, "the screen may sleep");

  await setHidden(page, false);
  await page.waitForFunction((f) => window.netful.state().back.frame > f, away.frame);
  const back = await gameState(page);
  assert.equal(back.back.frame, away.frame + 1);
  assert.ok(Math.abs(back.back.step - 1 / 60) < 1e-6, `the first frame back stepped ${back.back.step} s, not the time away`);
  await page.waitForFunction(() => Module.netfulAudio.ctx.state === "running");
  await page.waitForFunction(() => window.netful.awake());
  assert.equal(await page.evaluate(() => window.locksTaken), 2, "the lock is taken again on return");

  // Put away, then closed or reloaded: the save has the last frame's progress.
  await page.evaluate(() => window.netful.setPref("coinAmountKey", 4343));
  await setHidden(page, true);
  await page.reload();
  await started(page);
  assert.equal((await gameState(page)).coins, 4343);
  assert.deepEqual(page.problems, []);
});

const everyButton = {
  hud: ["/UI/Game/BtnSettings", "/UI/Game/BtnCollection"],
  settings: ["/UI/Settings/Window/BtnSound", "/UI/Settings/Window/BtnVibrate", "/UI/Settings/Window/BtnCross"],
  collection: ["/UI/Collection/Window/BtnCross"],
  station: ["/UI/ShipUpgrade/BtnLeft", "/UI/ShipUpgrade/BtnRight", "/UI/ShipUpgrade/BtnCross"],
};

// Each button of a panel on show: at least 44 CSS pixels each way, and on the screen.
async function checkButtons(page, paths, viewport, shown = true) {
  for (const p of paths) {
    const r = await page.evaluate((at) => window.netful.rect(at), p);
    assert.ok(r, `${p} has no rectangle`);
    assert.ok(r[2] >= 44 && r[3] >= 44, `${p} is ${r[2].toFixed(1)} x ${r[3].toFixed(1)} CSS px`);
    if (shown) assert.ok(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= viewport.width && r[1] + r[3] <= viewport.height,
                         `${p} at ${r} is off the screen`);
  }
}

test("on the smallest phone every button is a comfortable touch, and held sideways the game waits upright", async (t) => {
  if (web.skip(t)) return;
  const viewport = { width: 320, height: 568 };
  const { page } = await newPhone(t, { viewport }, () => {
    navigator.vibrate = () => true;  // so the vibration switch shows too
  });
  await open(page);
  const rect = (p) => page.evaluate((at) => window.netful.rect(at), p);
  await checkButtons(page, everyButton.hud, viewport);
  await tapRect(page, await rect("/UI/Game/BtnSettings"));
  await page.waitForFunction(() => window.netful.state().settingsOpen);
  await waitFrames(page, 30);
  assert.ok((await gameState(page)).vibrationOffered);
  await checkButtons(page, everyButton.settings, viewport);
  await page.screenshot({ path: path.join(shots, "phone-2-settings-320.png") });
  await tapRect(page, await rect("/UI/Settings/Window/BtnCross"));
  await page.waitForFunction(() => !window.netful.state().settingsOpen);
  await tapRect(page, await rect("/UI/Game/BtnCollection"));
  await waitFrames(page, 30);
  await checkButtons(page, everyButton.collection, viewport);
  await tapRect(page, await rect("/UI/Collection/Window/BtnCross"));
  await checkButtons(page, everyButton.station, viewport, false);  // its panel opens at the station

  await page.setViewportSize({ width: 568, height: 320 });
  await page.waitForSelector("#turn", { state: "visible" });
  assert.match(await page.textContent("#turn"), /Turn your phone upright/);
  const sideways = await gameState(page);
  await animationFrames(page, 20);
  assert.equal((await gameState(page)).time, sideways.time, "the game waits while sideways");
  await page.screenshot({ path: path.join(shots, "phone-3-sideways.png") });
  await page.setViewportSize(viewport);
  await page.waitForSelector("#turn", { state: "hidden" });
  await page.waitForFunction((t0) => window.netful.state().time > t0, sideways.time);
  assert.deepEqual(page.problems, []);
});

// The page makes the context before the game asks for it: both must agree on its buffer.
test("a phone of pixel ratio 3 draws two pixels to the CSS pixel, unsmoothed; a ratio of 1 smooths", async (t) => {
  if (web.skip(t)) return;
  for (const [deviceScaleFactor, size, antialias] of [[3, [720, 1560], false], [1, [360, 780], true]]) {
    const { page } = await newPhone(t, { viewport: { width: 360, height: 780 }, deviceScaleFactor });
    await open(page);
    const drawn = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { size: [c.width, c.height], antialias: c.getContext("webgl2").getContextAttributes().antialias };
    });
    assert.deepEqual(drawn, { size, antialias }, `at a pixel ratio of ${deviceScaleFactor}`);
    assert.deepEqual((await gameState(page)).screen, [360, 780]);
  }
});

test("the HUD keeps clear of a notch and the home bar", async (t) => {
  if (web.skip(t)) return;
  const { page } = await newPhone(t);
  await open(page);
  const before = await page.evaluate(() => ({ gear: window.netful.rect("/UI/Game/BtnSettings"),
                                              coins: window.netful.rect("/UI/Game/CoinBar") }));
  const notch = { top: 47, right: 0, bottom: 34, left: 0 };
  // The insets as the browser reports them through env(safe-area-inset-*).
  await page.addStyleTag({ content: `#safe { padding: ${notch.top}px ${notch.right}px ${notch.bottom}px ${notch.left}px !important; }` });
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  await waitFrames(page, 3);
  const moved = await page.evaluate(() => ({ gear: window.netful.rect("/UI/Game/BtnSettings"),
                                             coins: window.netful.rect("/UI/Game/CoinBar") }));
  for (const k of ["gear", "coins"]) {
    assert.ok(Math.abs(moved[k][1] - before[k][1] - notch.top) < 0.5, `${k}: ${before[k]} -> ${moved[k]}`);
    assert.equal(moved[k][2], before[k][2], `${k} keeps its size`);
  }
  const canvas = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().top);
  assert.equal(canvas, 0, "the picture still goes under the notch");
  await page.screenshot({ path: path.join(shots, "phone-4-notch.png") });
});

// Sails from the dock toward the fish to the north-east until `n` fish are aboard.
async function catchFish(page, cdp, n) {
  const stick = { x: 195, y: 627, id: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [stick] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...stick, y: stick.y - 72 }] });
  await page.waitForFunction(() => window.netful.state().inBoat);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...stick, x: stick.x + 51, y: stick.y - 51 }] });
  await page.waitForFunction((count) => window.netful.state().carried >= count, n);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

test("a catch buzzes the phone while the vibration switch is on, and not while it is off", async (t) => {
  if (web.skip(t)) return;
  const { context, page } = await newPhone(t, {}, () => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  const cdp = await context.newCDPSession(page);
  await open(page);
  // A save with every tank bought: every species may be caught.
  await page.evaluate(() => {
    for (let i = 0; i < 4; ++i) window.netful.setPref(`tankStatusKey${i}`, 1);
    window.netful.setPref("playerLevelKey", 4);
  });
  await waitFrames(page, 2);
  await page.reload();
  await started(page);
  const rect = (p) => page.evaluate((at) => window.netful.rect(at), p);
  async function flipVibration() {
    await tapRect(page, await rect("/UI/Game/BtnSettings"));
    await page.waitForFunction(() => window.netful.state().settingsOpen);
    await waitFrames(page, 20);
    await tapRect(page, await rect("/UI/Settings/Window/BtnVibrate"));
    await waitFrames(page, 2);
    await tapRect(page, await rect("/UI/Settings/Window/BtnCross"));
    await page.waitForFunction(() => !window.netful.state().settingsOpen);
  }
  const switchedOff = () => page.evaluate(() => window.netful.getPref("vibrationOffKey", 0));

  assert.ok((await gameState(page)).vibrationOffered, "a phone that can vibrate gets the switch");
  await flipVibration();
  assert.equal(await switchedOff(), 1);
  await catchFish(page, cdp, 1);
  assert.deepEqual(await page.evaluate(() => window.buzzes), [], "switched off: no buzz");

  await flipVibration();
  assert.equal(await switchedOff(), 0);
  const carried = (await gameState(page)).carried;
  await catchFish(page, cdp, carried + 1);
  const buzzes = await page.evaluate(() => window.buzzes);
  assert.ok(buzzes.length >= 1 && buzzes.every((ms) => ms === 20), `buzzes: ${buzzes}`);
  await page.screenshot({ path: path.join(shots, "phone-5-caught.png") });
  assert.deepEqual(page.problems, []);
});
