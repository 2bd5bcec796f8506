// A tiny static server for the browser build: one folder under a path prefix
// on 127.0.0.1 (a secure context, so the service worker runs), port picked by
// the OS. Used by the test; also runnable by hand:
//   node tests/web/serve.mjs dist/web [--port N] [--prefix /play/]
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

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

// Serves root under prefix (which starts and ends with "/"). Resolves to
// { url, requests, close() }: url is the page's address, requests the list of
// paths asked for so far (a test can check that nothing reached the server).
export async function startServer(root, { prefix = "/", port = 0 } = {}) {
  const base = path.resolve(root);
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
      const body = await readFile(file);
      res.writeHead(200, {
        "Content-Type": MIME_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
        "Content-Length": body.length,
        // Always revalidate: a test run must never see the previous build.
        "Cache-Control": "no-cache",
      });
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
  const root = args[0] ?? "dist/web";
  const server = await startServer(root, { prefix, port });
  console.log(server.url);
}
