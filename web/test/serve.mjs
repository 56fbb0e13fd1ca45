// A static file server for the built page, on 127.0.0.1 and a port the system picks, serving as
// scripts/web does: the build's compressed copy (NAME.br, NAME.gz) when the browser takes it,
// content ETags and 304s. `requests` lists what was asked and how it was answered.
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

function accepted(header) {
  const taken = new Set();
  for (const part of (header || "").split(",")) {
    const [name, ...params] = part.trim().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (q && !(Number(q.slice(2)) > 0)) continue;
    taken.add(name.trim().toLowerCase());
  }
  return taken;
}

export function serve(folder) {
  const root = path.resolve(folder);
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(name));
    const entry = { path: name.slice(1), method: req.method, status: 404, encoding: "", bytes: 0 };
    requests.push(entry);
    if (!file.startsWith(root) || /\.(br|gz)$/.test(file) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    const taken = accepted(req.headers["accept-encoding"]);
    const variants = [["br", ".br"], ["gzip", ".gz"]].filter(([, x]) => fs.existsSync(file + x));
    const [encoding, served] = variants.filter(([e]) => taken.has(e)).map(([e, x]) => [e, file + x])[0] || ["", file];
    const bytes = fs.readFileSync(served);
    const tag = `"${crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 32)}${encoding ? "-" + encoding : ""}"`;
    const headers = { ETag: tag, "Cache-Control": "no-cache" };
    if (variants.length) headers.Vary = "Accept-Encoding";
    const wanted = (req.headers["if-none-match"] || "").split(",").map((t) => t.trim());
    if (wanted.includes(tag) || wanted.includes("*")) {
      entry.status = 304;
      res.writeHead(304, headers).end();
      return;
    }
    headers["Content-Type"] = types[path.extname(file)] || "application/octet-stream";
    headers["Content-Length"] = bytes.length;
    if (encoding) headers["Content-Encoding"] = encoding;
    Object.assign(entry, { status: 200, encoding, bytes: req.method === "HEAD" ? 0 : bytes.length });
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : bytes);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ server, requests, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}
