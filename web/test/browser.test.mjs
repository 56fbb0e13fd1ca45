// Plays the web build in Debian's chromium as a phone would: 390 x 844 CSS pixels at a device
// pixel ratio of 2, touch only. Screenshots of each step go to NETFUL_SHOTS.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { phone, useBrowser } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
let context, page, cdp;
const web = useBrowser(site, shots, "netful.wasm");


async function openGame() {
  if (context) await context.close();
  context = await web.browser.newContext(phone);
  context.setDefaultTimeout(120000);  // SwiftShader draws on the CPU: a busy machine is slow, not wrong
  page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.problems = problems;
  cdp = await context.newCDPSession(page);
  await loadGame();
}

async function loadGame(reload = false) {
  if (reload) await page.reload();
  else await page.goto(web.address);
  await page.waitForFunction(() => window.netfulFirstFrameMs !== undefined || window.netfulFailed, null,
                             { timeout: 120000 });
  const failed = await page.evaluate(() => window.netfulFailed);
  assert.equal(failed, undefined, `the page says: ${failed}`);
  await waitFrames(3);
}

const state = () => page.evaluate(() => window.netful.state());

async function waitFrames(n) {
  const start = (await state()).frame;
  await page.waitForFunction((target) => window.netful.state().frame >= target, start + n);
}

async function picture() {
  const asked = (await state()).frame;
  await page.evaluate(() => window.netful.askForPicture());
  await page.waitForFunction((after) => (window.netful.state().picture || { frame: -1 }).frame > after, asked);
  return (await state()).picture;
}

async function shot(name) {
  await page.screenshot({ path: path.join(shots, name) });
}

function centre(rect) {
  return { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2 };
}

async function touch(type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

async function tap(rect) {
  const c = centre(rect);
  await page.touchscreen.tap(c.x, c.y);
}

test("the page draws the island", async (t) => {
  if (web.skip(t)) return;
  await openGame();
  const first = await page.evaluate(() => window.netfulFirstFrameMs);
  console.log(`first frame ${first.toFixed(0)} ms after the page started loading`);
  const s = await state();
  assert.deepEqual(s.screen, [390, 844], "the canvas fills the phone's screen");
  const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  assert.deepEqual(canvas, [780, 1688], "the drawing buffer is at the device's pixel ratio");
  assert.ok(s.meshesDrawn > 5, `only ${s.meshesDrawn} meshes drawn`);
  const pic = await picture();
  assert.ok(pic.clearShare < 0.5, `${pic.clearShare} of the picture is bare background`);
  assert.ok(pic.colours > 30, `only ${pic.colours} colours: nothing but sea and flat shapes`);
  const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, window.innerHeight]);
  assert.ok(scroll[0] <= scroll[1], "the page does not scroll");
  assert.deepEqual(page.problems, []);
  await shot("1-island.png");
});

test("a touch drag moves the player", async (t) => {
  if (web.skip(t)) return;
  const start = await state();
  const picBefore = await picture();
  const from = { x: 195, y: 640, id: 1 };
  await touch("touchStart", [from]);
  for (let i = 1; i <= 10; ++i) await touch("touchMove", [{ ...from, y: from.y - 8 * i }]);
  await waitFrames(40);
  await shot("2-dragging.png");
  await touch("touchEnd", []);
  await waitFrames(5);
  const afterDrag = await state();
  const audio = await page.evaluate(() => ({ state: Module.netfulAudio.ctx && Module.netfulAudio.ctx.state,
                                              played: Module.netfulAudio.played || 0 }));
  assert.equal(audio.state, "running", "the first touch started the browser's audio");
  assert.ok(audio.played > 0, "boarding the boat played a sound");
  const moved = Math.hypot(afterDrag.player[0] - start.player[0], afterDrag.player[2] - start.player[2]);
  assert.ok(moved > 0.5, `the player moved only ${moved} units`);
  assert.equal(afterDrag.pointersDown, 0, "the finger is up");
  assert.notEqual((await picture()).digest, picBefore.digest, "the picture did not change");
  // A drag that boarded the boat leaves it gliding to its stop for a moment: the player must come
  // to rest soon after, and stay there.
  let still = (await state()).player;
  let resting = false;
  for (let tries = 0; tries < 15 && !resting; ++tries) {
    await waitFrames(20);
    const now = (await state()).player;
    resting = now.every((v, i) => v === still[i]);
    still = now;
  }
  assert.ok(resting, `the player is still moving 300 frames after the finger lifted: ${still}`);
  await shot("3-moved.png");
});

test("the settings button opens its panel and the cross closes it, also as a second finger", async (t) => {
  if (web.skip(t)) return;
  const button = await page.evaluate(() => window.netful.rect("/UI/Game/BtnSettings"));
  await tap(button);
  await page.waitForFunction(() => window.netful.state().settingsOpen);
  await waitFrames(30);  // the panel's punch settles
  await shot("4-settings-open.png");
  const cross = await page.evaluate(() => window.netful.rect("/UI/Settings/Window/BtnCross"));
  await tap(cross);
  await page.waitForFunction(() => !window.netful.state().settingsOpen);
  await waitFrames(5);
  await shot("5-settings-closed.png");

  // One finger steers while a second one presses the button.
  const steer = { x: 195, y: 640, id: 1 };
  const press = { ...centre(button), id: 2 };
  await touch("touchStart", [steer]);
  await touch("touchMove", [{ ...steer, y: steer.y - 60 }]);
  await waitFrames(2);
  await touch("touchStart", [{ ...steer, y: steer.y - 60 }, press]);
  await waitFrames(2);
  assert.equal((await state()).pointersDown, 2);
  await touch("touchEnd", [press]);  // CDP lists the points that end
  await page.waitForFunction(() => window.netful.state().settingsOpen);
  assert.equal((await state()).pointersDown, 1, "the steering finger is still down");
  await touch("touchEnd", []);
  await waitFrames(30);
  await shot("6-settings-second-finger.png");
  await tap(await page.evaluate(() => window.netful.rect("/UI/Settings/Window/BtnCross")));
  await page.waitForFunction(() => !window.netful.state().settingsOpen);
});

test("a value saved before a reload is there after it", async (t) => {
  if (web.skip(t)) return;
  await page.evaluate(() => window.netful.setPref("coinAmountKey", 4321));
  await waitFrames(2);  // the frame's end writes it
  const saved = await page.evaluate(() => window.localStorage.getItem("netful.save"));
  assert.match(saved, /^netful-save 1\n/);
  await loadGame(true);
  const s = await state();
  assert.equal(s.coins, 4321, "the game read the saved coins");
  assert.equal(s.coinsText, "4321", "and shows them");
  await shot("7-after-reload.png");
});

test("a save that cannot be read is kept aside and the game starts clean", async (t) => {
  if (web.skip(t)) return;
  // Newer than the save's durable copy, which would otherwise be read instead.
  await page.evaluate(() => {
    window.localStorage.setItem("netful.save", "not a save");
    window.localStorage.setItem("netful.save.seq", String(Number(window.localStorage.getItem("netful.save.seq")) + 1));
  });
  await loadGame(true);
  assert.equal((await state()).coins, 100, "a new game starts with the default coins");
  const kept = await page.evaluate(() => window.localStorage.getItem("netful.save.corrupt-1"));
  assert.equal(kept, "not a save");
  assert.equal(await page.textContent("#note"),
               "Your saved game could not be read, so a new game has started. " +
               "The old save is kept as 'netful.save.corrupt-1' in this browser's storage.");
});

test("a second tab takes the save over and the first one stops", async (t) => {
  if (web.skip(t)) return;
  const second = await context.newPage();
  await second.goto(web.address);
  await second.waitForFunction(() => window.netfulFirstFrameMs !== undefined);
  await page.waitForSelector("#failed", { state: "visible" });
  assert.match(await page.textContent("#failed"), /another tab/);
  const stopped = await page.evaluate(() => window.netful.state());
  assert.equal(stopped, null, "the first tab's game is gone");
  const frame = (await second.evaluate(() => window.netful.state())).frame;
  await second.waitForFunction((f) => window.netful.state().frame > f + 5, frame);
  await page.screenshot({ path: path.join(shots, "8-other-tab.png") });
  await second.close();
});

test("on a desktop browser the mouse steers and clicks, in the page's portrait column", async (t) => {
  if (web.skip(t)) return;
  const desk = await web.browser.newContext({ viewport: { width: 1280, height: 720 } });
  desk.setDefaultTimeout(120000);
  const p = await desk.newPage();
  await p.goto(web.address);
  await p.waitForFunction(() => window.netfulFirstFrameMs !== undefined);
  const box = await p.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  assert.ok(Math.abs(box[2] - 405) < 1 && box[3] === 720 && box[0] > 400, `the canvas is at ${box}`);
  assert.equal(await p.isVisible("#turn"), false, "a wide screen shows the column, not the turn-upright screen");
  assert.equal((await p.evaluate(() => window.netful.state())).vibrationOffered, false,
               "a desktop has no motor: no vibration switch");
  const start = (await p.evaluate(() => window.netful.state())).player;
  await p.mouse.move(box[0] + box[2] / 2, box[1] + 560);
  await p.mouse.down();
  for (let i = 1; i <= 10; ++i) await p.mouse.move(box[0] + box[2] / 2 + 6 * i, box[1] + 560 - 4 * i);
  const held = (await p.evaluate(() => window.netful.state())).frame;
  await p.waitForFunction((f) => window.netful.state().frame > f + 40, held);
  await p.mouse.up();
  const moved = (await p.evaluate(() => window.netful.state())).player;
  assert.ok(Math.hypot(moved[0] - start[0], moved[2] - start[2]) > 0.5, "the mouse drag moved the player");
  const button = await p.evaluate(() => window.netful.rect("/UI/Game/BtnSettings"));
  await p.mouse.click(box[0] + button[0] + button[2] / 2, box[1] + button[1] + button[3] / 2);
  await p.waitForFunction(() => window.netful.state().settingsOpen);
  await p.screenshot({ path: path.join(shots, "9-desktop.png") });
  await desk.close();
});

test("without WebGL 2 the page says so", async (t) => {
  if (web.skip(t)) return;
  const bare = await web.browser.newContext(phone);
  bare.setDefaultTimeout(120000);
  const p = await bare.newPage();
  await p.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : real.call(this, kind, ...rest);
    };
  });
  await p.goto(web.address);
  await p.waitForSelector("#failed", { state: "visible" });
  assert.match(await p.textContent("#failed"), /WebGL 2/);
  await p.screenshot({ path: path.join(shots, "10-no-webgl2.png") });
  await bare.close();
});

test("a new player drags the stick to the first tank's pad and buys the tank", async (t) => {
  if (web.skip(t)) return;
  // A phone of its own, so a fresh save: 100 coins, the price of the first tank.
  const own = await web.browser.newContext(phone);
  own.setDefaultTimeout(120000);
  const p = await own.newPage();
  const problems = [];
  p.on("pageerror", (e) => problems.push(String(e)));
  const finger = await own.newCDPSession(p);
  const drag = (type, points) => finger.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const now = () => p.evaluate(() => window.netful.state());
  const frames = async (n) => {
    const f = (await now()).frame;
    await p.waitForFunction((target) => window.netful.state().frame >= target, f + n);
  };
  await p.goto(web.address);
  await p.waitForFunction(() => window.netfulFirstFrameMs !== undefined || window.netfulFailed);
  assert.equal(await p.evaluate(() => window.netfulFailed), undefined);
  await frames(3);
  assert.equal((await now()).coins, 100, "a new game");

  // The first step's target: the first tank's amber pad, west of the start, where the tank will
  // stand. The thumb stays down and the stick is turned toward the pad as the player goes, the
  // screen's up being north.
  const pad = { x: -14, z: -6 };
  const thumb = { x: 195, y: 640, id: 1 };
  await drag("touchStart", [thumb]);
  let s = await now();
  for (let step = 0; step < 1000; ++step) {
    s = await now();
    const dx = pad.x - s.player[0], dz = pad.z - s.player[2];
    const away = Math.hypot(dx, dz);
    if (away < 0.6 || s.coins < 100) break;
    await drag("touchMove", [{ ...thumb, x: thumb.x + (70 * dx) / away, y: thumb.y - (70 * dz) / away }]);
    await frames(2);
  }
  await drag("touchEnd", []);
  assert.ok(Math.hypot(pad.x - s.player[0], pad.z - s.player[2]) < 1.3 || s.coins < 100,
            `the player stopped at ${s.player}, off the pad`);

  // Standing on the pad pays the price in; the tank is built and the level badge turns to 1.
  await p.waitForFunction(() => window.netful.getPref("playerLevelKey", 0) === 1);
  await p.waitForFunction(() => window.netful.state().coinsText === "0");
  await frames(2);  // the frame's end writes the save
  const saved = await p.evaluate(() => window.localStorage.getItem("netful.save"));
  assert.match(saved, /^1 playerLevelKey$/m, "the bought tank is in the browser's save");
  assert.match(saved, /^1 tankStatusKey0$/m);
  await p.screenshot({ path: path.join(shots, "11-first-tank-bought.png") });
  assert.deepEqual(problems, []);
  await own.close();
});
