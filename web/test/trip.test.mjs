// The trip in the browser, played by touch as a phone: from a save with the island won, the player
// walks onto its dock pad and is sailed to the lagoon; the lagoon's records then set as won, a
// reload comes back to the lagoon (the map in "mapIDkey"), and its own pad sails the player home
// to the island, the wallet carried.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { gameState, phone, started, until, useBrowser, waitFrames } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
const web = useBrowser(site, shots, "netful.wasm");

// A map won: four tanks and the land, the island's keys as they are, the lagoon's behind its prefix.
const won = (prefix) => ({
  [prefix + "playerLevelKey"]: 4, [prefix + "landExpandStatuskey"]: 1, [prefix + "expandPriceKey"]: 0,
  [prefix + "tankStatusKey0"]: 1, [prefix + "tankStatusKey1"]: 1, [prefix + "tankStatusKey2"]: 1,
  [prefix + "tankStatusKey3"]: 1, [prefix + "tankPriceKey0"]: 0, [prefix + "tankPriceKey1"]: 0,
  [prefix + "tankPriceKey2"]: 0, [prefix + "tankPriceKey3"]: 0,
});
// The island won, with coins for the island pad's fare.
const save = { sessioncountkey: 2, coinAmountKey: 5000, mapIDkey: 0, ...won("") };

test("a round trip by sea, and a reload on the lagoon comes back to it", async (t) => {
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
  const open = async (reload) => {
    if (reload) await page.reload();
    else await page.goto(web.address);
    await started(page);
    await waitFrames(page, 3);
    return gameState(page);
  };

  await open(false);
  for (const [key, value] of Object.entries(save))
    await page.evaluate(([k, v]) => window.netful.setPref(k, v), [key, value]);
  await waitFrames(page, 2);  // the frame's end writes them
  let s = await open(true);
  assert.equal(s.map, 0);
  assert.equal(s.coins, 5000);

  // Walks where the guidance points while it says `step`, the thumb held toward the target, until
  // the trip has begun (the player is no longer where it walked).
  const sail = async (step) => {
    s = await until(page, `the step "${step}"`, (x) => x.step === step && x.goTo !== undefined);
    const thumb = { x: 195, y: 640, id: 1 };
    await touch("touchStart", [thumb]);
    for (let i = 0; i < 400; ++i) {
      s = await gameState(page);
      const dx = s.goTo[0] - s.me[0], dz = s.goTo[1] - s.me[1];
      const d = Math.hypot(dx, dz);
      if (d < 0.4) break;
      await touch("touchMove", [{ ...thumb, x: thumb.x + (70 * dx) / d, y: thumb.y - (70 * dz) / d }]);
      await waitFrames(page, 2);
    }
    await touch("touchEnd", []);
  };

  await sail("Sail to the reef lagoon");
  await shot("trip-1-sailing.png");
  s = await until(page, "the lagoon", (x) => x.map === 1);
  await waitFrames(page, 3);
  await shot("trip-2-lagoon.png");
  assert.equal((await gameState(page)).coins, 5000, "one wallet");
  assert.equal(await page.evaluate(() => window.netful.getPref("mapIDkey", -1)), 1);

  assert.equal((await gameState(page)).step === "Sail home to the island", false, "the lagoon is not won yet");
  for (const [key, value] of Object.entries(won("map1.")))
    await page.evaluate(([k, v]) => window.netful.setPref(k, v), [key, value]);
  await waitFrames(page, 2);  // the frame's end writes them
  s = await open(true);
  assert.equal(s.map, 1, "a reload comes back to the lagoon");

  await sail("Sail home to the island");
  await until(page, "the island again", (x) => x.map === 0);
  await waitFrames(page, 3);
  s = await gameState(page);
  assert.equal(s.coins, 5000, "one wallet, home again");
  await shot("trip-3-home.png");
  assert.equal(await page.evaluate(() => window.netful.getPref("mapIDkey", -1)), 0);
  assert.deepEqual(problems, []);
});
