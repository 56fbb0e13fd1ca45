// The browser's save: a damaged save keeps what still reads and is kept aside exactly, the
// newer of the localStorage item and its IndexedDB copy is read at start, and a browser killed
// right after a purchase keeps it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { chromiumArgs, chromiumPath, gameState, phone, started, useBrowser, waitFrames } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
const web = useBrowser(site, shots, "netful.wasm");

async function newPhone(t) {
  const context = await web.browser.newContext(phone);
  t.after(() => context.close().catch(() => {}));
  context.setDefaultTimeout(120000);  // SwiftShader draws on the CPU: a busy machine is slow, not wrong
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.problems = problems;
  return page;
}

async function open(page, reload = false) {
  if (reload) await page.reload();
  else await page.goto(web.address);
  await started(page);
  await waitFrames(page, 3);
}

const getPref = (page, key) => page.evaluate((k) => window.netful.getPref(k, -1), key);

// Both copies as they are stored: { local: { text, seq }, durable: { text, seq } }, null where absent.
function copies(page, name = "netful.save") {
  return page.evaluate((n) => new Promise((resolve, reject) => {
    const text = localStorage.getItem(n);
    const local = text === null ? null : { text, seq: Number(localStorage.getItem(n + ".seq")) };
    const open = indexedDB.open("netful", 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction("saves").objectStore("saves").get(n);
      get.onsuccess = () => { open.result.close(); resolve({ local, durable: get.result || null }); };
    };
  }), name);
}

// Puts a copy in IndexedDB as the game would have, or deletes it (record null).
function putDurable(page, name, record) {
  return page.evaluate(([n, r]) => new Promise((resolve, reject) => {
    const open = indexedDB.open("netful", 1);
    open.onsuccess = () => {
      const tx = open.result.transaction("saves", "readwrite");
      if (r) tx.objectStore("saves").put(r, n);
      else tx.objectStore("saves").delete(n);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), [name, record]);
}

function putLocal(page, text, seq) {
  return page.evaluate(([t, s]) => {
    if (t === null) localStorage.removeItem("netful.save");
    else localStorage.setItem("netful.save", t);
    if (s === null) localStorage.removeItem("netful.save.seq");
    else localStorage.setItem("netful.save.seq", String(s));
  }, [text, seq]);
}

test("a damaged save keeps every line that still reads, and its kept copy is exactly what was there", async (t) => {
  if (web.skip(t)) return;
  const page = await newPhone(t);
  await open(page);
  const cases = [
    // A NUL used to cut the text short: everything after it was lost. The lone surrogate has no
    // UTF-8 form, so only a copy of the browser's own string keeps it.
    { why: "a NUL and a lone surrogate inside lines",
      text: "netful-save 1\n4321 coinAmountKey\n5 nul\0here\n2 testKey\n6 odd\uD800key\n7 afterKey\n",
      kept: { coinAmountKey: 4321, testKey: 2, afterKey: 7 } },
    { why: "CR LF line ends", text: "netful-save 1\r\n1234 coinAmountKey\r\n3 testKey\r\n",
      kept: { coinAmountKey: 1234, testKey: 3 } },
    { why: "a damaged first line", text: "netfu\0-save 1\n999 coinAmountKey\n4 testKey\n",
      kept: { coinAmountKey: 999, testKey: 4 } },
  ];
  for (const [i, c] of cases.entries()) {
    await putLocal(page, c.text, (i + 1) * 1e9);  // newer than anything the game wrote
    await open(page, true);
    for (const [key, value] of Object.entries(c.kept)) assert.equal(await getPref(page, key), value, `${c.why}: ${key}`);
    assert.match(await page.textContent("#note"), /^Part of your saved game could not be read/, c.why);
    const name = `netful.save.corrupt-${i + 1}`;
    const kept = await copies(page, name);
    assert.ok(kept.local.text === c.text, `${c.why}: the kept copy differs: ${JSON.stringify(kept.local.text)}`);
    assert.ok(kept.durable.text === c.text, `${c.why}: the kept durable copy differs`);
  }
  assert.deepEqual(page.problems, []);
});

test("the newer of the two copies is read at start, and a copy only in IndexedDB is restored", async (t) => {
  if (web.skip(t)) return;
  const page = await newPhone(t);
  await open(page);
  await page.evaluate(() => window.netful.setPref("coinAmountKey", 1111));
  await waitFrames(page, 2);
  await page.evaluate(() => window.netful.durable());
  const written = await copies(page);
  assert.equal(written.durable.seq, written.local.seq, "each frame's save goes to both, under one number");
  assert.equal(written.durable.text, written.local.text);

  // localStorage lost (as a kill soon after a write loses it), or left behind.
  await putLocal(page, null, null);
  await open(page, true);
  assert.equal((await gameState(page)).coins, 1111, "restored from IndexedDB alone");
  await putLocal(page, "netful-save 1\n5 coinAmountKey\n", 1);
  await open(page, true);
  assert.equal((await gameState(page)).coins, 1111, "a stale localStorage item lost to the durable copy");

  const seq = (await copies(page)).durable.seq;
  await putDurable(page, "netful.save", { seq: seq + 10, text: "netful-save 1\n2222 coinAmountKey\n" });
  await open(page, true);
  assert.equal((await gameState(page)).coins, 2222, "the newer durable copy wins");

  await putLocal(page, "netful-save 1\n3333 coinAmountKey\n", seq + 100);
  await open(page, true);
  assert.equal((await gameState(page)).coins, 3333, "the newer localStorage item wins");
  await page.evaluate(() => window.netful.setPref("coinAmountKey", 3334));
  await waitFrames(page, 2);
  await page.evaluate(() => window.netful.durable());
  const next = await copies(page);
  assert.ok(next.local.seq > seq + 100, `the next write numbers past the newer copy, not ${next.local.seq}`);
  assert.equal(next.durable.seq, next.local.seq);
  assert.deepEqual(page.problems, []);
});

test("a page put away hands the frame's save to the durable copy at once", async (t) => {
  if (web.skip(t)) return;
  const page = await newPhone(t);
  await open(page);
  // Stored this frame, and hidden before the frame's end could write it.
  await page.evaluate(() => {
    window.netful.setPref("coinAmountKey", 4242);
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.evaluate(() => window.netful.durable());
  const kept = await copies(page);
  assert.match(kept.durable.text, /^4242 coinAmountKey$/m);
  assert.equal(kept.durable.seq, kept.local.seq);
});

// Debian's chromium on a profile folder of its own, as a process this test can kill.
async function startChromium(profile) {
  const child = spawn(chromiumPath(), [...chromiumArgs, "--headless", "--remote-debugging-port=0",
                                       `--user-data-dir=${profile}`, "--window-size=1280,720", "about:blank"],
                      { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let seen = "";
    child.stderr.on("data", (d) => {
      seen += d;
      const m = /DevTools listening on (ws:\S+)/.exec(seen);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`chromium exited (${code}): ${seen}`)));
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  context.setDefaultTimeout(120000);
  return { child, browser, page: context.pages()[0] || await context.newPage() };
}

function kill(child) {
  const gone = new Promise((resolve) => child.once("exit", resolve));
  process.kill(-child.pid, "SIGKILL");  // the browser and every process it started: no clean unload
  return gone;
}

// Steers with the mouse (the desktop's stick) onto the first tank's pad, where standing buys it.
async function buyFirstTank(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const pad = { x: -14, z: -6 };
  const thumb = { x: box[0] + box[2] / 2, y: box[1] + box[3] * 0.76 };
  await page.mouse.move(thumb.x, thumb.y);
  await page.mouse.down();
  for (let step = 0; step < 1000; ++step) {
    const s = await gameState(page);
    const dx = pad.x - s.player[0], dz = pad.z - s.player[2];
    const away = Math.hypot(dx, dz);
    if (away < 0.6 || s.coins < 100) break;
    await page.mouse.move(thumb.x + (40 * dx) / away, thumb.y - (40 * dz) / away);
    await waitFrames(page, 2);
  }
  await page.mouse.up();
  await page.waitForFunction(() => window.netful.getPref("playerLevelKey", 0) === 1);
}

test("a browser killed right after a purchase keeps it", async (t) => {
  if (web.skip(t)) return;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "netful-kill-"));
  t.after(() => fs.rmSync(profile, { recursive: true, force: true }));
  let run = await startChromium(profile);
  t.after(() => run.child.exitCode === null && run.child.signalCode === null && kill(run.child));
  await run.page.goto(web.address);
  await started(run.page);
  assert.equal((await gameState(run.page)).coins, 100, "a new game");
  await buyFirstTank(run.page);
  await run.page.waitForFunction(() => window.netful.state().coinsText === "0");
  await run.page.evaluate(() => window.netful.durable());
  await kill(run.child);

  run = await startChromium(profile);
  await run.page.goto(web.address);
  await started(run.page);
  assert.equal(await getPref(run.page, "playerLevelKey"), 1, "the bought tank is there after the kill");
  assert.equal(await getPref(run.page, "tankStatusKey0"), 1);
  assert.equal((await gameState(run.page)).coins, 0);
});
