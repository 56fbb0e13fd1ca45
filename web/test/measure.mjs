// Times the first frame of the web build in headless chromium: five cold loads in fresh phone
// contexts, from the start of the page's script to the game's first drawn frame.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { chromiumArgs, chromiumPath, phone } from "./browser.mjs";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const { server, url } = await serve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs });
const times = [];
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.netfulFirstFrameMs !== undefined, null, { timeout: 90000 });
  times.push(await page.evaluate(() => window.netfulFirstFrameMs));
  await context.close();
}
await browser.close();
server.close();
times.sort((a, b) => a - b);
console.log(`first frame in headless chromium: median ${times[2].toFixed(0)} ms (of ${times.map((t) => t.toFixed(0)).join(", ")})`);
