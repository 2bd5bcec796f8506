// Where the page's start-up goes: each built folder's first visits (a fresh
// browser context each, served compressed) beside the bare page of
// dist/web-bare, alternated so a busy moment of the machine falls on all alike;
// then the medians of the moments each visit passed on its way to the first
// drawn frame, read from the browser's own calls (no change to the page).
//
//   node tests/web/startup-timeline.mjs [RUNS] [FOLDER...]   (after `make web`; CHROMIUM names the browser)
//
// FOLDER defaults to dist/web; give two built folders to compare an old build
// with a new one. CHROMIUM_JS_FLAGS is handed to the browser's JavaScript
// engine, e.g. --no-wasm-lazy-compilation to see what compiling each function
// on its first call costs.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const RUNS = Number(process.argv[2] ?? 7);
const FOLDERS = process.argv.length > 3 ? process.argv.slice(3) : [path.join(repo, "dist/web")];
if (!process.env.CHROMIUM) throw new Error("CHROMIUM is not set: name the browser to drive");

// Runs in the page before its own scripts: notes the moment of each step once.
function watch() {
  const at = (window.__startup = {});
  const mark = (name) => {
    if (!(name in at)) at[name] = performance.now();
  };
  const compileStreaming = WebAssembly.compileStreaming;
  WebAssembly.compileStreaming = (...args) => {
    mark("module fetch and compile begin");
    return compileStreaming.apply(WebAssembly, args).then((m) => (mark("module compiled"), m));
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...args) => instantiate.apply(WebAssembly, args).then((r) => (mark("module instantiated"), r));
  if (navigator.locks) {
    const request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = (...args) => {
      mark("game lock asked for");
      const granted = args[args.length - 1];
      args[args.length - 1] = (lock) => (mark("game lock answered"), granted(lock));
      return request(...args);
    };
  }
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    mark("database open begins");
    const request = open(...args);
    request.addEventListener("success", () => mark("database open"));
    return request;
  };
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      const initialised = value.onRuntimeInitialized;
      value.onRuntimeInitialized = () => {
        mark("main begins");
        // A microtask runs once main has returned.
        Promise.resolve().then(() => mark("main returned"));
        if (initialised) initialised();
      };
    },
  });
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM,
  args: ["--disable-gpu", ...(process.env.CHROMIUM_JS_FLAGS ? ["--js-flags=" + process.env.CHROMIUM_JS_FLAGS] : [])],
});
const pages = [{ name: "bare page", root: path.join(repo, "dist/web-bare"), prefix: "/bare/", first: () => window.bareFirstFrameMs }];
for (const folder of FOLDERS) pages.push({ name: folder, root: folder, prefix: "/play/", first: () => window.tilerise?.firstFrameMs });
for (const p of pages) {
  p.server = await startServer(p.root, { prefix: p.prefix, compress: true });
  p.visits = [];
}

async function visit(p) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                                             deviceScaleFactor: 3, serviceWorkers: "block" });
  try {
    await context.addInitScript(watch);
    const page = await context.newPage();
    await page.goto(p.server.url);
    const first = await (await page.waitForFunction(p.first, null, { timeout: 60000 })).jsonValue();
    const moments = await page.evaluate(() => ({
      "first paint": performance.getEntriesByType("paint")[0]?.startTime,
      "module arrived": performance.getEntriesByType("resource").find((e) => e.name.endsWith(".wasm"))?.responseEnd,
      ...window.__startup,
    }));
    return { ...moments, "first drawn frame": first };
  } finally {
    await context.close();
  }
}

try {
  // One visit each first, uncounted: the server compresses each file on its first request.
  for (const p of pages) await visit(p);
  for (let run = 0; run < RUNS; ++run) for (const p of pages) p.visits.push(await visit(p));
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const bare = median(pages[0].visits.map((v) => v["first drawn frame"]));
  for (const p of pages) {
    const frames = p.visits.map((v) => v["first drawn frame"]);
    console.log(`${p.name}: first drawn frame ${median(frames).toFixed(1)} ms median (${(median(frames) / bare).toFixed(2)} x the bare page), ` +
                `${Math.min(...frames).toFixed(0)}-${Math.max(...frames).toFixed(0)} ms`);
    const steps = [...new Set(p.visits.flatMap((v) => Object.keys(v)))]
      .map((name) => [name, median(p.visits.map((v) => v[name]).filter(Number.isFinite))])
      .filter(([, ms]) => Number.isFinite(ms))
      .sort((a, b) => a[1] - b[1]);
    for (const [name, ms] of steps) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
  }
} finally {
  for (const p of pages) await p.server.close();
  await browser.close();
}
