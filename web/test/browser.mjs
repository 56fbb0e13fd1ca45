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
