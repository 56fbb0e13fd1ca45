// The same seed and input give the same game natively and in wasm: the headless wasm build under
// node must end in the state hash of the native binary, so a game recorded on a phone replays
// exactly on a desktop.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);
const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const native = path.resolve(process.env.NETFUL_NATIVE || path.join(root, "build/test/netful"));
const wasm = path.resolve(process.env.NETFUL_WASM_HEADLESS || path.join(root, "build-web/netful-headless.js"));

async function hash(command, args) {
  const { stdout } = await run(command, args, { maxBuffer: 1 << 20 });
  const m = /(\d+) frames, .* state ([0-9a-f]{16})/.exec(stdout);
  assert.ok(m, `no state hash in: ${stdout}`);
  return { frames: Number(m[1]), hash: m[2] };
}

const games = [
  { what: "a walk round the island, boat and station included", input: "island_walk.input", seed: 1, seconds: 60 },
  { what: "forty drags in random directions", input: "replay_drags.input", seed: 7, seconds: 143 },
  { what: "no input at all", input: null, seed: 3, seconds: 30 },
];

for (const g of games) {
  test(`wasm and native end in the same state: ${g.what}`, async () => {
    const args = ["--headless", "--no-save", "--seed", String(g.seed), "--seconds", String(g.seconds)];
    if (g.input) args.push("--input", path.join(root, "tests/fixtures", g.input));
    const [n, w] = await Promise.all([hash(native, args), hash(process.execPath, [wasm, ...args])]);
    assert.equal(w.frames, n.frames);
    assert.equal(w.hash, n.hash, `wasm ended in ${w.hash}, native in ${n.hash}`);
  });
}
