// A tiny static server for the browser build: one folder under a path prefix
// on 127.0.0.1 (a secure context, so the service worker runs), port picked by
// the OS. Used by the test; also runnable by hand:
//   node tests/web/serve.mjs dist/web [--port N] [--prefix /play/] [--compress]
import { createServer } from "node:http";
import { readdirSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants as zlib, gzipSync } from "node:zlib";

export const MIME_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".ttf": "font/ttf",
  ".otf": "font/otf",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

// What a static host compresses: text and the WebAssembly, not the PNGs and
// the WOFF2, which are compressed already.
const COMPRESSIBLE = new Set([".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".wasm", ".svg", ".txt", ".ttf", ".otf"]);

// The body as the client accepts it: brotli, else gzip, else as it is; each
// file compressed once (keyed by its size and time) at the hosts' usual levels.
const compressed = new Map();
function encode(file, info, body, accept) {
  if (!COMPRESSIBLE.has(path.extname(file).toLowerCase())) return null;
  const accepted = new Set();
  for (const part of accept.split(",")) {
    const [name, ...params] = part.split(";").map((t) => t.trim().toLowerCase());
    const q = params.find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  const wants = (name) => accepted.has(name);
  const encoding = wants("br") ? "br" : wants("gzip") ? "gzip" : null;
  if (!encoding) return null;
  const key = `${encoding}:${file}:${info.size}:${info.mtimeMs}`;
  let data = compressed.get(key);
  if (!data) {
    data = encoding === "br"
      ? brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length } })
      : gzipSync(body, { level: 9 });
    compressed.set(key, data);
  }
  return { encoding, data };
}

async function precompress(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      await precompress(file);
    } else if (entry.isFile()) {
      const info = await stat(file);
      const body = await readFile(file);
      encode(file, info, body, "br");
      encode(file, info, body, "gzip");
    }
  }
}

// Serves root under prefix (which starts and ends with "/"). Resolves to
// { url, requests, close() }: url is the page's address, requests the list of
// paths asked for so far (a test can check that nothing reached the server).
// With compress, the files go out brotli or gzip encoded as the request
// accepts, the way a static host serves them.
export async function startServer(root, { prefix = "/", port = 0, compress = false } = {}) {
  const base = path.resolve(root);
  // Compressed before the first request, as a static host has its files: a
  // brotli pass over the module takes a second, which a request must not wait
  // for (it would show as network time in any measure of the page).
  if (compress) await precompress(base);
  if (!prefix.startsWith("/")) prefix = "/" + prefix;
  if (!prefix.endsWith("/")) prefix += "/";
  const requests = [];
  const server = createServer(async (req, res) => {
    const pathname = decodeURIComponent(new URL(req.url, "http://x").pathname);
    requests.push(pathname);
    const send = (code, body, headers = {}) => {
      res.writeHead(code, { "Content-Type": "text/plain; charset=utf-8", ...headers });
      res.end(req.method === "HEAD" ? undefined : body);
    };
    if (req.method !== "GET" && req.method !== "HEAD") return send(405, "method not allowed");
    if (pathname === prefix.slice(0, -1)) return send(301, "", { Location: prefix });
    if (!pathname.startsWith(prefix)) return send(404, "not found");
    let rel = pathname.slice(prefix.length);
    if (rel === "" || rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, rel);
    // Nothing outside the served folder, however the path is spelled.
    if (file !== base && !file.startsWith(base + path.sep)) return send(404, "not found");
    try {
      const info = await stat(file);
      if (!info.isFile()) return send(404, "not found");
      let body = await readFile(file);
      const headers = {
        "Content-Type": MIME_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
        // Always revalidate: a test run must never see the previous build.
        "Cache-Control": "no-cache",
      };
      const encoded = compress ? encode(file, info, body, String(req.headers["accept-encoding"] ?? "")) : null;
      if (encoded) {
        body = encoded.data;
        headers["Content-Encoding"] = encoded.encoding;
        headers["Vary"] = "Accept-Encoding";
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      send(404, "not found");
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  const { port: actual } = server.address();
  return {
    url: `http://127.0.0.1:${actual}${prefix}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    if (i < 0) return fallback;
    const [, value] = args.splice(i, 2);
    return value;
  };
  const port = Number(option("--port", "0"));
  const prefix = option("--prefix", "/");
  const compress = args.includes("--compress");
  if (compress) args.splice(args.indexOf("--compress"), 1);
  const root = args[0] ?? "dist/web";
  const server = await startServer(root, { prefix, port, compress });
  console.log(server.url);
}
