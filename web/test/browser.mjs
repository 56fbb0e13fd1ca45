// How the tests start Debian's chromium: never a browser a tool downloads.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// WebGL 2 through SwiftShader, with nothing reaching out to the network; no sandbox, since CI
// runs as root.
export const chromiumArgs = [
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-sandbox",
];

export function chromiumPath() {
  if (process.env.NETFUL_CHROMIUM) return process.env.NETFUL_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
  } catch {
    return "";
  }
}

// The running game's hooks (window.netful), for tests that drive a page of their own.
export const gameState = (page) => page.evaluate(() => window.netful.state());

// Waits for the first frame; fails with the page's own message when it could not start.
export async function started(page) {
  await page.waitForFunction(() => window.netfulFirstFrameMs !== undefined || window.netfulFailed, null,
                             { timeout: 120000 });
  const failed = await page.evaluate(() => window.netfulFailed);
  if (failed !== undefined) throw new Error(`the page says: ${failed}`);
}

export async function waitFrames(page, n) {
  const start = (await gameState(page)).frame;
  await page.waitForFunction((target) => window.netful.state().frame >= target, start + n);
}

// Polls the game's state until `holds` is true of it; fails with the last state seen.
export async function until(page, what, holds, frames = 60 * 90) {
  let s = await gameState(page);
  const last = s.frame + frames;
  while (!holds(s)) {
    assert.ok(s.frame < last, `${what}: not after ${frames} frames; the game: ${JSON.stringify(s)}`);
    await waitFrames(page, 2);
    s = await gameState(page);
  }
  return s;
}

// The page's own animation frames, whether or not the game plays in them: a wait that takes the
// same time as a few game frames without asking the game for anything.
export function animationFrames(page, n) {
  return page.evaluate((count) => new Promise((done) => {
    const next = (left) => (left === 0 ? done() : requestAnimationFrame(() => next(left - 1)));
    next(count);
  }), n);
}

export async function tapRect(page, rect) {
  await page.touchscreen.tap(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
}

// Starts Debian's chromium for a file of tests: { browser }, or { cannotStart } saying why not,
// for the tests to skip with.
export async function launch() {
  const executablePath = chromiumPath();
  if (!executablePath) return { cannotStart: "no chromium on PATH (Debian's package: chromium)" };
  try {
    return { browser: await chromium.launch({ executablePath, args: chromiumArgs }) };
  } catch (e) {
    return { cannotStart: `chromium cannot start here: ${String(e.message).split("\n")[0]}` };
  }
}

// For a file of browser tests: serves the built site and starts chromium before its tests, and
// stops both after them. The result holds `browser` and the site's `address` once started;
// `skip(t)` skips a test (true) where chromium cannot start here.
export function useBrowser(site, shots, needs) {
  const web = { browser: null, address: "", cannotStart: "", server: null };
  before(async () => {
    fs.mkdirSync(shots, { recursive: true });
    assert.ok(fs.existsSync(path.join(site, needs)), `no web build in ${site}; run scripts/web --build-only`);
    ({ server: web.server, url: web.address } = await serve(site));
    ({ browser: web.browser, cannotStart: web.cannotStart = "" } = await launch());
  });
  after(async () => {
    if (web.browser) await web.browser.close();
    if (web.server) web.server.close();
  });
  web.skip = (t) => {
    if (!web.cannotStart) return false;
    t.skip(web.cannotStart);
    return true;
  };
  return web;
}
