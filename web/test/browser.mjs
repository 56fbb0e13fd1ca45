// How the tests start Debian's chromium: never a browser a tool downloads.
import { execFileSync } from "node:child_process";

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
