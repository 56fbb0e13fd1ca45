// The web build's output as a returning player's worker sees it: the same sources link again to
// the same bytes, so the worker and its build key stay and nothing is downloaded again.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const site = path.resolve(process.env.NETFUL_SITE || path.join(root, "build-web/site"));
const buildDir = path.dirname(site);

test("a relink with no source change makes the same files and keeps the build key", (t) => {
  if (!fs.existsSync(path.join(buildDir, "build.ninja"))) {
    t.skip(`no ninja build beside ${site}`);
    return;
  }
  // The build's own link command (with the step after it), run in a stand-in for the build folder
  // whose site/ is a folder of its own, so the other tests' site stays as it is. (The link writes
  // its output's relative name into netful.js, so the name must stay site/.)
  const commands = execFileSync("ninja", ["-C", buildDir, "-t", "commands", "netful_web"]).toString().trim().split("\n");
  const link = commands[commands.length - 1];
  assert.match(link, / -o site\/netful\.js /);
  const stand = fs.mkdtempSync(path.join(os.tmpdir(), "netful-relink-"));
  t.after(() => fs.rmSync(stand, { recursive: true, force: true }));
  for (const entry of fs.readdirSync(buildDir))
    if (entry !== "site") fs.symlinkSync(path.join(buildDir, entry), path.join(stand, entry));
  const out = path.join(stand, "site");
  fs.mkdirSync(out);
  const relink = link.replaceAll(`${site}/`, `${out}/`).replaceAll(`cd ${buildDir} `, `cd ${stand} `);
  execFileSync("sh", ["-c", relink], { cwd: stand, env: { ...process.env, NODE_PATH: "/usr/share/nodejs" },
                                       stdio: ["ignore", "ignore", "inherit"] });
  for (const f of ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"])
    fs.copyFileSync(path.join(site, f), path.join(out, f));
  execFileSync("cmake", [`-DSITE=${out}`, `-DTEMPLATE=${path.join(root, "web/page/sw.js")}`, "-P",
                         path.join(root, "web/StampWorker.cmake")]);
  for (const f of ["netful.js", "netful.wasm", "netful.data", "sw.js"])
    assert.ok(fs.readFileSync(path.join(out, f)).equals(fs.readFileSync(path.join(site, f))), `${f} differs after a relink`);

  // The packaged data's id now follows the data: one byte of it changed makes another key.
  const data = fs.readFileSync(path.join(out, "netful.data"));
  data[data.length - 1] ^= 1;
  fs.writeFileSync(path.join(out, "netful.data"), data);
  execFileSync("cmake", [`-DJS=${out}/netful.js`, `-DDATA=${out}/netful.data`, "-P", path.join(root, "web/FixPackageId.cmake")]);
  execFileSync("cmake", [`-DSITE=${out}`, `-DTEMPLATE=${path.join(root, "web/page/sw.js")}`, "-P",
                         path.join(root, "web/StampWorker.cmake")]);
  const key = (folder) => /const build = "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(folder, "sw.js"), "utf8"))[1];
  assert.notEqual(key(out), key(site), "a changed build keeps the old key");
  assert.ok(!fs.readFileSync(path.join(out, "netful.js")).equals(fs.readFileSync(path.join(site, "netful.js"))),
            "the data's id did not follow the data");
});
