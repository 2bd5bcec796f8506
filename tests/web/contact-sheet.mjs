// Contact sheet of the browser build: the screens a phone player meets, at the
// phone, tall-phone and laptop sizes, and the notice of a second tab.
//
//   node tests/web/contact-sheet.mjs [OUT_DIR]     (after `make web`; CHROMIUM names the browser)
//
// OUT_DIR defaults to docs/screenshots/sheet. With a python3 that has PIL the
// pictures are scaled down and one grid a size is drawn
// (scripts/contact_sheet_pack.py); otherwise they stay at the page's size.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const DIST = path.resolve(process.env.TILERISE_WEB_DIST ?? path.join(repo, "dist/web"));
const OUT = path.resolve(process.argv[2] ?? path.join(repo, "docs/screenshots/sheet"));
const SIZES = [[390, 844], [540, 1260], [1280, 800]];
const FLAGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function probe(page, name) {
  const v = await page.evaluate((n) => {
    const t = window.tilerise;
    if (!t) return undefined;
    return typeof t[n] === "function" ? t[n]() : t[n];
  }, name);
  return typeof v === "string" ? JSON.parse(v) : v;
}

async function until(what, read, ok, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await read();
    if (ok(v)) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(v)}`);
    await sleep(100);
  }
}

// The board at rest: the same tiles and state for a while.
async function rest(page, count, timeout = 30000) {
  let prev = "";
  let same = 0;
  return until(`the board at rest with ${count} tiles`, async () => {
    const cells = await probe(page, "cells");
    const state = await probe(page, "state");
    const key = JSON.stringify([cells.map((c) => [c.cell, c.number, Math.round(c.x), Math.round(c.y)]), state]);
    same = key === prev ? same + 1 : 0;
    prev = key;
    return { cells, state, same };
  }, (r) => r.same >= 6 && r.cells.length === count, timeout);
}

async function tapButton(page, screen, pattern) {
  const b = await until(`${screen}'s button`, () => probe(page, "buttons"),
    (bs) => bs.some((x) => x.screen === screen && pattern.test(x.name)));
  const x = b.find((x) => x.screen === screen && pattern.test(x.name));
  await page.touchscreen.tap(Math.round(x.x + x.w / 2), Math.round(x.y + x.h / 2));
}

async function tapCell(page, cells, col, row) {
  const c = cells.find((k) => k.cell[0] === col && k.cell[1] === row);
  await page.touchscreen.tap(Math.round(c.x), Math.round(c.y));
}

// The tap that merges the most tiles (or, with fewest, the least: a merge wins
// energy back, so a run is ended by taps that merge nothing).
function mergingTap(cells, fewest = false) {
  const at = new Map(cells.map((c) => [`${c.cell[0]},${c.cell[1]}`, c.number]));
  const biggest = Math.max(...at.values());
  let best = null;
  for (const c of cells) {
    if (c.number >= biggest) continue;
    const n = c.number + 1;
    const seen = new Set([`${c.cell[0]},${c.cell[1]}`]);
    const stack = [c.cell];
    while (stack.length) {
      const [x, y] = stack.pop();
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const k = `${x + dx},${y + dy}`;
        if (!seen.has(k) && at.get(k) === n) { seen.add(k); stack.push([x + dx, y + dy]); }
      }
    }
    if (!best || (fewest ? seen.size < best.size : seen.size > best.size)) best = { cell: c, size: seen.size };
  }
  return best;
}

async function shot(page, list, name, size, caption) {
  console.error(`${size}: ${name}`);
  const file = path.join(work, `${name}-${size}.png`);
  await page.screenshot({ path: file });
  list.push([file, path.join(OUT, `web-${name}-${size}.png`), caption]);
}

// The statistics screen over a record of fifty runs: the record goes into the
// page's data folder through its start-up copy in localStorage, as a page left
// in the middle of a write would find it, Base64 as the game writes its save.
const STATISTICS_SAVE = readFileSync(path.join(repo, "scripts/contact-sheet-statistics.json")).toString("base64");
async function statisticsShot(list, width, height) {
  const size = `${width}x${height}`;
  const context = await browser.newContext({ viewport: { width, height }, isMobile: width < height, hasTouch: true, deviceScaleFactor: 1 });
  await context.addInitScript((save) => {
    if (!sessionStorage.getItem("staged")) {
      localStorage.setItem("tilerise-data-journal", JSON.stringify({ "/persistent/qzpp": save }));
      sessionStorage.setItem("staged", "1");
    }
  }, STATISTICS_SAVE);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.tilerise?.ready === true, null, { timeout: 60000 });
  await until("the consent window", () => probe(page, "buttons"), (b) => b.some((x) => x.screen === "Consent"));
  await tapButton(page, "Consent", /agree/i);
  await rest(page, 30);
  await tapButton(page, "Gameplay", /SettingsButton/);
  await until("the settings", () => probe(page, "state"), (s) => s.screens.includes("Settings"));
  await sleep(600);
  await tapButton(page, "Settings", /Statistics/);
  await until("the statistics", () => probe(page, "state"), (s) => s.screens.includes("Statistics"));
  await sleep(800);
  await shot(page, list, "statistics", size, "statistics, fifty runs");
  await context.close();
}

// The pictures scaled down with one grid for the size, or as taken without PIL.
function pack(list, size) {
  const listing = path.join(work, `list-${size}.txt`);
  writeFileSync(listing, list.map((l) => l.join("\t")).join("\n") + "\n");
  let packed = false;
  for (const py of ["python3", "/usr/bin/python3"]) {
    try {
      execFileSync(py, [path.join(repo, "scripts/contact_sheet_pack.py"), listing, path.join(OUT, `sheet-web-${size}.png`)], { cwd: repo, stdio: ["ignore", "inherit", "pipe"] });
      packed = true;
      break;
    } catch { /* the next python, or none */ }
  }
  if (!packed) for (const [from, to] of list) execFileSync("cp", [from, to]);
  for (const [, to] of list) console.log(to);
}

const work = mkdtempSync(path.join(os.tmpdir(), "sheet-"));
mkdirSync(OUT, { recursive: true });
const server = await startServer(DIST, { prefix: "/play/tilerise/" });
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(), headless: true, args: FLAGS });
try {
  for (const [width, height] of SIZES) {
    const size = `${width}x${height}`;
    const list = [];
    const context = await browser.newContext({ viewport: { width, height }, isMobile: width < height, hasTouch: true, deviceScaleFactor: 1,
      permissions: ["clipboard-read", "clipboard-write"] });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.tilerise?.ready === true, null, { timeout: 60000 });
    await until("the consent window", () => probe(page, "buttons"), (b) => b.some((x) => x.screen === "Consent"));
    await sleep(800);
    await shot(page, list, "consent", size, "consent");
    await tapButton(page, "Consent", /agree/i);
    let r = await rest(page, 4);
    await shot(page, list, "lesson1", size, "tutorial, first lesson");
    await tapCell(page, r.cells, 1, 0);
    await sleep(250);
    await shot(page, list, "lesson1-merge", size, "tutorial merge, combo");
    r = await rest(page, 4);
    await shot(page, list, "lesson2", size, "tutorial, second lesson");
    for (let i = 0; i < 3; ++i) {
      await tapCell(page, r.cells, 1, 0);
      await sleep(300);
      r = await rest(page, i < 2 ? 4 : 30);
    }
    r = await rest(page, 30);
    await shot(page, list, "board", size, "board at the start of a run");
    // Play merging taps until the reward and the lose screens have shown.
    let sawReward = false;
    let sawCombo = false;
    for (let i = 0; i < 80; ++i) {
      const st = await probe(page, "state");
      if (st.screens.includes("HighestNumberRV")) {
        if (!sawReward) await shot(page, list, "reward", size, "reward: new building");
        sawReward = true;
        await tapButton(page, "HighestNumberRV", /skip/i);
        await until("the reward to close", () => probe(page, "state"), (s) => !s.screens.includes("HighestNumberRV"));
        r = await rest(page, 30, 8000).catch(() => r);
        continue;
      }
      if (st.screens.includes("GameoverLose")) {
        await sleep(800);
        await shot(page, list, "lose", size, "lose screen");
        break;
      }
      if (i === 1 && st.screens.length === 1) await shot(page, list, "midrun", size, "board mid-run");
      const tap = mergingTap(r.cells, sawReward);
      await tapCell(page, r.cells, tap.cell.cell[0], tap.cell.cell[1]);
      if (!sawCombo && tap.size >= 3) {
        await sleep(700);
        await shot(page, list, "combo", size, "merge with combo");
        sawCombo = true;
      }
      await sleep(300);
      r = await rest(page, 30, 8000).catch(() => r);
    }
    // The daily board from the next run: taps that merge least run its ten
    // taps out, then its card is shared (onto the clipboard the context allows).
    await tapButton(page, "GameoverLose", /skip/i);
    r = await rest(page, 30);
    await tapButton(page, "Gameplay", /^DailyButton$/);
    await until("the daily's ten taps", () => probe(page, "state"), (s) => s.taps === 10);
    r = await rest(page, 30);
    for (let i = 0; i < 200; ++i) {
      const st = await probe(page, "state");
      if (st.screens.includes("DailyEnd")) break;
      if (st.screens.includes("HighestNumberRV")) {
        await tapButton(page, "HighestNumberRV", /skip/i);
        await until("the reward to close", () => probe(page, "state"), (s) => !s.screens.includes("HighestNumberRV"));
      } else {
        const tap = mergingTap(r.cells, true);
        await tapCell(page, r.cells, tap.cell.cell[0], tap.cell.cell[1]);
        await sleep(300);
      }
      r = await rest(page, 30, 8000).catch(() => r);
    }
    await tapButton(page, "DailyEnd", /^ShareButton$/);
    await until("the share said on the card", () => probe(page, "ui"), (ui) =>
      ui.elements.some((e) => e.path === "DailyEndScreen/SafeArea/Card/Status" && e.text));
    await sleep(500);
    await shot(page, list, "daily", size, "daily board's result and card");
    await context.close();
    await statisticsShot(list, width, height);

    if (size === "390x844") {
      // A second tab of the same game waits behind a notice.
      const two = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true });
      const first = await two.newPage();
      await first.goto(server.url);
      await first.waitForFunction(() => window.tilerise?.ready === true, null, { timeout: 60000 });
      const second = await two.newPage();
      await second.goto(server.url);
      await until("the other-tab notice", () => second.evaluate(() => document.body.innerText), (t) => /another tab/i.test(t));
      await sleep(500);
      await shot(second, list, "other-tab", size, "open in another tab");
      await two.close();
    }
    pack(list, size);
  }
  // The smallest phone the game is laid out for, for the statistics' chart.
  const smallest = [];
  await statisticsShot(smallest, 360, 800);
  pack(smallest, "360x800");
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
