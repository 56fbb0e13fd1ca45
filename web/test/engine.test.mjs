// The engine's own test suites, built for wasm (build-web/tests/), run under node: the engine
// must behave in the browser build exactly as it does natively.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const root = path.resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const dir = path.join(root, "build-web/tests");

for (const suite of ["core", "tween", "physics", "present"]) {
  test(`the ${suite} suite passes in wasm`, () => {
    const file = path.join(dir, `wasm_test_${suite}.js`);
    assert.ok(fs.existsSync(file), `${file} is missing; scripts/web --build-only builds it`);
    const run = spawnSync(process.execPath, [file], { encoding: "utf8", maxBuffer: 16 << 20 });
    const out = run.stdout + run.stderr;
    const failed = out.split("\n").filter((l) => l.startsWith("[  FAILED  ]"));
    assert.equal(run.status, 0, `exit ${run.status}:\n${failed.join("\n") || out.slice(-2000)}`);
    const summary = /\[==========\] (\d+) tests? from .* ran/.exec(out);
    assert.ok(summary && Number(summary[1]) > 0, "the suite ran no test");
  });
}
