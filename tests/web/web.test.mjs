// The browser build as a phone player meets it: dist/web/ served on 127.0.0.1
// under a path prefix, driven in headless chromium with touch.
//
//   scripts/test-web.sh           (after `make web`; it finds the browser)
//
// TILERISE_WEB_DIST overrides the build folder, TILERISE_WEB_OUT the folder of
// the screenshots and frame-time figures (default build/web-test/), CHROMIUM
// the browser (set by scripts/test-web.sh).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import crypto from "node:crypto";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import lighthouse from "lighthouse";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const DIST = path.resolve(process.env.TILERISE_WEB_DIST ?? path.join(repo, "dist/web"));
// The bare page the game's start-up is measured against (apps/web/bench/).
const BARE = path.resolve(process.env.TILERISE_WEB_BARE ?? path.join(repo, "dist/web-bare"));
const OUT = path.resolve(process.env.TILERISE_WEB_OUT ?? path.join(repo, "build/web-test"));
const PREFIX = "/play/tilerise/"; // not the root: every URL of the page must be relative
const BUDGET_BYTES = 400_000;
const UPDATE_NOTICE = "New version ready — tap to reload";

// Without these the browser keeps phoning home, which this network refuses.
const BROWSER_FLAGS = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

const VIEWPORTS = [
  { width: 390, height: 844 },
  { width: 360, height: 800 },
];

// The tutorial's boards by [col,row] from the bottom left: 2 2 over 2 1, and
// after the 1 is raised the four 2s merge into a 3 where the 1 was, with three
// 6s filled in around it for the second lesson.
const TUTORIAL_FIRST = { "0,1": 2, "1,1": 2, "0,0": 2, "1,0": 1 };
const TUTORIAL_SECOND = { "0,1": 6, "1,1": 6, "0,0": 6, "1,0": 3 };
const REAL_BOARD_CELLS = 5 * 6;

// scripts/test-web.sh is the one place that looks for the browser (and for a
// recent enough Node.js); it hands the browser over in CHROMIUM.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  throw new Error("CHROMIUM is not set: run the test with scripts/test-web.sh (make web-test), which finds the browser");
}

function listFiles(root, dir = root) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...listFiles(root, full));
    else if (entry.isFile()) out.push(path.relative(root, full).split(path.sep).join("/"));
  }
  return out.sort();
}

function pngSize(file) {
  const png = readFileSync(file);
  assert.equal(png.subarray(0, 8).toString("hex"), "89504e470d0a1a0a", `${file} is a PNG`);
  return `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
}

function workerFileList(dist) {
  const text = readFileSync(path.join(dist, "sw.js"), "utf8");
  const files = text.match(/const FILES = (\[[\s\S]*?\]);/);
  const version = text.match(/const VERSION = "([0-9a-f]+)";/);
  assert.ok(files && version, "sw.js carries its file list and version");
  return { files: JSON.parse(files[1]), version: version[1] };
}

// --- page probes -------------------------------------------------------------

// cells(), buttons() and state() may hand back JSON text or parsed values.
async function probe(page, name) {
  const value = await page.evaluate((n) => {
    const t = window.tilerise;
    if (!t) return undefined;
    return typeof t[n] === "function" ? t[n]() : t[n];
  }, name);
  return typeof value === "string" ? JSON.parse(value) : value;
}

function boardOf(cells) {
  const board = {};
  for (const c of cells) board[`${c.cell[0]},${c.cell[1]}`] = c.number;
  return board;
}

async function waitUntil(what, read, accept, { timeout = 20000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await read();
    if (accept(last)) return last;
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}; last seen: ${JSON.stringify(last)}`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

async function waitReady(page) {
  await page.waitForFunction(() => window.tilerise?.ready === true, null, { timeout: 60000 });
}

// The board at rest: the same tiles at the same places, the same taps and
// score, for a while (a cascade moves tiles between its steps).
async function boardAtRest(page, { cells: count, timeout = 30000 } = {}) {
  let previous = "";
  let same = 0;
  const snapshot = await waitUntil(
    `the board at rest${count ? ` with ${count} tiles` : ""}`,
    async () => {
      const cells = await probe(page, "cells");
      const state = await probe(page, "state");
      const places = cells.map((c) => [c.cell, c.number, Math.round(c.x), Math.round(c.y)]);
      const key = JSON.stringify([places, state.taps, state.score, state.state, state.screens]);
      same = key === previous ? same + 1 : 0;
      previous = key;
      return { cells, state, same };
    },
    ({ cells, same: n }) => n >= 6 && (count === undefined || cells.length === count),
    { timeout },
  );
  return { cells: snapshot.cells, state: snapshot.state, board: boardOf(snapshot.cells) };
}

// Taps the tile at key until the game takes the tap (its taps or board
// change): the board ignores taps while it is still settling, as a player's
// finger would find, so a tap that lands in that moment is tapped again.
async function tapCell(page, cells, key) {
  const cell = cells.find((c) => `${c.cell[0]},${c.cell[1]}` === key);
  assert.ok(cell, `a tile at ${key} in ${JSON.stringify(boardOf(cells))}`);
  const before = JSON.stringify([boardOf(cells), (await probe(page, "state")).taps]);
  for (let attempt = 0; attempt < 5; ++attempt) {
    await page.touchscreen.tap(Math.round(cell.x), Math.round(cell.y));
    const deadline = Date.now() + 1500;
    while (Date.now() < deadline) {
      const now = JSON.stringify([boardOf(await probe(page, "cells")), (await probe(page, "state")).taps]);
      if (now !== before) return;
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  const state = await probe(page, "state");
  const buttons = await probe(page, "buttons");
  const shot = path.join(OUT, `untaken-tap-${page.viewportSize().width}x${page.viewportSize().height}.png`);
  await page.screenshot({ path: shot });
  assert.fail(`five taps at (${cell.x}, ${cell.y}) on the tile at ${key} changed nothing; ` +
    `state ${JSON.stringify(state)}, buttons ${JSON.stringify(buttons)}; board ${JSON.stringify(boardOf(cells))}; see ${shot}`);
}

// A new biggest number opens an offer over the board; the player skips it.
async function skipOffers(page, rest) {
  for (;;) {
    const skip = (await probe(page, "buttons")).find((b) => b.screen !== "Gameplay" && b.screen !== "" && /skip/i.test(b.name));
    if (!skip) return rest;
    await page.touchscreen.tap(Math.round(skip.x + skip.w / 2), Math.round(skip.y + skip.h / 2));
    await waitUntil(`the ${skip.screen} screen to close`, () => probe(page, "state"), (st) => !st.screens.includes(skip.screen));
    rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
  }
}

// The tiles a tap can raise: any but those of the board's biggest number.
function raisable(board) {
  const biggest = Math.max(...Object.values(board));
  return Object.entries(board).filter(([, number]) => number < biggest);
}

// The tap that merges the most tiles: raising a tile to n+1 merges it with the
// n+1s it touches (up, down, left, right) once they are three or more.
function bestMergingTap(board) {
  let best = null;
  for (const [key, number] of raisable(board)) {
    const raised = { ...board, [key]: number + 1 };
    const group = new Set([key]);
    const stack = [key];
    while (stack.length) {
      const [c, r] = stack.pop().split(",").map(Number);
      for (const [dc, dr] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const next = `${c + dc},${r + dr}`;
        if (!group.has(next) && raised[next] === number + 1) {
          group.add(next);
          stack.push(next);
        }
      }
    }
    if (group.size >= 3 && (!best || group.size > best.size)) best = { key, size: group.size };
  }
  return best;
}

// The game fills the screen and a finger neither scrolls nor zooms the page.
async function noScrollNoZoom(page) {
  const view = await page.evaluate(() => ({
    canvas: (({ left, top, width, height }) => ({ left, top, width, height }))(
      document.querySelector("canvas").getBoundingClientRect()),
    scrollX: window.scrollX,
    scrollY: window.scrollY,
    scale: window.visualViewport ? window.visualViewport.scale : 1,
    overflowY: document.scrollingElement.scrollHeight - window.innerHeight,
    overflowX: document.scrollingElement.scrollWidth - window.innerWidth,
  }));
  const { width, height } = page.viewportSize();
  assert.deepEqual(view, {
    canvas: { left: 0, top: 0, width, height },
    scrollX: 0, scrollY: 0, scale: 1, overflowY: 0, overflowX: 0,
  });
}

// --- the tests ---------------------------------------------------------------

let browser;
let server;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  assert.ok(statSync(path.join(DIST, "index.html")).isFile(), `${DIST} holds a build`);
  server = await startServer(DIST, { prefix: PREFIX });
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: BROWSER_FLAGS });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe("the packaged build", () => {
  test("the page links its manifest, registers its worker and holds still under a finger", () => {
    const html = readFileSync(path.join(DIST, "index.html"), "utf8");
    assert.match(html, /<link[^>]+rel=["']manifest["'][^>]+href=["']manifest\.webmanifest["']|<link[^>]+href=["']manifest\.webmanifest["'][^>]+rel=["']manifest["']/);
    const viewport = html.match(/<meta[^>]+name=["']viewport["'][^>]+content=["']([^"']+)["']/);
    assert.ok(viewport, "a viewport meta tag");
    const parts = new Set(viewport[1].split(",").map((p) => p.trim().replace(/\s+/g, "")));
    for (const want of ["width=device-width", "initial-scale=1", "viewport-fit=cover"]) {
      assert.ok(parts.has(want), `viewport has ${want}: ${viewport[1]}`);
    }
    // Zoom is the reader's to allow; the page holds still through touch-action instead.
    for (const part of parts) assert.doesNotMatch(part, /^(maximum-scale|user-scalable)=/, `viewport allows zoom: ${viewport[1]}`);
    // The build writes the style sheet into the page.
    const style = html.match(/<style>([\s\S]*?)<\/style>/);
    assert.ok(style, "the page's style in the page");
    const css = style[1];
    assert.match(css, /#game\s*\{[^}]*touch-action:\s*none/, "the canvas takes no touch gestures");
    const description = html.match(/<meta name="description" content="([^"]+)">/);
    assert.ok(description && /merge/i.test(description[1]) && description[1].length <= 160, "a short description of the game");
    assert.match(html, /serviceWorker\.register\(\s*["'](\.\/)?sw\.js["']/);
    // Served under any prefix: no root-relative or absolute address of our own.
    assert.doesNotMatch(html, /(src|href)=["']\/(?!\/)/);
  });

  test("the manifest is a portrait standalone app whose icons are the PNGs they claim", () => {
    const manifest = JSON.parse(readFileSync(path.join(DIST, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.name, "Tilerise");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.match(manifest.theme_color, /^#[0-9A-Fa-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9A-Fa-f]{6}$/);
    assert.ok(!manifest.start_url.startsWith("/"), "start_url is relative");
    const sizes = new Set();
    for (const icon of manifest.icons) {
      assert.ok(!icon.src.startsWith("/"), `${icon.src} is relative`);
      const png = readFileSync(path.join(DIST, icon.src));
      assert.equal(png.subarray(0, 8).toString("hex"), "89504e470d0a1a0a", `${icon.src} is a PNG`);
      const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      sizes.add(icon.sizes);
    }
    assert.ok(sizes.has("192x192") && sizes.has("512x512"), [...sizes].join(" "));

    // What a store page or install dialog shows of the game: its own words, a phone screenshot.
    assert.equal(manifest.lang, "en");
    assert.ok(manifest.categories.includes("games") && manifest.categories.includes("puzzle"), manifest.categories.join(" "));
    assert.match(manifest.description, /tap/i);
    assert.match(manifest.description, /merge/i);
    assert.doesNotMatch(manifest.description, /town/i);
    const narrow = manifest.screenshots.filter((s) => s.form_factor === "narrow");
    assert.ok(narrow.length > 0, "a narrow screenshot");
    for (const shot of manifest.screenshots) {
      assert.ok(!shot.src.startsWith("/"), `${shot.src} is relative`);
      assert.equal(shot.type, "image/png");
      assert.equal(pngSize(path.join(DIST, shot.src)), shot.sizes, shot.src);
      const [w, h] = shot.sizes.split("x").map(Number);
      if (shot.form_factor === "narrow") assert.ok(h > w, `${shot.src} is portrait`);
    }

    // The home-screen icon of phones that read apple-touch-icon is 180 pixels.
    const html = readFileSync(path.join(DIST, "index.html"), "utf8");
    const touchIcon = html.match(/<link rel="apple-touch-icon" href="([^"]+)"/);
    assert.ok(touchIcon, "an apple-touch-icon link");
    assert.equal(pngSize(path.join(DIST, touchIcon[1])), "180x180", touchIcon[1]);
  });

  test("the page preloads the one font file it ships, cut down to a small subset", () => {
    const html = readFileSync(path.join(DIST, "index.html"), "utf8");
    const preload = [...html.matchAll(/<link rel="preload" href="([^"]+)" as="font" type="([^"]+)"/g)];
    assert.equal(preload.length, 1, "one font preload link");
    const [, href, type] = preload[0];
    const fonts = listFiles(path.join(DIST, "fonts")).filter((f) => /\.(ttf|otf|woff2?)$/.test(f));
    assert.deepEqual(fonts.map((f) => `fonts/${f}`), [href], "the preloaded font is the only one shipped");
    const data = readFileSync(path.join(DIST, href));
    const magic = data.subarray(0, 4).toString("latin1");
    assert.equal(type, magic === "wOF2" ? "font/woff2" : "font/ttf", `${href} starts with ${JSON.stringify(magic)}`);
    const full = statSync(path.join(repo, "assets/fonts/DejaVuSans-Bold.ttf")).size;
    assert.ok(data.length < full / 10, `${href} is ${data.length} bytes of the full ${full}`);
  });

  test("the worker caches every shipped file, and the size report adds up under the budget", () => {
    // The install dialog's screenshots are neither cached nor part of what the page downloads.
    const all = listFiles(DIST).filter((f) => f !== "size.json");
    const installOnly = all.filter((f) => f.startsWith("screenshots/"));
    const shipped = all.filter((f) => !f.startsWith("screenshots/"));
    const { files } = workerFileList(DIST);
    assert.deepEqual([...files].sort(), shipped.filter((f) => f !== "sw.js"));
    for (const f of ["index.html", "tilerise.js", "tilerise.wasm", "manifest.webmanifest", "icons/icon-180.png", "icons/icon-192.png", "icons/icon-512.png"]) {
      assert.ok(files.includes(f), `${f} is cached`);
    }

    const report = JSON.parse(readFileSync(path.join(DIST, "size.json"), "utf8"));
    assert.deepEqual(Object.keys(report.files).sort(), shipped);
    let raw = 0;
    let gzip = 0;
    for (const f of shipped) {
      const data = readFileSync(path.join(DIST, f));
      assert.equal(report.files[f].raw, data.length, `${f} raw size`);
      // Deflate at level 9 here too; two zlib builds differ by a few per cent.
      const ours = gzipSync(data, { level: 9 }).length;
      const slack = Math.max(64, ours * 0.05);
      assert.ok(Math.abs(report.files[f].gzip - ours) <= slack, `${f} gzip ${report.files[f].gzip}, here ${ours}`);
      raw += data.length;
      gzip += report.files[f].gzip;
    }
    assert.equal(report.total.raw, raw);
    assert.equal(report.total.gzip, gzip);
    assert.deepEqual(Object.keys(report.installOnly.files).sort(), installOnly);
    for (const f of installOnly) {
      assert.equal(report.installOnly.files[f].raw, statSync(path.join(DIST, f)).size, `${f} raw size`);
    }
    assert.ok(gzip < BUDGET_BYTES, `the page transfers ${gzip} bytes gzip, budget ${BUDGET_BYTES}`);
    console.log(`web size: ${gzip} bytes gzip -9 of ${raw} raw, ${shipped.length} files`);
  });
});

describe("the packager refuses", () => {
  const cases = [
    {
      what: "a page over the size budget",
      make: (dir) => {
        cpSync(DIST, dir, { recursive: true });
        // Random bytes do not compress: this alone is over the budget.
        writeFileSync(path.join(dir, "padding.bin"), crypto.randomBytes(BUDGET_BYTES));
      },
      stderr: /over its budget/,
      check: (dir) => {
        const report = JSON.parse(readFileSync(path.join(dir, "size.json"), "utf8"));
        assert.equal(report.withinBudget, false);
        assert.ok(report.total.gzip >= BUDGET_BYTES, `${report.total.gzip}`);
      },
    },
    { what: "a folder without the page", make: () => {}, stderr: /no index\.html/ },
  ];
  for (const { what, make, stderr, check } of cases) {
    test(what, () => {
      const dir = mkdtempSync(path.join(os.tmpdir(), "tilerise-pack-"));
      try {
        make(dir);
        let failure;
        try {
          execFileSync("python3", [path.join(repo, "scripts/package-web.py"), dir], { stdio: "pipe" });
        } catch (e) {
          failure = e;
        }
        assert.ok(failure, "the packager exits non-zero");
        assert.match(String(failure.stderr), stderr);
        check?.(dir);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});

for (const { width, height } of VIEWPORTS) {
  const size = `${width}x${height}`;
  test(`at ${size}: consent, the tutorial's first merge, a cascade, a reload that resumes, an offline start, back online`, { timeout: 300000 }, async () => {
    const context = await browser.newContext({
      viewport: { width, height },
      isMobile: true,
      hasTouch: true,
      deviceScaleFactor: 3,
      serviceWorkers: "allow",
    });
    const page = await context.newPage();
    const pageErrors = [];
    page.on("pageerror", (e) => pageErrors.push(String(e)));
    try {
      // First launch: the consent window, answered with Agree.
      await page.goto(server.url);
      await waitReady(page);
      const consent = await waitUntil("the consent window's buttons", () => probe(page, "buttons"), (b) =>
        b.some((x) => x.screen === "Consent" && /agree/i.test(x.name)),
      );
      assert.equal(await probe(page, "scene"), 0, "the consent scene comes first");
      await page.screenshot({ path: path.join(OUT, `${size}-consent.png`) });
      const agree = consent.find((x) => x.screen === "Consent" && /agree/i.test(x.name));
      await page.touchscreen.tap(Math.round(agree.x + agree.w / 2), Math.round(agree.y + agree.h / 2));
      await waitUntil("the game scene", () => probe(page, "scene"), (s) => s === 1);

      // The tutorial's first board.
      let rest = await boardAtRest(page, { cells: 4 });
      assert.deepEqual(rest.board, TUTORIAL_FIRST);
      assert.equal(rest.state.state, "Tutorial");
      assert.equal(rest.state.taps, 4);
      const left = await probe(page, "buttons");
      assert.ok(!left.some((b) => b.screen === "Consent"), "the consent window is gone");
      await page.screenshot({ path: path.join(OUT, `${size}.png`) });

      // A tap on the 1 raises it and the four 2s merge.
      await tapCell(page, rest.cells, "1,0");
      rest = await boardAtRest(page, { cells: 4 });
      assert.deepEqual(rest.board, TUTORIAL_SECOND);
      assert.equal(rest.state.taps, 3);
      assert.ok(rest.state.score > 0, `a merge scores: ${rest.state.score}`);
      await noScrollNoZoom(page);
      await page.screenshot({ path: path.join(OUT, `${size}-tutorial-merged.png`) });

      // The second lesson: the 3 raised to 6 merges the four; then the real board.
      for (let i = 0; i < 3; ++i) {
        await tapCell(page, rest.cells, "1,0");
        rest = await boardAtRest(page);
      }
      rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
      assert.equal(rest.state.state, "Gameplay");
      assert.equal(rest.state.taps, 5);

      // A cascade, timed by the page's own counters: the taps that merge the most,
      // never the last tap of energy.
      await page.evaluate(() => window.tilerise.resetFrameStats());
      let merges = 0;
      for (let i = 0; i < 3 && rest.state.taps > 1; ++i) {
        const tap = bestMergingTap(rest.board);
        if (!tap) break;
        const before = rest.board;
        await tapCell(page, rest.cells, tap.key);
        rest = await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
        assert.notDeepEqual(rest.board, before, `the tap on ${tap.key} merged ${tap.size} tiles`);
        ++merges;
      }
      const stats = await probe(page, "frameStats");
      const figures = { viewport: size, merges, ...stats };
      console.log(`frame stats ${JSON.stringify(figures)}`);
      writeFileSync(path.join(OUT, `frame-stats-${size}.json`), JSON.stringify(figures) + "\n");
      assert.ok(merges > 0, "the real board offered a merging tap");
      assert.ok(stats.frames > 0, "frames were counted during the cascade");
      assert.ok(stats.medianMs > 0 && stats.medianMs <= stats.p99Ms && stats.p99Ms <= stats.maxMs, JSON.stringify(stats));
      await noScrollNoZoom(page);
      await page.screenshot({ path: path.join(OUT, `${size}-board.png`) });

      // Leaving the page is the pause moment: the reload finds the same board.
      const saved = rest;
      await page.reload();
      await waitReady(page);
      await waitUntil("the game scene after the reload", () => probe(page, "scene"), (s) => s === 1);
      rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
      assert.deepEqual(rest.board, saved.board, "the saved board came back");
      assert.equal(rest.state.state, "Gameplay");
      assert.equal(rest.state.taps, saved.state.taps);
      assert.equal(rest.state.score, saved.state.score);
      assert.ok(!(await probe(page, "buttons")).some((b) => b.screen === "Consent"), "no consent again");

      // Offline after the first load: the worker alone starts the game.
      await page.waitForFunction(() => navigator.serviceWorker?.controller != null, null, { timeout: 30000 });
      const asked = server.requests.length;
      await context.setOffline(true);
      await page.reload();
      await waitReady(page);
      rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
      assert.deepEqual(rest.board, saved.board, "offline, the saved board still comes back");
      assert.deepEqual(server.requests.slice(asked), [], "nothing reached the server while offline");
      // Nothing in the game needs a network: offline, play goes on. The gate
      // would have closed within 5 s; it stays open and the board takes taps.
      await new Promise((r) => setTimeout(r, 6000));
      assert.ok(
        !(await probe(page, "buttons")).some((x) => x.screen === "InternetAvailabilityCheck"),
        "no connectivity gate while offline",
      );
      await page.screenshot({ path: path.join(OUT, `${size}-offline.png`) });
      rest = await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
      const [[anyTile]] = raisable(rest.board);
      await tapCell(page, rest.cells, anyTile);
      await context.setOffline(false);
      assert.deepEqual(pageErrors, []);
    } finally {
      await context.close();
    }
  });
}

// The game lays its labels out with the canvas's measure of the page's font:
// the shipped subset must measure them as the whole font does, kerning included.
test("the game's labels measure the same in the shipped font as in the whole font", { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await waitReady(page);
    const whole = readFileSync(path.join(repo, "assets/fonts/DejaVuSans-Bold.ttf")).toString("base64");
    const ascii = Array.from({ length: 0x7f - 0x20 }, (_, i) => String.fromCharCode(0x20 + i)).join("");
    const labels = ["OUT OF TAPS", "WATCH FOR +5 TAPS", "WATCH TO DOUBLE", "SHUFFLE", "NEW GAME", "GREAT!",
      "NEW RECORD!", "TODAY: 5360", "+5", "Tap x3 to increase the number", "AVA Wolf, Tty", ascii,
      "KEINE ZÜGE MEHR", "NEUES GEBÄUDE!", "Zur Datenschutzerklärung", "¡NUEVO RÉCORD!", "Sin conexión",
      "Lee nuestra política de privacidad"];
    const widths = await page.evaluate(async ({ whole, labels }) => {
      const bytes = Uint8Array.from(atob(whole), (c) => c.charCodeAt(0));
      document.fonts.add(await new FontFace("WholeFont", bytes.buffer).load());
      const ctx = document.createElement("canvas").getContext("2d");
      const at = (family) => labels.map((text) => {
        ctx.font = `37px ${family}`;
        return ctx.measureText(text).width;
      });
      return { loaded: document.fonts.check("37px TileriseFont"), shipped: at("TileriseFont"), whole: at("WholeFont"),
               fallback: at("sans-serif") };
    }, { whole, labels });
    assert.ok(widths.loaded, "the page's font loaded");
    labels.forEach((text, i) => {
      assert.ok(Math.abs(widths.shipped[i] - widths.whole[i]) < 0.01,
        `${JSON.stringify(text)}: ${widths.shipped[i]} in the shipped font, ${widths.whole[i]} in the whole one`);
    });
    // Not the browser's own font under another name.
    assert.notDeepEqual(widths.shipped, widths.fallback);
    // The buttons the game lays out with those measures are on the screen.
    const buttons = await waitUntil("the consent window's buttons", () => probe(page, "buttons"), (b) => b.length > 0);
    for (const b of buttons) {
      assert.ok(b.w > 0 && b.h > 0 && b.x >= 0 && b.y >= 0 && b.x + b.w <= 390 && b.y + b.h <= 844, JSON.stringify(b));
    }
  } finally {
    await context.close();
  }
});

test("a new build replaces the cache of the old one", { timeout: 180000 }, async () => {
  // On a copy, so the build under test stays as it is.
  const copy = mkdtempSync(path.join(os.tmpdir(), "tilerise-web-"));
  cpSync(DIST, copy, { recursive: true });
  const local = await startServer(copy, { prefix: PREFIX });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: "allow" });
  try {
    const page = await context.newPage();
    const cacheNames = () => page.evaluate(() => caches.keys());
    const first = workerFileList(copy).version;
    await page.goto(local.url);
    await page.waitForFunction(() => navigator.serviceWorker?.controller != null, null, { timeout: 30000 });
    await waitUntil("the first build's cache", cacheNames, (k) => k.length === 1 && k[0].endsWith(first));

    const index = path.join(copy, "index.html");
    writeFileSync(index, readFileSync(index, "utf8").replace("</head>", '<meta name="build-mark" content="second">\n</head>'));
    execFileSync("python3", [path.join(repo, "scripts/package-web.py"), copy], { stdio: "pipe" });
    const second = workerFileList(copy).version;
    assert.notEqual(second, first, "a changed file changes the version");

    // The reload finds the new build and caches it beside the running one; the
    // page tells the player and waits for a tap.
    const buildMark = () => page.evaluate(() => document.querySelector('meta[name="build-mark"]')?.content ?? null);
    await page.reload();
    const notice = page.locator("#update");
    await notice.waitFor({ state: "visible", timeout: 30000 });
    assert.equal((await notice.textContent()).trim(), UPDATE_NOTICE);
    await waitUntil("both builds' caches", cacheNames, (k) => k.length === 2 && k.some((n) => n.endsWith(second)));
    const box = await notice.boundingBox();
    const inset = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("safe-area")).paddingTop) || 0);
    assert.ok(box.y >= inset && box.x >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844, JSON.stringify(box));
    assert.ok(box.y + box.height < 844 / 4, `the notice stays at the top, clear of the board's middle: ${JSON.stringify(box)}`);
    await page.screenshot({ path: path.join(OUT, "update-notice-390x844.png") });
    // Never by itself: a while later the page is still the old build.
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await buildMark(), null, "no reload without the player's tap");
    assert.ok((await cacheNames()).some((n) => n.endsWith(first)), "the running build's cache stays until the tap");

    const reloaded = page.waitForEvent("load", { timeout: 30000 });
    await notice.click();
    await reloaded;
    await waitUntil("only the second build's cache", cacheNames, (k) => k.length === 1 && k[0].endsWith(second), { timeout: 30000 });
    assert.equal(await buildMark(), "second", "the tap reloaded into the new build");
    assert.ok(await notice.isHidden(), "the new build shows no notice");
    await page.reload();
    const mark = await buildMark();
    assert.equal(mark, "second", "the page now comes from the new build");
  } finally {
    await context.close();
    await local.close();
    rmSync(copy, { recursive: true, force: true });
  }
});

// --- two tabs on one game ----------------------------------------------------

const ELSEWHERE_TEXT = "Tilerise is open in another tab";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function agreeToConsent(page) {
  const consent = await waitUntil("the consent window's buttons", () => probe(page, "buttons"), (b) =>
    b.some((x) => x.screen === "Consent" && /agree/i.test(x.name)),
  );
  const agree = consent.find((x) => x.screen === "Consent" && /agree/i.test(x.name));
  await page.touchscreen.tap(Math.round(agree.x + agree.w / 2), Math.round(agree.y + agree.h / 2));
  await waitUntil("the game scene", () => probe(page, "scene"), (s) => s === 1);
}

// From a first start to the real board, whose tiles come from the clock's seed.
// Presses a button of an open screen by its names, once it is shown.
async function pressButton(page, screen, name) {
  const buttons = await waitUntil(`${screen}/${name}`, () => probe(page, "buttons"), (b) =>
    b.some((x) => x.screen === screen && x.name === name));
  const button = buttons.find((x) => x.screen === screen && x.name === name);
  await page.touchscreen.tap(Math.round(button.x + button.w / 2), Math.round(button.y + button.h / 2));
}

async function intoRealBoard(page) {
  await agreeToConsent(page);
  let rest = await boardAtRest(page, { cells: 4 });
  await tapCell(page, rest.cells, "1,0");
  rest = await boardAtRest(page, { cells: 4 });
  for (let i = 0; i < 3; ++i) {
    await tapCell(page, rest.cells, "1,0");
    rest = await boardAtRest(page);
  }
  return skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
}

async function raiseATile(page, rest) {
  const [[key]] = raisable(rest.board);
  await tapCell(page, rest.cells, key);
  await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
  // Still tiles are not yet a settled board (a page drawn slowly can show a
  // chain standing still between two steps): the game keeps a board once it
  // takes taps again, and a hand-over before that carries the one before.
  await waitUntil("the board taking taps again", () => probe(page, "state"), (s) => s.input === true);
  return skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
}

function sameRun(now, saved, what) {
  assert.deepEqual(now.board, saved.board, `${what}: the board`);
  assert.equal(now.state.taps, saved.state.taps, `${what}: the taps`);
  assert.equal(now.state.score, saved.state.score, `${what}: the score`);
}

// The page has started and shows the game scene.
async function gameSceneIn(page, where) {
  await waitReady(page);
  await waitUntil(`the game scene ${where}`, () => probe(page, "scene"), (s) => s === 1);
}

// A phone-sized context whose tabs all run `init` (if any) before the page's
// own script. body({ context, open }) opens tabs on the game with open(); an
// error on any of their pages fails the test.
async function inPhoneContext(init, body) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  if (init) await context.addInitScript(init);
  const pageErrors = [];
  const open = async () => {
    const page = await context.newPage();
    page.on("pageerror", (e) => pageErrors.push(String(e)));
    await page.goto(server.url);
    return page;
  };
  try {
    await body({ context, open });
    assert.deepEqual(pageErrors, []);
  } finally {
    await context.close();
  }
}

// Two tabs on one game: the first started (`started` looks at it then), played
// into the real board and a tile raised; then the second opened, which waits
// behind its notice. The board the first left is `rest`.
async function firstPlaysSecondWaits(open, started = async () => {}) {
  const first = await open();
  await waitReady(first);
  await started(first);
  const rest = await raiseATile(first, await intoRealBoard(first));
  const second = await open();
  await second.locator("#elsewhere").waitFor({ state: "visible", timeout: 30000 });
  return { first, second, rest };
}

// Counts what a page writes to IndexedDB and localStorage from now on.
function countWrites() {
  window.__writes = [];
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
    if (mode === "readwrite") window.__writes.push(`IndexedDB ${stores}`);
    return transaction.call(this, stores, mode, ...rest);
  };
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    window.__writes.push(`localStorage ${key}`);
    return setItem.call(this, key, value);
  };
}

const TAB_LOCKS = [
  { how: "a Web Lock", init: undefined },
  // Browsers without Web Locks: the page finds no navigator.locks.
  { how: "BroadcastChannel claims", init: () => delete Navigator.prototype.locks },
];

for (const { how, init } of TAB_LOCKS) {
  test(`two tabs, one game held by ${how}: the second waits behind a notice, and Play here carries the run over`, { timeout: 300000 }, async () => {
    await inPhoneContext(init, async ({ open }) => {
      const lockKind = async (page) =>
        assert.equal(await page.evaluate(() => typeof navigator.locks), init ? "undefined" : "object");
      const tabs = await firstPlaysSecondWaits(open, lockKind);
      const { first, second } = tabs;
      let { rest } = tabs;

      // The second tab shows the notice and runs no game while the first plays on.
      const notice = second.locator("#elsewhere");
      assert.equal((await notice.locator("p").textContent()).trim(), ELSEWHERE_TEXT);
      const playHere = second.getByRole("button", { name: "Play here" });
      const box = await playHere.boundingBox();
      assert.ok(box.width >= 48 && box.height >= 48 && box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844,
        `a button a thumb can tap, on the screen: ${JSON.stringify(box)}`);
      await second.screenshot({ path: path.join(OUT, `elsewhere-${init ? "channel" : "lock"}.png`) });
      const firstFrame = await probe(first, "frame");
      await sleep(1000);
      assert.equal(await probe(second, "frame"), 0, "no game runs behind the notice");
      assert.ok((await probe(first, "frame")) > firstFrame, "the first tab plays on");
      // What the first does after the second opened goes over too: played as
      // a player would, in the tab in front (a tab behind gets few frames).
      await first.bringToFront();
      rest = await raiseATile(first, rest);

      await second.bringToFront();
      await playHere.tap();
      await first.locator("#elsewhere").waitFor({ state: "visible", timeout: 30000 });
      assert.equal((await first.locator("#elsewhere p").textContent()).trim(), ELSEWHERE_TEXT);
      await first.screenshot({ path: path.join(OUT, `elsewhere-taken-${init ? "channel" : "lock"}.png`) });
      await gameSceneIn(second, "in the second tab");
      const taken = await boardAtRest(second, { cells: REAL_BOARD_CELLS });
      sameRun(taken, rest, "the second tab plays on from the first's run");
      assert.ok(await notice.isHidden(), "the second tab's notice is gone");

      // The first stands still and writes nothing more, whatever comes to it.
      await first.evaluate(countWrites);
      const stoppedAt = await probe(first, "frame");
      await first.evaluate(() => {
        document.dispatchEvent(new Event("visibilitychange"));
        window.dispatchEvent(new Event("pagehide"));
      });
      await sleep(1000);
      assert.equal(await probe(first, "frame"), stoppedAt, "the first tab steps no more");
      assert.deepEqual(await first.evaluate(() => window.__writes), [], "the first tab writes no more");

      // And back: the first takes the game again and finds what the second played.
      const played = await raiseATile(second, taken);
      await first.bringToFront();
      const reloaded = first.waitForEvent("load", { timeout: 30000 });
      await first.getByRole("button", { name: "Play here" }).tap();
      await reloaded;
      await notice.waitFor({ state: "visible", timeout: 30000 });
      await gameSceneIn(first, "in the first tab again");
      sameRun(await boardAtRest(first, { cells: REAL_BOARD_CELLS }), played, "the first tab plays on from the second's run");
      assert.equal(await first.evaluate(() => location.hash), "", "the address is the game's own again");
    });
  });
}

// --- without the browser's storage ---------------------------------------------

const UNKEPT_TEXT = "progress will not be kept";

function removeIndexedDB() {
  Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
}

function removeIndexedDBAndLocalStorage() {
  Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  Object.defineProperty(window, "localStorage", {
    configurable: true,
    get() {
      throw new DOMException("The storage is blocked", "SecurityError");
    },
  });
}

const NO_STORAGE = [
  { what: "without IndexedDB the game plays, and its run outlives a crash and a reload in localStorage", remove: removeIndexedDB, kept: true },
  { what: "without IndexedDB and localStorage the game plays from memory and says so", remove: removeIndexedDBAndLocalStorage, kept: false },
];

for (const { what, remove, kept } of NO_STORAGE) {
  test(what, { timeout: 240000 }, async () => {
    await inPhoneContext(remove, async ({ context, open }) => {
      let page = await open();
      await waitReady(page);
      assert.equal(await page.evaluate(() => typeof indexedDB), "undefined", "the page finds no IndexedDB");
      const frame = await probe(page, "frame");
      await sleep(500);
      assert.ok((await probe(page, "frame")) > frame, "frames go on");
      const unkept = page.locator("#unkept");
      if (kept) {
        assert.equal(await unkept.count(), 0, "no notice where the run is kept");
      } else {
        await unkept.waitFor({ state: "visible", timeout: 10000 });
        assert.equal((await unkept.textContent()).trim(), UNKEPT_TEXT);
        const box = await unkept.boundingBox();
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844, JSON.stringify(box));
      }

      // Taps reach the game: consent, then the tutorial's first merge.
      await agreeToConsent(page);
      if (kept) {
        // The game's own writes reach localStorage as they happen, with no
        // pause moment: a page that crashes right after the answer keeps it.
        await sleep(1000);
        const cdp = await context.newCDPSession(page);
        const crashed = page.waitForEvent("crash");
        cdp.send("Page.crash").catch(() => {});
        await crashed;
        await page.close().catch(() => {});
        page = await open();
        await gameSceneIn(page, "after the crash");
        assert.ok(!(await probe(page, "buttons")).some((b) => b.screen === "Consent"), "no consent again");
      }
      let rest = await boardAtRest(page, { cells: 4 });
      assert.deepEqual(rest.board, TUTORIAL_FIRST);
      await tapCell(page, rest.cells, "1,0");
      rest = await boardAtRest(page, { cells: 4 });
      assert.deepEqual(rest.board, TUTORIAL_SECOND);
      await page.screenshot({ path: path.join(OUT, `storage-${kept ? "journal" : "memory"}.png`) });

      if (kept) {
        for (let i = 0; i < 3; ++i) {
          await tapCell(page, rest.cells, "1,0");
          rest = await boardAtRest(page);
        }
        rest = await raiseATile(page, await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS })));
        await page.reload();
        await gameSceneIn(page, "after the reload");
        sameRun(await boardAtRest(page, { cells: REAL_BOARD_CELLS }), rest, "the reload");
      }
    });
  });
}

// A holder that cannot answer (its page busy or frozen) has the game taken
// after a while; when it comes to, it stops without saving over the new run.
for (const { how, init } of TAB_LOCKS) {
  test(`two tabs, one game held by ${how}: a holder that does not answer loses the game and writes nothing after`, { timeout: 240000 }, async () => {
    await inPhoneContext(init, async ({ open }) => {
      const { first, second, rest: saved } = await firstPlaysSecondWaits(open);

      // The first tab's pause moment saves; once that has gone out, its page
      // hangs for a while.
      await first.evaluate(countWrites);
      await first.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      await waitUntil("the pause moment's save", () => first.evaluate(() => window.__writes.slice()), (w) =>
        w.some((x) => x.startsWith("IndexedDB")));
      await sleep(300);
      await first.evaluate(() => {
        window.__writes = [];
      });
      const hang = first.evaluate(() => {
        const until = Date.now() + 7000;
        while (Date.now() < until);
      });
      await sleep(200);
      await second.getByRole("button", { name: "Play here" }).tap();
      await gameSceneIn(second, "in the second tab");
      sameRun(await boardAtRest(second, { cells: REAL_BOARD_CELLS }), saved, "the second tab plays on from the first's last save");

      await hang;
      await first.locator("#elsewhere").waitFor({ state: "visible", timeout: 10000 });
      const stoppedAt = await probe(first, "frame");
      await sleep(1000);
      assert.equal(await probe(first, "frame"), stoppedAt, "the first tab steps no more");
      assert.deepEqual(await first.evaluate(() => window.__writes), [], "the first tab wrote nothing after it hung");
    });
  });
}
// The device's insets may reach the page only after the game has started (env()
// settling late): the probe's paddings change with no resize event, and the
// interface must move into the new safe area all the same.
// The page reads in the browser's language: German for a German browser,
// English for one whose language has no table.
for (const [locale, agree] of [["de-DE", "Zustimmen"], ["es-MX", "Aceptar"], ["fr-FR", "Agree"]]) {
  test(`a browser in ${locale} is asked for consent in its language`, { timeout: 120000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, locale });
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await waitReady(page);
      const ui = await waitUntil("the consent window", () => probe(page, "ui"),
        (u) => u.elements.some((e) => /ConsentCanvas\/.*\/buttons\//.test(e.path) && e.text));
      const texts = ui.elements.filter((e) => /\/buttons\/Agree\//.test(e.path) && e.text).map((e) => e.text);
      assert.deepEqual(texts, [agree]);
    } finally {
      await context.close();
    }
  });
}

test("safe-area insets that arrive after start are followed by the open screen", { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await waitReady(page);
    await waitUntil("the consent window", () => probe(page, "buttons"), (b) => b.some((x) => x.screen === "Consent"));
    const before = await probe(page, "ui");
    assert.ok(before.safe.y < 1, `no inset at first: ${JSON.stringify(before.safe)}`);
    await page.evaluate(() => {
      const probeBox = document.getElementById("safe-area");
      probeBox.style.paddingTop = "47px";
      probeBox.style.paddingBottom = "34px";
    });
    const after = await waitUntil("the new safe area", () => probe(page, "ui"),
      (u) => u.safe.y > 46 && u.safe.y + u.safe.h < 844 - 33);
    const outside = after.elements.filter((e) => e.rect.y < after.safe.y - 1 || e.rect.y + e.rect.h > after.safe.y + after.safe.h + 1)
      .filter((e) => !/Backdrop$/.test(e.path));
    assert.deepEqual(outside.map((e) => `${e.path} ${JSON.stringify(e.rect)}`), [], `safe ${JSON.stringify(after.safe)}`);
  } finally {
    await context.close();
  }
});

// Sound waits for the player: no audio context before the first touch (a
// sound asked for then is not played), one after it; each sound played starts
// a voice; the context is suspended while the page is hidden and runs again
// when it is back.
test("sound starts at the first touch, counts its voices and is suspended while the page is hidden", { timeout: 120000 }, async () => {
  // Every audio context the page makes, counted from before its own scripts.
  const countContexts = () => {
    window.__audioContexts = 0;
    for (const name of ["AudioContext", "webkitAudioContext"]) {
      const Made = window[name];
      if (typeof Made !== "function") continue;
      window[name] = class extends Made {
        constructor(...args) {
          super(...args);
          window.__audioContexts += 1;
        }
      };
    }
  };
  await inPhoneContext(countContexts, async ({ open }) => {
    const page = await open();
    const contexts = () => page.evaluate(() => window.__audioContexts);
    const tone = { frequency: 660, seconds: 0.2, gain: 0.25 };
    const play = () => page.evaluate((t) => window.tilerise.playSound("probe-tone", t), tone);
    const setHidden = (hidden) => page.evaluate((h) => {
      if (h) {
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
      } else {
        delete document.visibilityState;
        delete document.hidden;
      }
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);

    await waitReady(page);
    await play();
    await sleep(300);
    assert.deepEqual(await probe(page, "audio"), { context: "none", voices: 0 });
    assert.equal(await contexts(), 0, "no audio context before the first touch");

    await agreeToConsent(page);
    await waitUntil("a running audio context", () => probe(page, "audio"), (a) => a.context === "running");
    assert.equal(await contexts(), 1);
    await play();
    await play();
    assert.deepEqual(await probe(page, "audio"), { context: "running", voices: 2 });

    await setHidden(true);
    await waitUntil("the audio context suspended", () => probe(page, "audio"), (a) => a.context === "suspended");
    await setHidden(false);
    await waitUntil("the audio context running again", () => probe(page, "audio"), (a) => a.context === "running");
    await play();
    assert.deepEqual(await probe(page, "audio"), { context: "running", voices: 3 });
    assert.equal(await contexts(), 1, "one audio context for the page's life");
  });
});

// The settings' Sound toggle silences the effects on the page: a tap starts a
// voice before it is turned off and none after.
test("turning Sound off in the settings stops the effects", { timeout: 180000 }, async () => {
  await inPhoneContext(null, async ({ open }) => {
    const page = await open();
    const voices = async () => (await probe(page, "audio")).voices;
    await waitReady(page);
    let rest = await intoRealBoard(page);

    let before = await voices();
    rest = await raiseATile(page, rest);
    assert.ok((await voices()) > before, "a tap with sound on is heard");

    await pressButton(page, "Gameplay", "SettingsButton");
    await pressButton(page, "Settings", "SoundToggle");
    await waitUntil("the Sound toggle showing Off", () => probe(page, "ui"), (ui) =>
      ui.elements.some((e) => e.path === "SettingsScreen/SafeArea/Card/Rows/SoundToggle/Caption" && e.text === "Off"));
    await pressButton(page, "Settings", "Close");
    await waitUntil("the settings closed", () => probe(page, "state"), (st) => !st.screens.includes("Settings"));
    rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });

    before = await voices();
    rest = await raiseATile(page, rest);
    await sleep(500);
    assert.equal(await voices(), before, "no effect is started with sound off");
  });
});

// The daily board from its button to its end, by the probe, and its share
// card onto the clipboard (the page's own clipboard stubbed to capture it; no
// share sheet, as on a desktop browser).
function captureClipboard() {
  window.__copied = [];
  Object.defineProperty(navigator, "share", { value: undefined, configurable: true });
  Object.defineProperty(navigator, "clipboard", {
    value: { writeText: (text) => { window.__copied.push(text); return Promise.resolve(); } },
    configurable: true,
  });
}

test("the daily board: its button, its ten taps to the end, and its card copied to share", { timeout: 240000 }, async () => {
  await inPhoneContext(captureClipboard, async ({ open }) => {
    const page = await open();
    await waitReady(page);
    await intoRealBoard(page);
    await pressButton(page, "Gameplay", "DailyButton");
    await waitUntil("the daily's ten taps", () => probe(page, "state"), (s) => s.taps === 10);
    let rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
    for (let i = 0; i < 200 && !rest.state.screens.includes("DailyEnd"); ++i) {
      await tapCell(page, rest.cells, raisable(rest.board)[0][0]);
      rest = await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
    }
    assert.ok(rest.state.screens.includes("DailyEnd"), `the daily's result: ${JSON.stringify(rest.state)}`);
    await pressButton(page, "DailyEnd", "ShareButton");
    const copied = await waitUntil("the card on the clipboard", () => page.evaluate(() => window.__copied), (c) => c.length > 0);
    assert.equal(copied.length, 1);
    assert.match(copied[0], /^Tilerise daily \d{4}-\d\d-\d\d\nScore: \d+\nBiggest tile: \d+\n(\p{Extended_Pictographic}|\u2B1B|\u2B1C)+$/u);
    await waitUntil("the copy said on the card", () => probe(page, "ui"), (ui) =>
      ui.elements.some((e) => e.path === "DailyEndScreen/SafeArea/Card/Status" && e.text === "Copied to the clipboard"));
  });
});

// The page by keyboard alone: Tab and Enter answer the consent window, the
// arrows and Enter play the tutorial's first taps, and a key tap is the tap a
// finger makes on that cell.
test("keys alone: the consent by Tab and Enter, the tutorial's taps by arrows and Enter, then a gamepad's A", { timeout: 180000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  // A gamepad of the standard mapping whose buttons the test holds down.
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { index: 0, mapping: "standard", connected: true, buttons, axes: [0, 0, 0, 0] };
    navigator.getGamepads = () => [window.testPad];
  });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await waitReady(page);
    await waitUntil("the consent window's buttons", () => probe(page, "buttons"), (b) => b.some((x) => x.screen === "Consent"));
    // The button the focus outline is drawn round, "" for none.
    const focused = async () => {
      const mark = "/FocusOutline/";
      const hit = (await probe(page, "ui")).elements.find((e) => e.path.includes(mark));
      return hit ? hit.path.slice(0, hit.path.indexOf(mark)) : "";
    };
    assert.equal(await focused(), "", "no outline before a key");
    let outlined = "";
    for (let i = 0; i < 3 && !/Agree$/.test(outlined); ++i) {
      await page.keyboard.press("Tab");
      outlined = await waitUntil("an outlined button", focused, (f) => f !== "");
    }
    assert.match(outlined, /Agree$/, "Tab reaches the consent's Agree");
    await page.keyboard.press("Enter");
    await waitUntil("the game scene", () => probe(page, "scene"), (s) => s === 1);

    // The tutorial's 2 x 2 board: the first arrow shows the ring on (0, 0),
    // Right moves it onto the tile to tap.
    let rest = await boardAtRest(page, { cells: 4 });
    const before = { board: rest.board, taps: rest.state.taps };
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    rest = await waitUntil("the key's tap to land", () => boardAtRest(page, { cells: 4 }), (r) => r.state.taps !== before.taps);
    assert.equal(rest.state.taps, before.taps - 1, "one unit spent");
    assert.notDeepEqual(rest.board, before.board, "the tapped tile merged");
    // Space taps too; the page does not scroll for it or for the arrows.
    await page.keyboard.press("Space");
    rest = await waitUntil("the second tap", () => boardAtRest(page), (r) => r.state.taps === before.taps - 2);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    // The pad's A is Enter: pressed for a few frames, then let go.
    await page.evaluate(() => window.dispatchEvent(new Event("gamepadconnected")));
    await page.evaluate(() => { window.testPad.buttons[0].pressed = true; });
    await sleep(150);
    await page.evaluate(() => { window.testPad.buttons[0].pressed = false; });
    rest = await waitUntil("the pad's tap", () => boardAtRest(page), (r) => r.state.taps === before.taps - 3);
    writeFileSync(path.join(OUT, "keys-tutorial.json"), JSON.stringify({ before, after: rest.board, taps: rest.state.taps }) + "\n");
  } finally {
    await context.close();
  }
});

// The canvas is drawn only when the picture changes: a settled board costs a
// phone the world's step and no painting, while a tap and a resize still show.
test("a settled board stops redrawing the canvas while frames go on; a tap and a resize redraw", { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    const counters = () => page.evaluate(() => ({ frame: window.tilerise.frame, redraws: window.tilerise.redraws }));
    // Frames and redraws over a stretch of time with nothing happening.
    const over = async (ms) => {
      const start = await counters();
      await new Promise((r) => setTimeout(r, ms));
      const end = await counters();
      return { frames: end.frame - start.frame, redraws: end.redraws - start.redraws };
    };
    await page.goto(server.url);
    await waitReady(page);
    const first = await counters();
    assert.ok(first.redraws >= 1 && first.redraws <= first.frame, JSON.stringify(first));
    const consent = await waitUntil("the consent window's buttons", () => probe(page, "buttons"), (b) =>
      b.some((x) => x.screen === "Consent" && /agree/i.test(x.name)));
    const agree = consent.find((x) => x.screen === "Consent" && /agree/i.test(x.name));
    await page.touchscreen.tap(Math.round(agree.x + agree.w / 2), Math.round(agree.y + agree.h / 2));
    await waitUntil("the game scene", () => probe(page, "scene"), (s) => s === 1);
    const rest = await boardAtRest(page, { cells: 4 });

    // At rest: the world steps on every animation frame, the canvas stays as it is.
    const still = await waitUntil("a second without a redraw", () => over(1000), (s) => s.redraws === 0, { timeout: 20000, interval: 0 });
    assert.ok(still.frames >= 20, `frames went on at rest: ${JSON.stringify(still)}`);

    // A tap moves tiles: redrawn while they move, then still again.
    const beforeTap = await counters();
    await tapCell(page, rest.cells, "1,0");
    await boardAtRest(page, { cells: 4 });
    const afterTap = await counters();
    assert.ok(afterTap.redraws - beforeTap.redraws >= 5, `the merge was drawn: ${JSON.stringify([beforeTap, afterTap])}`);
    await waitUntil("the merged board to stop redrawing", () => over(1000), (s) => s.redraws === 0 && s.frames >= 20, { timeout: 20000, interval: 0 });

    // A resize clears the canvas: the same picture is drawn again at the new size.
    const beforeResize = await counters();
    await page.setViewportSize({ width: 360, height: 800 });
    await waitUntil("a redraw after the resize", counters, (c) => c.redraws > beforeResize.redraws);
    const size = await page.evaluate(() => [document.querySelector("canvas").width, document.querySelector("canvas").height]);
    assert.deepEqual(size, [720, 1600]);
    writeFileSync(path.join(OUT, "redraws-390x844.json"), JSON.stringify({ first, still, beforeTap, afterTap, beforeResize }) + "\n");
  } finally {
    await context.close();
  }
});

// The browser's reduced-motion setting reaches the game at start and when it
// changes: with it, a tap and a merge draw no burst; without it, they do.
test("prefers-reduced-motion: reduce plays without bursts, and a change of it applies at once", { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.goto(server.url);
    await waitReady(page);
    assert.equal((await probe(page, "motion")).reduced, true, "the query read at start");
    await agreeToConsent(page);
    let rest = await boardAtRest(page, { cells: 4 });
    // The tutorial's first tap: a raise and a merge, whose energy flies to the counter.
    await tapCell(page, rest.cells, "1,0");
    rest = await boardAtRest(page, { cells: 4 });
    assert.deepEqual(rest.board, TUTORIAL_SECOND);
    const reduced = await probe(page, "motion");
    assert.equal(reduced.burstFrames, 0, `no burst in reduced motion: ${JSON.stringify(reduced)}`);

    // The player's system setting changes back while the game runs.
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await waitUntil("the change reported", () => probe(page, "motion"), (m) => m.reduced === false);
    await tapCell(page, rest.cells, "1,0");
    await boardAtRest(page);
    const full = await probe(page, "motion");
    assert.ok(full.burstFrames > 0, `the raise's burst drawn in full motion: ${JSON.stringify(full)}`);
  } finally {
    await context.close();
  }
});

// Start-up beside the least emscripten page that draws one canvas frame: the
// time from navigation to each one's first drawn frame, each a first visit in
// a fresh browser context, both served compressed. Recorded, not judged here:
// the figure and its target are in docs/PERFORMANCE.md.
test("start-up: navigation to the first drawn frame, the game beside a bare page", { timeout: 180000 }, async () => {
  const RUNS = 7;
  const bareServer = await startServer(BARE, { prefix: "/bare/", compress: true });
  const gameServer = await startServer(DIST, { prefix: PREFIX, compress: true });
  const firstFrame = async (url, read) => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                                               deviceScaleFactor: 3, serviceWorkers: "block" });
    try {
      const page = await context.newPage();
      await page.goto(url);
      return await (await page.waitForFunction(read, null, { timeout: 60000 })).jsonValue();
    } finally {
      await context.close();
    }
  };
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  try {
    const bare = [];
    const game = [];
    // One visit each first, uncounted: the server compresses each file on its
    // first request.
    await firstFrame(bareServer.url, () => window.bareFirstFrameMs);
    await firstFrame(gameServer.url, () => window.tilerise?.firstFrameMs);
    // Alternated, so a busy moment of the machine falls on both alike.
    for (let run = 0; run < RUNS; ++run) {
      bare.push(await firstFrame(bareServer.url, () => window.bareFirstFrameMs));
      game.push(await firstFrame(gameServer.url, () => window.tilerise?.firstFrameMs));
    }
    for (const ms of [...bare, ...game]) assert.ok(Number.isFinite(ms) && ms > 0, `${ms}`);
    const figures = { viewport: "390x844", runs: RUNS, bareMs: bare, gameMs: game,
                      bareMedianMs: median(bare), gameMedianMs: median(game),
                      ratio: Number((median(game) / median(bare)).toFixed(2)) };
    console.log(`start-up ${JSON.stringify({ bareMedianMs: figures.bareMedianMs, gameMedianMs: figures.gameMedianMs, ratio: figures.ratio })}`);
    writeFileSync(path.join(OUT, "startup-390x844.json"), JSON.stringify(figures) + "\n");
  } finally {
    await bareServer.close();
    await gameServer.close();
  }
});

// Lighthouse's mobile profile (simulated slow 4G and a slower CPU) on the page
// served compressed; its four scores and the largest paint are recorded.
async function lighthouseBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), "tilerise-lighthouse-"));
  const child = spawn(findChromium(), [...BROWSER_FLAGS, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
                                       `--user-data-dir=${profile}`, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`no DevTools port from the browser: ${text}`)), 30000);
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const found = text.match(/DevTools listening on ws:\/\/[^:]+:(\d+)\//);
      if (found) {
        clearTimeout(timer);
        resolve(Number(found[1]));
      }
    });
    child.once("exit", (code) => reject(new Error(`the browser left (${code}): ${text}`)));
  });
  return {
    port,
    close: async () => {
      const gone = new Promise((resolve) => child.once("exit", resolve));
      child.kill();
      await gone;
      // The browser's helper processes can still be writing to the profile
      // for a while after the main one has gone: try again for some seconds,
      // then leave the folder in the system's temporary space rather than fail
      // a measurement that has already been taken.
      for (let attempt = 0; ; ++attempt) {
        try {
          rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
          return;
        } catch (error) {
          if (attempt >= 20) {
            console.warn(`left the browser profile ${profile}: ${error.message}`);
            return;
          }
          await new Promise((resolve) => setTimeout(resolve, 500));
        }
      }
    },
  };
}

// Three runs, each in a fresh browser; the medians are recorded. The page's
// own audits (accessibility, best practices, SEO) must pass whole; the timings
// under simulated throttling move by a few hundredths from run to run on this
// shared machine, so they are recorded and judged in docs/PERFORMANCE.md.
test("Lighthouse: the four scores and the largest paint of the page served compressed", { timeout: 300000 }, async () => {
  const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];
  const RUNS = 3;
  const served = await startServer(DIST, { prefix: PREFIX, compress: true });
  const runs = [];
  try {
    for (let run = 0; run < RUNS; ++run) {
      const chrome = await lighthouseBrowser();
      try {
        const { lhr } = await lighthouse(served.url, { port: chrome.port, output: "json", logLevel: "error", onlyCategories: CATEGORIES });
        const metric = (id) => (typeof lhr.audits[id].numericValue === "number" ? Math.round(lhr.audits[id].numericValue) : null);
        // What kept a category below 1: its weighted audits that did not pass.
        const shortfalls = Object.fromEntries(CATEGORIES.map((c) => [c, lhr.categories[c].auditRefs
          .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
          .map((ref) => `${ref.id} ${lhr.audits[ref.id].score}`)]));
        runs.push({ scores: Object.fromEntries(CATEGORIES.map((c) => [c, lhr.categories[c].score])),
                    lcpMs: metric("largest-contentful-paint"), fcpMs: metric("first-contentful-paint"),
                    tbtMs: metric("total-blocking-time"), speedIndexMs: metric("speed-index"),
                    cls: lhr.audits["cumulative-layout-shift"].numericValue ?? null,
                    runtimeError: lhr.runtimeError?.code ?? null, shortfalls });
        if (run === 0) writeFileSync(path.join(OUT, "lighthouse-report.json"), JSON.stringify(lhr) + "\n");
      } finally {
        await chrome.close();
      }
    }
  } finally {
    await served.close();
  }
  const median = (values) => {
    const known = values.filter((v) => typeof v === "number").sort((a, b) => a - b);
    return known.length ? known[Math.floor(known.length / 2)] : null;
  };
  const figures = {
    lighthouse: JSON.parse(readFileSync(path.join(here, "node_modules/lighthouse/package.json"), "utf8")).version,
    runs: runs.length,
    scores: Object.fromEntries(CATEGORIES.map((c) => [c, median(runs.map((r) => r.scores[c]))])),
    lcpMs: median(runs.map((r) => r.lcpMs)),
    fcpMs: median(runs.map((r) => r.fcpMs)),
    tbtMs: median(runs.map((r) => r.tbtMs)),
    speedIndexMs: median(runs.map((r) => r.speedIndexMs)),
    each: runs,
  };
  console.log(`lighthouse ${JSON.stringify({ scores: figures.scores, lcpMs: figures.lcpMs, each: runs.map((r) => [r.scores.performance, r.lcpMs]) })}`);
  writeFileSync(path.join(OUT, "lighthouse.json"), JSON.stringify(figures, null, 2) + "\n");
  assert.ok(runs.some((r) => typeof r.scores.performance === "number"), `a run measured the page: ${JSON.stringify(runs)}`);
  for (const c of ["accessibility", "best-practices", "seo"]) {
    for (const r of runs) assert.equal(r.scores[c], 1, `${c}: ${JSON.stringify(r.shortfalls[c])}`);
  }
});

// --- replays ---------------------------------------------------------------------
// A replay is the same run in the driver and the page: recorded in one, played
// in the other, it ends on the same board and score.

// The driver of whichever native build there is (CI builds the sanitized and
// the release ones, a developer usually the debug one).
const SIM = path.resolve(
  process.env.TILERISE_SIM ??
    ["debug", "release", "asan"]
      .map((preset) => path.join(repo, "build", preset, "bin/tilerise-sim"))
      .find((candidate) => {
        try {
          return statSync(candidate).isFile();
        } catch {
          return false;
        }
      }) ??
    path.join(repo, "build/debug/bin/tilerise-sim"),
);
const SIM_TUTORIAL = "settle\ntapcell 1 0\nsettle\ntapcell 1 0\nsettle\ntapcell 1 0\nsettle\ntapcell 1 0\nsettle\nsettle\n";

function haveSim() {
  try {
    return statSync(SIM).isFile();
  } catch {
    return false;
  }
}

// Runs the driver on a script; its dumps by kind (the last of each).
function runSim(script, args = []) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "tilerise-web-sim-"));
  try {
    const file = path.join(dir, "script.txt");
    writeFileSync(file, script);
    const out = execFileSync(SIM, [...args, file], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    const dumps = {};
    for (const line of out.split("\n").filter(Boolean)) {
      const json = JSON.parse(line);
      if (json.dump) dumps[json.dump] = json;
    }
    return dumps;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The driver playing a replay's text to its end.
function simPlays(text, speed = 1) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "tilerise-web-replay-"));
  try {
    const file = path.join(dir, "replay.txt");
    writeFileSync(file, text);
    return runSim("wait 60\ndump board\ndump state\ndump replay\n", ["--seed", "77", "--replay", file, "--replay-speed", String(speed)]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page's tiles as the driver's `dump board` rows: the top row first.
function rowsOf(cells) {
  const rows = [...new Set(cells.map((c) => c.cell[1]))].sort((a, b) => b - a);
  const columns = [...new Set(cells.map((c) => c.cell[0]))].sort((a, b) => a - b);
  const at = boardOf(cells);
  return rows.map((r) => columns.map((c) => at[`${c},${r}`] ?? 0));
}

// The playback's end, and the board and score it left.
async function replayEnds(page) {
  await waitUntil("the replay's end", () => probe(page, "replay"), (r) => r.over === true, { timeout: 90000 });
  const rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
  return { rows: rowsOf(rest.cells), score: rest.state.score };
}

// The same text with its fingerprint changed: recorded under other rules.
function foreignOf(text) {
  const bytes = Buffer.from(text, "base64url");
  bytes[1] ^= 0x5a;
  return bytes.toString("base64url");
}

test("a replay recorded in the driver plays in the page at 1x and 2x; a damaged or foreign one is refused; one recorded in the page plays in the driver", { timeout: 300000, skip: !haveSim() && "the driver is not built" }, async () => {
  const recorded = runSim(`${SIM_TUTORIAL}autoplay 14\nsettle\ndump board\ndump state\ndump replay\n`, ["--seed", "5"]);
  const text = recorded.replay.current;
  assert.ok(text.length > 0, "the driver recorded its run");
  const want = { rows: recorded.board.rows, score: recorded.state.score };

  await inPhoneContext(null, async ({ context }) => {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    // The link opens straight into the playback, after the first start's consent.
    await page.goto(`${server.url}#replay=${text}`);
    await waitReady(page);
    await agreeToConsent(page);
    assert.deepEqual(await replayEnds(page), want, "the link's playback at 1x");
    await page.screenshot({ path: path.join(OUT, "replay-over-390x844.png") });

    await pressButton(page, "ReplayPlayback", "Back");
    await waitUntil("the player's own game", () => probe(page, "replay"), (r) => r.playing === false);
    const started = await page.evaluate((t) => window.tilerise.playReplay(t, 2), text);
    assert.equal(started.error, null);
    assert.equal((await probe(page, "replay")).speed, 2);
    assert.deepEqual(await replayEnds(page), want, "the probe's playback at 2x");
    await pressButton(page, "ReplayPlayback", "Back");
    await waitUntil("the player's own game", () => probe(page, "replay"), (r) => r.playing === false);

    for (const [what, bad, line] of [
      ["not Base64", "a replay? no!", /characters a replay never has/],
      // Cut at a whole group of four characters, so what is left is still Base64url.
      ["truncated", text.slice(0, Math.floor(text.length / 8) * 4), /cut short/],
      ["foreign", foreignOf(text), /another version of the game/],
    ]) {
      const refused = await page.evaluate((t) => window.tilerise.playReplay(t, 1), bad);
      assert.match(String(refused.error), line, what);
      const state = await waitUntil(`the message for a ${what} replay`, () => probe(page, "state"), (s) => s.screens.includes("MessageBox"));
      assert.ok(!state.screens.includes("ReplayPlayback"), `${what}: no playback`);
      assert.equal((await probe(page, "replay")).playing, false, `${what}: the normal game`);
      // Its OK once the box has come in (a press while it fades in is not taken).
      await sleep(600);
      await pressButton(page, "MessageBox", "OkButton");
      await waitUntil("the message closed", () => probe(page, "state"), (s) => !s.screens.includes("MessageBox"));
    }

    // The page's own run: the tutorial, a few taps, then its recording.
    let rest = await boardAtRest(page, { cells: 4 });
    await tapCell(page, rest.cells, "1,0");
    rest = await boardAtRest(page, { cells: 4 });
    for (let i = 0; i < 3; ++i) {
      await tapCell(page, rest.cells, "1,0");
      rest = await boardAtRest(page);
    }
    rest = await skipOffers(page, await boardAtRest(page, { cells: REAL_BOARD_CELLS }));
    for (let i = 0; i < 4; ++i) rest = await raiseATile(page, rest);
    await waitUntil("the board taking taps", () => probe(page, "state"), (s) => s.input === true);
    rest = await boardAtRest(page, { cells: REAL_BOARD_CELLS });
    const own = (await probe(page, "replay")).current;
    assert.ok(own.length > 0, "the page recorded its run");
    const played = simPlays(own);
    assert.equal(played.replay.over, true);
    assert.deepEqual(played.board.rows, rowsOf(rest.cells), "the page's run in the driver: the board");
    assert.equal(played.state.score, rest.state.score, "the page's run in the driver: the score");
    assert.deepEqual(errors, []);
  });
});
