// Times the web build in headless chromium as a phone of 360 x 780 CSS pixels at a pixel ratio
// of 3. The first frame: five cold loads in fresh contexts, from the start of the navigation to
// the first frame handed to the GPU and to its pixels drawn (read back). Then a mid-range phone's
// stand-in: frames per second sailing over the sea with the page's CPU slowed 4x through the
// DevTools protocol, against the same page unslowed.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { chromiumArgs, chromiumPath } from "./browser.mjs";

const measured = { viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const { server, url } = await serve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const list = (xs) => xs.map((t) => t.toFixed(0)).join(", ");

const handed = [], drawn = [];
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext(measured);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.netfulFirstFrameMs !== undefined, null, { timeout: 90000 });
  handed.push(await page.evaluate(() => window.netfulFirstHandedMs));
  drawn.push(await page.evaluate(() => window.netfulFirstFrameMs));
  await context.close();
}
console.log(`first frame in headless chromium at 360 x 780, pixel ratio 3, from navigation, five cold loads:`);
console.log(`  handed to the GPU: median ${median(handed).toFixed(0)} ms (${list(handed)})`);
console.log(`  drawn, read back:  median ${median(drawn).toFixed(0)} ms (${list(drawn)})` +
            (median(drawn) > 1000 ? " - over the 1.0 s aim" : ""));

// Aboard and out to sea with a finger held on the stick, then frames counted over a few seconds.
const context = await browser.newContext(measured);
context.setDefaultTimeout(120000);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await page.goto(url);
await page.waitForFunction(() => window.netfulFirstFrameMs !== undefined);
const state = () => page.evaluate(() => window.netful.state());
const finger = { x: 180, y: 600, id: 1 };
await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...finger, y: 520 }] });
await page.waitForFunction(() => window.netful.state().inBoat);
await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...finger, x: 240, y: 540 }] });
const sailFrom = (await state()).time;
await page.waitForFunction((t) => window.netful.state().time > t + 3, sailFrom);
async function framesPerSecond(seconds) {
  const start = { frame: (await state()).frame, at: await page.evaluate(() => performance.now()) };
  await page.waitForTimeout(seconds * 1000);
  const end = { frame: (await state()).frame, at: await page.evaluate(() => performance.now()) };
  return { fps: (end.frame - start.frame) / ((end.at - start.at) / 1000), cpuMs: (await state()).frameCpuMs };
}
// Slowed and unslowed by turns, three times each, so a machine busy with other work weighs on
// both alike; the median of each.
const runs = { slowed: [], free: [] };
for (let i = 0; i < 3; ++i) {
  runs.free.push(await framesPerSecond(3));
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.waitForTimeout(500);
  runs.slowed.push(await framesPerSecond(3));
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await page.waitForTimeout(500);
}
const middle = (rs) => [...rs].sort((a, b) => a.fps - b.fps)[1];
const slowed = middle(runs.slowed), free = middle(runs.free);
await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
const s = await state();
console.log(`sailing over the sea (${s.meshesDrawn} meshes drawn), frames per second over three turns of 3 s:`);
const line = (r) => `median ${r.fps.toFixed(1)} (the page's thread ${r.cpuMs.toFixed(1)} ms a frame)`;
console.log(`  CPU slowed 4x: ${line(slowed)}${slowed.fps < 30 ? " - under the 30 aim" : ""}`);
console.log(`  unslowed:      ${line(free)}; slowed/unslowed ${(slowed.fps / free.fps).toFixed(2)}`);
await browser.close();
server.close();
