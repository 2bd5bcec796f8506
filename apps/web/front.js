// The page around the game: it sizes the canvas to the screen, loads the font and
// brings the data folder in from the browser's storage before the game starts,
// feeds touch, mouse and keys into it, tells it when the page goes to the
// background, answers its requests (fetch, vibration, new tabs, text widths)
// and exposes window.tilerise for tests and measurements.
"use strict";

(function () {
  const FONT_FAMILY = "TileriseFont";
  // The build names the font it shipped (a subset, WOFF2 or TTF) in the page's
  // preload link; loading that same address reuses the preloaded bytes.
  const FONT_LINK = document.querySelector('link[rel="preload"][as="font"]');
  const FONT_URL = FONT_LINK ? FONT_LINK.getAttribute("href") : "fonts/DejaVuSans-Bold.ttf";
  const FONT_WAIT_MS = 8000;
  const DATA_FOLDER = "/persistent";
  const PORTRAIT_MAX_ASPECT = 0.75;  // wider windows get a portrait column

  const canvas = document.getElementById("game");
  const safeProbe = document.getElementById("safe-area");
  const ctx = canvas.getContext("2d", { alpha: false });
  const renderer = new TileriseCanvas(ctx, FONT_FAMILY);
  let syncing = false;
  let syncAgain = false;

  const fs = () => Module.FS || FS;
  const heapU8 = () => Module.HEAPU8 || HEAPU8;

  function cellular() {
    const c = navigator.connection;
    return c && c.type === "cellular" ? 1 : 0;
  }

  // The system's reduced-motion setting, told to the game now and on each change.
  const motionQuery = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
  function reportMotion() {
    if (Module._tilerise_set_reduced_motion)
      Module._tilerise_set_reduced_motion(motionQuery && motionQuery.matches ? 1 : 0);
  }

  function reportOnline() {
    if (Module._tilerise_set_online) Module._tilerise_set_online(navigator.onLine ? 1 : 0, cellular());
  }

  // Canvas pixels of the page's CSS pixels and back.
  function scale() {
    const rect = canvas.getBoundingClientRect();
    return {
      rect,
      sx: rect.width > 0 ? canvas.width / rect.width : 1,
      sy: rect.height > 0 ? canvas.height / rect.height : 1,
    };
  }

  function toCanvas(clientX, clientY) {
    const { rect, sx, sy } = scale();
    return [(clientX - rect.left) * sx, (clientY - rect.top) * sy];
  }

  function resize() {
    const dpr = window.devicePixelRatio || 1;
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const cssW = Math.min(vw, Math.round(vh * PORTRAIT_MAX_ASPECT));
    canvas.style.width = cssW + "px";
    canvas.style.height = vh + "px";
    canvas.style.left = Math.round((vw - cssW) / 2) + "px";
    const w = Math.max(1, Math.round(cssW * dpr));
    const h = Math.max(1, Math.round(vh * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    // env(safe-area-inset-*) reaches script only through a styled element.
    const cs = getComputedStyle(safeProbe);
    const inset = (v) => (parseFloat(v) || 0) * dpr;
    const full = cssW === vw;
    Module._tilerise_resize(w, h, dpr, inset(cs.paddingTop), full ? inset(cs.paddingRight) : 0,
                            inset(cs.paddingBottom), full ? inset(cs.paddingLeft) : 0);
  }

  // The data folder lives in IndexedDB, whose writes finish asynchronously: one
  // started as the page goes away may never land. So the pause moment also
  // leaves a synchronous copy of the folder in localStorage (the journal),
  // dropped again once IndexedDB has caught up, and read back at start-up.
  const JOURNAL_KEY = "tilerise-data-journal";
  const JOURNAL_LIMIT = 1 << 20;  // characters; a bigger folder skips its largest files
  let journalSeq = 0;
  let journalPending = false;
  // Where the folder is kept: "indexedDB"; without it (blocked storage, some
  // private modes) the journal alone, written on every save; with no
  // localStorage either, nowhere ("memory"), and the player is told so.
  let keptIn = "indexedDB";

  function folderFiles(dir, out) {
    const FSys = fs();
    for (const name of FSys.readdir(dir)) {
      if (name === "." || name === ".." || name.startsWith(".")) continue;
      const path = dir + "/" + name;
      const mode = FSys.stat(path).mode;
      if (FSys.isDir(mode)) folderFiles(path, out);
      else if (FSys.isFile(mode)) out.push(path);
    }
    return out;
  }

  function bytesToText(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }

  function writeJournal() {
    if (keptIn === "memory") return;
    try {
      const files = folderFiles(DATA_FOLDER, []).map((path) => [path, fs().readFile(path)]);
      files.sort((a, b) => a[1].length - b[1].length);
      const journal = {};
      let total = 0;
      for (const [path, bytes] of files) {
        if (total + bytes.length > JOURNAL_LIMIT) break;
        journal[path] = bytesToText(bytes);
        total += bytes.length;
      }
      localStorage.setItem(JOURNAL_KEY, JSON.stringify(journal));
      journalSeq += 1;
      journalPending = true;
    } catch (e) {
      console.warn("tilerise: no quick copy of the data folder", e);
    }
  }

  function readJournal() {
    let journal = null;
    try {
      journal = JSON.parse(localStorage.getItem(JOURNAL_KEY) || "null");
    } catch (e) {
      journal = null;
    }
    if (!journal || typeof journal !== "object") return false;
    const FSys = fs();
    for (const [path, text] of Object.entries(journal)) {
      if (!path.startsWith(DATA_FOLDER + "/") || typeof text !== "string") continue;
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      const parts = path.split("/");
      for (let k = 3; k < parts.length; ++k) {
        const dir = parts.slice(0, k).join("/");
        try {
          FSys.mkdir(dir);
        } catch (e) {
          // already there
        }
      }
      FSys.writeFile(path, bytes);
    }
    journalPending = true;
    return true;
  }

  function syncOut() {
    if (standing) return;  // another tab plays now: nothing more from this one
    if (keptIn !== "indexedDB") {
      writeJournal();
      return;
    }
    if (syncing) {
      syncAgain = true;
      return;
    }
    runSync();
  }

  function runSync() {
    syncing = true;
    const seq = journalSeq;
    fs().syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.warn("tilerise: cannot store the data folder", err);
      } else if (journalPending && seq === journalSeq) {
        // IndexedDB now holds everything the journal had.
        journalPending = false;
        try {
          localStorage.removeItem(JOURNAL_KEY);
        } catch (e) {
          // nothing to drop
        }
      }
      if (syncAgain) {
        syncAgain = false;
        runSync();
        return;
      }
      for (const then of storedWaiters.splice(0)) then();
    });
  }

  // Runs then once every write started so far has reached the browser's storage.
  const storedWaiters = [];
  function whenStored(then) {
    if (syncing) storedWaiters.push(then);
    else then();
  }

  function pause(paused) {
    if (standing) return;
    Module._tilerise_pause(paused ? 1 : 0);
    if (paused) writeJournal();
  }

  // --- one tab plays -------------------------------------------------------------
  // Two tabs on one data folder would each save over the other's run, and the
  // last to save would win. So one tab holds the game (a Web Lock; without Web
  // Locks, a claim answered on a BroadcastChannel) and any other shows a notice
  // whose button takes the game over: the holder saves as at the pause moment,
  // stops for good and lets go, and only then does the new one read the folder.
  // A holder that does not answer in time (a frozen background tab) has the
  // game taken unasked and stops without saving: its pause moment saved it.
  const LOCK_NAME = "tilerise-game";
  const CLAIM_WAIT_MS = 300;
  const RELOAD_WAIT_MS = 1000;
  const HANDOVER_WAIT_MS = 4000;
  const PLAY_HERE_MARK = "#play-here";
  const tabId = Math.random().toString(36).slice(2) + Date.now().toString(36);
  const locks = navigator.locks && typeof navigator.locks.request === "function" ? navigator.locks : null;
  let channel = null;
  try {
    if (typeof BroadcastChannel === "function") channel = new BroadcastChannel("tilerise-tabs");
  } catch (e) {
    channel = null;
  }
  let holding = false;    // this tab plays, or is starting to
  let everHeld = false;   // this page has run (or begun to run) the game
  let standing = false;   // this page has stopped for good
  let letGo = null;       // ends the Web Lock this tab holds
  let claimAt = 0;        // without Web Locks: when this tab asked, while it asks
  let claimRefused = false;
  let startHere = null;   // starts the game of a page that waited behind the notice
  const releaseWaiters = [];
  let elsewhere = null;

  function post(message) {
    if (channel) channel.postMessage(Object.assign({ from: tabId }, message));
  }

  function nowHolding() {
    holding = true;
    everHeld = true;
    post({ type: "held" });
  }

  // Resolves true once this tab holds the lock, false when another holds it
  // (ifAvailable); rejects when the wait for it is given up.
  function requestLock(options) {
    return new Promise((resolve, reject) => {
      let granted = false;
      locks
        .request(LOCK_NAME, options, (lock) => {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          granted = true;
          nowHolding();
          resolve(true);
          return new Promise((release) => {
            letGo = release;
          });
        })
        .catch((e) => {
          if (!granted) reject(e);
          else gameLost();  // another tab took the lock from this one
        });
    });
  }

  function claimByChannel() {
    return new Promise((resolve) => {
      claimAt = Date.now();
      claimRefused = false;
      post({ type: "claim", at: claimAt });
      setTimeout(() => {
        claimAt = 0;
        if (!claimRefused) nowHolding();
        resolve(!claimRefused);
      }, CLAIM_WAIT_MS);
    });
  }

  // Resolves true once this tab holds the lock, false when it is still held
  // after ms; without AbortController, at once.
  function waitForLock(ms) {
    if (typeof AbortController !== "function") return Promise.resolve(false);
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), ms);
    return requestLock({ signal: abort.signal }).then(
      () => {
        clearTimeout(timer);
        return true;
      },
      () => false);
  }

  function claimGame() {
    // A reloaded page may ask before the page it replaces has let go.
    if (locks) return requestLock({ ifAvailable: true }).then((held) => held || waitForLock(RELOAD_WAIT_MS));
    if (channel) return claimByChannel();
    nowHolding();  // nothing to agree with: as a lone tab
    return Promise.resolve(true);
  }

  // Asks the holder to hand over and resolves once this tab holds the game.
  function takeOver() {
    post({ type: "take-over", until: Date.now() + HANDOVER_WAIT_MS });
    if (locks) {
      return waitForLock(HANDOVER_WAIT_MS).then((held) => held || requestLock({ steal: true }));
    }
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(done, HANDOVER_WAIT_MS);
      releaseWaiters.push(done);
    }).then(nowHolding);
  }

  function standStill(save, then) {
    holding = false;
    if (runtimeReady) {
      Module._tilerise_stop(save ? 1 : 0);
      if (save) writeJournal();
    }
    if (!save) syncAgain = false;
    standing = true;
    showElsewhere();
    whenStored(then);
  }

  function handOver(save) {
    if (!holding) return;
    standStill(save, () => {
      if (letGo) letGo();
      letGo = null;
      post({ type: "released" });
    });
  }

  function gameLost() {
    if (holding) standStill(false, () => {});
  }

  function onTabMessage(event) {
    const m = event.data;
    if (!m || m.from === tabId) return;
    if (m.type === "claim") {
      if (holding) post({ type: "held" });
      else if (claimAt && (m.at < claimAt || (m.at === claimAt && m.from < tabId))) claimRefused = true;
    } else if (m.type === "held") {
      if (claimAt) claimRefused = true;
      else if (!locks) gameLost();  // taken unasked after this tab kept silent
    } else if (m.type === "take-over") {
      // Late, the other may already play: what this tab holds is older then.
      handOver(Date.now() <= m.until);
    } else if (m.type === "released") {
      for (const done of releaseWaiters.splice(0)) done();
    }
  }
  if (channel) {
    channel.onmessage = onTabMessage;
    // A page back from the back-forward cache asks again, and stops unsaved
    // if another tab took the game meanwhile.
    window.addEventListener("pageshow", (e) => {
      if (e.persisted && holding && !locks) post({ type: "claim", at: 0 });
    });
  }

  function playHere(button) {
    button.disabled = true;
    if (everHeld) {
      // This page's game is spent: a fresh page takes over and reads the save.
      history.replaceState(null, "", PLAY_HERE_MARK);
      location.reload();
      return;
    }
    takeOver().then(() => {
      elsewhere.hidden = true;
      document.body.classList.remove("elsewhere");
      if (startHere) startHere();
    });
  }

  function showElsewhere() {
    if (!elsewhere) {
      elsewhere = document.createElement("div");
      elsewhere.id = "elsewhere";
      elsewhere.setAttribute("role", "alertdialog");
      const panel = document.createElement("div");
      const text = document.createElement("p");
      text.textContent = "Tilerise is open in another tab";
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = "Play here";
      button.addEventListener("click", () => playHere(button));
      // Enter and Space on the button are the button's, not the game's keys.
      for (const type of ["keydown", "keyup"]) button.addEventListener(type, (e) => e.stopPropagation());
      panel.append(text, button);
      elsewhere.append(panel);
      document.body.append(elsewhere);
    }
    elsewhere.querySelector("button").disabled = false;
    elsewhere.hidden = false;
    document.body.classList.add("elsewhere");
  }

  // Resolves once this tab holds the game: at once, after "Play here", or
  // (a page reloaded by "Play here") after the holder has handed over.
  function holdGame() {
    if (location.hash === PLAY_HERE_MARK) {
      history.replaceState(null, "", location.pathname + location.search);
      return takeOver();
    }
    return claimGame().then((held) => {
      if (held) return undefined;
      showElsewhere();
      return new Promise((resolve) => {
        startHere = resolve;
      });
    });
  }

  function httpGet(id, url, headers, timeoutMs) {
    const abort = typeof AbortController !== "undefined" ? new AbortController() : null;
    const timer = abort && timeoutMs > 0 ? setTimeout(() => abort.abort(), timeoutMs) : null;
    const answer = (status, body, error) => {
      if (timer) clearTimeout(timer);
      const bodyBytes = new TextEncoder().encode(body || "");
      const bodyPtr = Module._malloc(bodyBytes.length + 1);
      heapU8().set(bodyBytes, bodyPtr);
      heapU8()[bodyPtr + bodyBytes.length] = 0;
      const errLen = Module.lengthBytesUTF8(error || "") + 1;
      const errPtr = Module._malloc(errLen);
      Module.stringToUTF8(error || "", errPtr, errLen);
      Module._tilerise_http_answer(id, status, bodyPtr, bodyBytes.length, errPtr);
      Module._free(bodyPtr);
      Module._free(errPtr);
    };
    const init = { method: "GET", headers: new Headers(), cache: "no-store" };
    for (const [name, value] of headers) init.headers.append(name, value);
    if (abort) init.signal = abort.signal;
    let status = 0;
    fetch(url, init)
      .then((response) => {
        status = response.status;
        return response.text();
      })
      .then((body) => answer(status, body, ""))
      .catch((e) => {
        const why = e && e.name === "AbortError" ? "timed out after " + timeoutMs + " ms"
                                                 : String((e && e.message) || e);
        answer(status, "", why || "request failed");
      });
  }

  // --- sharing ------------------------------------------------------------------
  // A phone's own share sheet where the browser has one (touch devices: a
  // desktop browser's sheet is rarely what a player wants), else the clipboard.
  // The outcome goes back to the game: 0 shared, 1 copied, 2 neither; a sheet
  // the player closed answers nothing.
  function share(id, text) {
    const answer = (outcome) => {
      if (Module._tilerise_share_answer) Module._tilerise_share_answer(id, outcome);
    };
    const copy = () => {
      if (!navigator.clipboard || typeof navigator.clipboard.writeText !== "function") {
        answer(2);
        return;
      }
      navigator.clipboard.writeText(text).then(() => answer(1), () => answer(2));
    };
    const touch = "ontouchstart" in window || (navigator.maxTouchPoints || 0) > 0;
    if (touch && typeof navigator.share === "function") {
      navigator.share({ text }).then(
        () => answer(0),
        (e) => {
          if (!(e && e.name === "AbortError")) copy();
        });
      return;
    }
    copy();
  }

  // --- a new build --------------------------------------------------------------
  // The worker of a new build waits until the player taps the notice; then it
  // takes over and the page reloads into it. Never by itself: a run in progress
  // stays as it is until that tap (the reload's pagehide saves it first).
  const updateNotice = document.getElementById("update");
  let reloading = false;

  function offerUpdate(worker) {
    if (!updateNotice || !navigator.serviceWorker.controller) return;  // a first install
    updateNotice.hidden = false;
    updateNotice.onclick = () => {
      if (reloading) return;
      reloading = true;
      updateNotice.disabled = true;
      navigator.serviceWorker.addEventListener("controllerchange", () => location.reload());
      worker.postMessage({ type: "skipWaiting" });
      // A worker that was replaced meanwhile never takes over: reload anyway.
      setTimeout(() => location.reload(), 4000);
    };
  }

  function watchUpdates(registration) {
    if (registration.waiting) offerUpdate(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") offerUpdate(worker);
      });
    });
    // An installed app may stay open for days: look for a new build whenever
    // it comes back to the foreground.
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") registration.update().catch(() => {});
    });
  }

  let firstFrameMs = null;

  globalThis.tileriseWeb = {
    watchUpdates,
    draw: (numbers, bytes) => renderer.draw(numbers, bytes),
    pictures: (numbers, bytes) => renderer.setPictures(numbers, bytes),
    measureText: (text, pixels) => renderer.measure(text, pixels),
    resize,
    syncOut,
    httpGet,
    share,
    started: () => {
      // Milliseconds from navigation to the first frame on the canvas.
      firstFrameMs = performance.now();
      document.body.classList.add("running");
    },
  };

  // --- input -----------------------------------------------------------------
  let primaryTouch = null;

  function onTouch(event) {
    event.preventDefault();
    for (const t of event.changedTouches) {
      if (event.type === "touchstart" && primaryTouch === null) primaryTouch = t.identifier;
      if (t.identifier !== primaryTouch) continue;
      const [x, y] = toCanvas(t.clientX, t.clientY);
      const down = event.type === "touchstart" || event.type === "touchmove";
      Module._tilerise_touch(down ? 1 : 0, x, y);
      if (!down) primaryTouch = null;
    }
  }

  const mouseButton = (b) => (b === 0 ? 0 : b === 2 ? 1 : b === 1 ? 2 : -1);

  function onMouse(event) {
    const [x, y] = toCanvas(event.clientX, event.clientY);
    if (event.type === "mousemove") {
      Module._tilerise_mouse_move(x, y);
      return;
    }
    const b = mouseButton(event.button);
    if (b < 0) return;
    if (event.type === "mousedown" && event.target !== canvas) return;
    event.preventDefault();
    Module._tilerise_mouse_button(event.type === "mousedown" ? 1 : 0, x, y, b);
  }

  // The wasm's key numbers (tilerise_key in web_main.cpp), by KeyboardEvent.code:
  // where the key is, whatever the keyboard's layout prints on it.
  const KEYS = {
    Escape: 1, Space: 2, Enter: 3, NumpadEnter: 3, Tab: 4,
    ArrowUp: 5, ArrowDown: 6, ArrowLeft: 7, ArrowRight: 8,
    ShiftLeft: 9, ShiftRight: 10, Backspace: 11,
  };
  for (let i = 0; i < 26; i++) KEYS["Key" + String.fromCharCode(65 + i)] = 12 + i;
  for (let i = 0; i < 10; i++) KEYS["Digit" + i] = 38 + i;
  for (let i = 1; i <= 12; i++) KEYS["F" + i] = 47 + i;
  const ARROWS = new Set([5, 6, 7, 8]);
  // Keys whose browser default (scrolling, leaving the page by Tab, a press of
  // whatever has the page's focus) would fight the game's use of them.
  const TAKEN = new Set([1, 2, 3, 4, 5, 6, 7, 8]);

  // A field, a control of the page's own or a shortcut keeps its keys.
  function keyForGame(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return false;
    const t = event.target;
    if (t === updateNotice) return false;
    if (t && t !== canvas && t !== document.body && t !== document.documentElement) {
      if (t.isContentEditable) return false;
      if (/^(INPUT|TEXTAREA|SELECT|BUTTON|A)$/.test(t.tagName)) return false;
    }
    return true;
  }

  function onKey(event) {
    const key = KEYS[event.code] || (event.key === " " ? 2 : event.key === "Enter" ? 3 : 0);
    if (!key || !keyForGame(event)) return;
    if (TAKEN.has(key)) event.preventDefault();
    if (event.repeat) {
      // A held arrow keeps walking the focus; other keys act once.
      if (ARROWS.has(key) && event.type === "keydown") {
        Module._tilerise_key(key, 0);
        Module._tilerise_key(key, 1);
      }
      return;
    }
    Module._tilerise_key(key, event.type === "keydown" ? 1 : 0);
  }

  // A gamepad plays as the keys (the standard mapping): the d-pad is the
  // arrows, A is Enter, B and Start are Escape. The pads are read once a frame.
  const PAD_KEYS = [[12, 5], [13, 6], [14, 7], [15, 8], [0, 3], [1, 1], [9, 1]];
  const padHeld = new Map();
  let padPolling = false;
  function pollGamepads() {
    requestAnimationFrame(pollGamepads);
    if (!runtimeReady || !navigator.getGamepads) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== "standard") continue;
      for (const [button, key] of PAD_KEYS) {
        const id = pad.index + ":" + button;
        const down = !!(pad.buttons[button] && pad.buttons[button].pressed);
        if (down === !!padHeld.get(id)) continue;
        padHeld.set(id, down);
        Module._tilerise_key(key, down ? 1 : 0);
      }
    }
  }

  function installEvents() {
    const active = { passive: false };
    for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
      canvas.addEventListener(type, onTouch, active);
    canvas.addEventListener("mousedown", onMouse);
    window.addEventListener("mousemove", onMouse);
    window.addEventListener("mouseup", onMouse);
    window.addEventListener("keydown", onKey);
    window.addEventListener("keyup", onKey);
    window.addEventListener("gamepadconnected", () => {
      if (!padPolling) {
        padPolling = true;
        requestAnimationFrame(pollGamepads);
      }
    });
    // No zoom, no text selection, no menu on a long press.
    for (const type of ["contextmenu", "dblclick", "gesturestart", "selectstart"])
      document.addEventListener(type, (e) => e.preventDefault(), active);
    window.addEventListener("resize", resize);
    window.addEventListener("orientationchange", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
    // The safe-area insets may settle after start with no resize event (env()
    // learnt late, a page that sets them): the probe's padded box changes then.
    if (window.ResizeObserver) new ResizeObserver(() => resize()).observe(safeProbe, { box: "border-box" });
    // The background is the pause moment: the game saves there.
    document.addEventListener("visibilitychange", () =>
      pause(document.visibilityState === "hidden"));
    window.addEventListener("pagehide", () => pause(true));
    window.addEventListener("pageshow", (e) => {
      if (e.persisted) pause(false);
    });
    if (motionQuery && motionQuery.addEventListener) motionQuery.addEventListener("change", reportMotion);
    window.addEventListener("online", reportOnline);
    window.addEventListener("offline", reportOnline);
    if (navigator.connection && navigator.connection.addEventListener)
      navigator.connection.addEventListener("change", reportOnline);
  }

  // --- start-up ----------------------------------------------------------------
  function loadFont() {
    if (typeof FontFace === "undefined" || !document.fonts) return Promise.resolve();
    const face = new FontFace(FONT_FAMILY, "url(" + FONT_URL + ")");
    const loaded = face.load().then((f) => document.fonts.add(f));
    const late = new Promise((resolve) => setTimeout(resolve, FONT_WAIT_MS));
    return Promise.race([loaded, late]).catch((e) =>
      console.warn("tilerise: the font did not load; text uses the browser's", e));
  }

  // --- where the folder is kept ----------------------------------------------------
  // Reading the property is what throws where the browser blocks the storage.
  function storageThere(name) {
    try {
      const store = window[name];
      if (store === undefined || store === null) return false;
      if (name === "localStorage") {
        store.setItem(JOURNAL_KEY + "-probe", "1");
        store.removeItem(JOURNAL_KEY + "-probe");
      }
      return true;
    } catch (e) {
      return false;
    }
  }

  function keepWithoutIndexedDB() {
    keptIn = storageThere("localStorage") ? "journal" : "memory";
    console.warn("tilerise: no IndexedDB; the data folder is kept " +
                 (keptIn === "journal" ? "in localStorage" : "nowhere"));
    if (keptIn === "journal") {
      readJournal();
      return;
    }
    const note = document.createElement("div");
    note.id = "unkept";
    note.setAttribute("role", "status");
    note.textContent = "progress will not be kept";
    document.body.append(note);
  }

  // A first visit waits tens of milliseconds for the game's lock and again for
  // the database to open; the page's head opened the database as it began, so
  // the read after the lock finds the connection there. The file system takes
  // that connection when it is the one it would open itself (same version and
  // store), else opens its own. Opening reads nothing.
  const earlyDb = (window.tileriseEarly && window.tileriseEarly.db) || Promise.resolve(null);
  function openStoredFolder() {
    if (!storageThere("indexedDB")) return Promise.resolve();
    return earlyDb.then((db) => {
      const idbfs = Module.IDBFS || IDBFS;
      if (db && !idbfs.dbs[DATA_FOLDER] && db.version === idbfs.DB_VERSION &&
          db.objectStoreNames.contains(idbfs.DB_STORE_NAME)) {
        idbfs.dbs[DATA_FOLDER] = db;
        return;
      }
      if (db) db.close();
      try {
        idbfs.getDB(DATA_FOLDER, () => {});
      } catch (e) {
        // The read reports what is wrong, as before.
      }
    });
  }

  function mountData() {
    const FSys = fs();
    FSys.mkdir(DATA_FOLDER);
    // The folder stays in memory, as the file system's own.
    if (!storageThere("indexedDB")) {
      keepWithoutIndexedDB();
      return Promise.resolve();
    }
    FSys.mount(Module.IDBFS || IDBFS, {}, DATA_FOLDER);
    return new Promise((resolve) =>
      FSys.syncfs(true, (err) => {
        if (err) {
          // An IndexedDB that cannot be read would not keep the folder either.
          console.warn("tilerise: the stored data folder could not be read", err);
          keepWithoutIndexedDB();
        } else if (readJournal()) {
          // What the last pause left behind is newer than IndexedDB's copy.
          syncOut();
        }
        resolve();
      }));
  }

  // The exported calls exist as wrappers before the WebAssembly is instantiated
  // and throw when called that early; the probes wait for this instead.
  let runtimeReady = false;
  // What the first frame waits for goes at once, side by side: the font and
  // the game's lock from here, the stored data folder as soon as tilerise.js
  // has run (preInit, while the WebAssembly is still compiling; preRun would
  // come only after it).
  const fontLoaded = loadFont();
  const held = holdGame();
  // The module is fetched and compiled as it streams in from here, instead of
  // once tilerise.js has arrived and run; but only after the page's first
  // painted frame (the loading notice). On a fast network the whole module can
  // be there before that paint, and a first paint that waited for it is one
  // a slow network would see as late as the module is large; the game's first
  // frame also hides the notice, and should never be the first paint. The
  // paint is told by a paint observer or, whichever comes first, by a task
  // after the next animation frame. A page opened in the background gets no
  // animation frames: a timer stands in.
  const painted = new Promise((resolve) => {
    try {
      const observer = new PerformanceObserver(() => {
        observer.disconnect();
        resolve();
      });
      observer.observe({ type: "paint", buffered: true });
    } catch (e) {
      // An older browser: the animation frame alone.
    }
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 250);
  });
  function compileModule() {
    const url = "tilerise.wasm";
    const whole = () => fetch(url, { credentials: "same-origin" })
      .then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes));
    if (!WebAssembly.compileStreaming) return whole();
    // A host that serves it under another type refuses streaming: whole then.
    return WebAssembly.compileStreaming(fetch(url, { credentials: "same-origin" })).catch(whole);
  }
  const compiled = painted.then(compileModule);
  // The module's script too: its evaluation takes milliseconds of the main
  // thread, which before the paint would hold up the paint and the fetch
  // behind it; after it, it runs while the module streams in.
  painted.then(() => {
    const script = document.createElement("script");
    script.src = "tilerise.js";
    document.body.append(script);
  });
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm: (imports, receive) => {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => console.error("tilerise: the game's module did not load", e));
      return {};
    },
    preInit: [
      () => {
        Module.addRunDependency("tilerise-start");
        // The folder is read only once this tab holds the game; the font loads
        // and the folder's database opens meanwhile.
        const opened = openStoredFolder();
        Promise.all([fontLoaded, Promise.all([held, opened]).then(mountData)]).then(() => {
          if (!standing) Module.removeRunDependency("tilerise-start");
        });
      },
    ],
    onRuntimeInitialized: () => {
      runtimeReady = true;
      installEvents();
      reportOnline();
      reportMotion();
      openReplayFromAddress();
    },
  };

  // --- replays ------------------------------------------------------------------
  // Hands a C string to the module for the length of one call.
  function withText(text, use) {
    const length = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(length);
    Module.stringToUTF8(text, at, length);
    try {
      return use(at);
    } finally {
      Module._free(at);
    }
  }

  // "#replay=<text>" in the address opens straight into its playback once the
  // game scene is up; the links the game shares are built on this page's own
  // address.
  function openReplayFromAddress() {
    withText(location.origin + location.pathname, (at) => Module._tilerise_set_link_base(at));
    const marker = "#replay=";
    if (!location.hash.startsWith(marker)) return;
    const text = location.hash.slice(marker.length);
    withText(text, (at) => Module._tilerise_open_replay(at));
  }

  // --- the test and measurement object ------------------------------------------
  // Results are plain objects and arrays; String() of one (and so JSON.parse of
  // it) gives its JSON text.
  function parsed(text) {
    const value = JSON.parse(text);
    if (value && typeof value === "object")
      Object.defineProperty(value, "toString", { value: () => text, enumerable: false });
    return value;
  }

  function call(name) {
    return runtimeReady && Module[name] ? Module.UTF8ToString(Module[name]()) : null;
  }

  function toPage(x, y) {
    const { rect, sx, sy } = scale();
    return [rect.left + x / sx, rect.top + y / sy];
  }

  window.tilerise = {
    get ready() {
      return this.frame > 0;
    },
    get frame() {
      return runtimeReady && Module._tilerise_frame ? Module._tilerise_frame() : 0;
    },
    get firstFrameMs() {
      return firstFrameMs;
    },
    // Frames drawn on the canvas; a frame whose picture equals the last is not.
    get redraws() {
      return runtimeReady && Module._tilerise_redraws ? Module._tilerise_redraws() : 0;
    },
    frameStats() {
      return parsed(call("_tilerise_frame_stats") || '{"frames":0,"medianMs":0,"p99Ms":0,"maxMs":0}');
    },
    resetFrameStats() {
      if (Module._tilerise_reset_frame_stats) Module._tilerise_reset_frame_stats();
    },
    cells() {
      const list = JSON.parse(call("_tilerise_cells") || "[]").map((c) => {
        const [x, y] = toPage(c.x, c.y);
        return { cell: c.cell, number: c.number, x, y };
      });
      return parsed(JSON.stringify(list));
    },
    // The interface's visible elements and the board's tiles as `dump ui` and
    // `dump cells` give them, their rectangles in page pixels.
    ui() {
      const answer = JSON.parse(call("_tilerise_ui") || "{}");
      const onPage = (r) => {
        const { sx, sy } = scale();
        const [x, y] = toPage(r.x, r.y);
        return { x, y, w: r.w / sx, h: r.h / sy };
      };
      if (answer.safe) answer.safe = onPage(answer.safe);
      for (const e of answer.elements || []) {
        e.rect = onPage(e.rect);
        if (e.textRect) e.textRect = onPage(e.textRect);
      }
      return parsed(JSON.stringify(answer));
    },
    cellRects() {
      const { sx, sy } = scale();
      const list = JSON.parse(call("_tilerise_cell_rects") || "[]").map((c) => {
        const [x, y] = toPage(c.rect.x, c.rect.y);
        return { cell: c.cell, number: c.number, rect: { x, y, w: c.rect.w / sx, h: c.rect.h / sy } };
      });
      return parsed(JSON.stringify(list));
    },
    buttons() {
      const { sx, sy } = scale();
      const list = JSON.parse(call("_tilerise_buttons") || "[]").map((b) => {
        const [x, y] = toPage(b.x, b.y);
        return { name: b.name, screen: b.screen, x, y, w: b.w / sx, h: b.h / sy };
      });
      return parsed(JSON.stringify(list));
    },
    state() {
      return parsed(call("_tilerise_state") || "{}");
    },
    // { reduced, burstFrames }: reduced motion now, and the frames that drew a burst.
    motion() {
      return parsed(call("_tilerise_motion") || "{}");
    },
    scene() {
      return Module._tilerise_scene ? Module._tilerise_scene() : -1;
    },
    // {context: "none" | "running" | "suspended", voices: effects started}.
    audio() {
      return parsed(JSON.stringify(tileriseAudio.probe()));
    },
    // {current, best, daily, playing, over, speed}: the record's replays as
    // the driver's `dump replay` gives them, and the playback's state.
    replay() {
      return parsed(call("_tilerise_replay") || "{}");
    },
    // Plays a replay's text (or a whole link) at 1x or 2x: {error} (null: playing).
    playReplay(text, speed) {
      if (!runtimeReady) return { error: "the page is not ready" };
      return parsed(
        withText(String(text), (at) => Module.UTF8ToString(Module._tilerise_play_replay(at, speed || 1))),
      );
    },
    // Plays a sound by name; with tone {frequency, seconds, gain} the sound is
    // first made that one plain tone.
    playSound(name, tone) {
      if (!runtimeReady) return;
      const t = tone || {};
      const length = Module.lengthBytesUTF8(name) + 1;
      const at = Module._malloc(length);
      Module.stringToUTF8(name, at, length);
      Module._tilerise_play_sound(at, t.frequency || 0, t.seconds || 0, t.gain || 0);
      Module._free(at);
    },
  };
})();
