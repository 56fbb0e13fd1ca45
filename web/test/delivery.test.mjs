// The delivery boat's first load, played by touch in Debian's chromium as a phone: from a save
// with the island bought and the delivery boat with it, the player walks onto the dock, sails out
// over the fish with the thumb held, and lets go; the delivery boat comes for the load, which is
// told in a line as the net count drops, and lands it on the trolley, told again as the trolley's
// count shows.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { gameState, phone, started, until, useBrowser, waitFrames } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
const web = useBrowser(site, shots, "netful.wasm");

// Four tanks, the land and the delivery boat bought, the widest net: every fish in the sea may be
// netted, and nothing is carried yet.
const save = {
  sessioncountkey: 2, playerLevelKey: 4, coinAmountKey: 500, landExpandStatuskey: 1, deliveryBoatBoughtKey: 1,
  boatIndexKey: 2, tankStatusKey0: 1, tankStatusKey1: 1, tankStatusKey2: 1, tankStatusKey3: 1,
};

test("the delivery boat's first load is fetched, told and put on the trolley, played by touch", async (t) => {
  if (web.skip(t)) return;
  const context = await web.browser.newContext(phone);
  t.after(() => context.close().catch(() => {}));
  context.setDefaultTimeout(120000);  // SwiftShader draws on the CPU: a busy machine is slow, not wrong
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const shot = (name) => page.screenshot({ path: path.join(shots, name) });

  await page.goto(web.address);
  await started(page);
  for (const [key, value] of Object.entries(save))
    await page.evaluate(([k, v]) => window.netful.setPref(k, v), [key, value]);
  await waitFrames(page, 2);  // the frame's end writes them
  await page.reload();
  await started(page);
  await waitFrames(page, 3);
  let s = await gameState(page);
  assert.equal(s.coins, 500, "the save set up near the delivery boat's first load");
  assert.equal(s.carried, 0);
  assert.equal(s.trolleyLoad, undefined, "an empty trolley shows no count");

  // Thumb down low on the screen and pushed up past the stick's rim: up the beach onto the dock,
  // aboard, and on out over the fish, held until the net holds a few.
  const thumb = { x: 195, y: 640, id: 1 };
  await touch("touchStart", [thumb]);
  for (let i = 1; i <= 10; ++i) await touch("touchMove", [{ ...thumb, y: thumb.y - 9 * i }]);
  s = await until(page, "aboard", (x) => x.inBoat);
  s = await until(page, "a few fish in the net", (x) => x.carried >= 3);
  await touch("touchEnd", []);
  await shot("delivery-1-netted.png");

  // The delivery boat sails out to the net and takes the load: the line says how many, and the
  // net count drops with it.
  s = await until(page, "the load taken", (x) => /^The delivery boat took \d+ fish to market$/.test(x.notice || ""));
  const taken = Number(/took (\d+)/.exec(s.notice)[1]);
  assert.ok(taken >= 3, `it took ${taken} fish`);
  assert.ok(s.carried < taken, `the net still counts ${s.carried} of the ${taken} taken`);
  await shot("delivery-2-taken.png");

  // At the landing it puts them on the trolley: told again, and the trolley's count shows on the
  // screen far out at sea.
  s = await until(page, "the load landed", (x) => /on the trolley$/.test(x.notice || ""));
  assert.equal(s.notice, `The delivery boat put ${taken} fish on the trolley`);
  s = await until(page, "the trolley's count", (x) => x.trolleyLoad !== undefined);
  assert.equal(Number(s.trolleyLoad), taken);
  assert.ok(s.inBoat, "the player is still at sea");
  await shot("delivery-3-landed.png");
  assert.deepEqual(problems, []);
});
