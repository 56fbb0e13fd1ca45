// Back to a shop that kept selling, in Debian's chromium as a phone: a save whose cashier was
// hired and whose tanks were stocked ten minutes ago (by the machine's clock) opens on the
// welcome card with what sold; a tap on its button closes it, and the money waits at the stash.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { gameState, phone, started, tapRect, useBrowser, waitFrames } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.NETFUL_SHOTS || path.join(root, "build-web/test-shots"));
const web = useBrowser(site, shots, "netful.wasm");

const kStampEpoch = 1735689600;  // the save's stamp counts seconds from 2025-01-01 UTC

test("a page loaded ten minutes after the last visit welcomes the player with what the cashier sold", async (t) => {
  if (web.skip(t)) return;
  const context = await web.browser.newContext(phone);
  t.after(() => context.close().catch(() => {}));
  context.setDefaultTimeout(120000);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));

  await page.goto(web.address);
  await started(page);
  const save = {
    sessioncountkey: 2, playerLevelKey: 2, coinAmountKey: 100, tankStatusKey0: 1, tankStatusKey1: 1,
    tankFishCountsKey0: 8, tankFishCountsKey1: 8, cashierHiredKey: 1,
  };
  for (const [key, value] of Object.entries(save))
    await page.evaluate(([k, v]) => window.netful.setPref(k, v), [key, value]);
  // Last, and again should the running game's stamp of the second come in between.
  const tenMinutesAgo = Math.floor(Date.now() / 1000) - kStampEpoch - 600;
  for (let tries = 0; tries < 5; ++tries) {
    await page.evaluate((v) => window.netful.setPref("lastSeenTimeKey", v), tenMinutesAgo);
    await waitFrames(page, 2);
    if ((await page.evaluate(() => window.netful.getPref("lastSeenTimeKey", 0))) === tenMinutesAgo) break;
  }
  await page.reload();
  await started(page);
  await waitFrames(page, 3);
  let s = await gameState(page);
  assert.ok(s.welcome, `the welcome card shows; the game: ${JSON.stringify(s)}`);
  assert.equal(s.welcome.away, "Away 10 min");
  assert.equal(s.welcome.coins, "+1125", "ten customers, five at each tank");
  assert.equal(s.coins, 1225, "the coins are the player's at once");
  assert.equal(s.coinsText, "100", "and counted on the bar once collected at the stash");
  await page.screenshot({ path: path.join(shots, "welcome.png") });

  await tapRect(page, await page.evaluate(() => window.netful.rect("/UI/WelcomeBack/Card/Window/BtnCollect")));
  await waitFrames(page, 3);
  s = await gameState(page);
  assert.equal(s.welcome, undefined, "one tap closes it");

  // Loaded again at once: that time was paid for.
  await waitFrames(page, 2);
  await page.reload();
  await started(page);
  await waitFrames(page, 3);
  s = await gameState(page);
  assert.equal(s.welcome, undefined, "nothing is paid twice");
  assert.equal(s.coins, 1225);
  assert.deepEqual(problems, []);
});
