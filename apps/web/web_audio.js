// The page's speakers, for the game's WebAudio service (web_services.cpp). The
// browser lets a page sound only after a gesture, so the audio context is made
// at the player's first touch, click or key, and never before. The game renders
// each sound once into a buffer here; every voice of it is a buffer source
// with its own gain. Effects and music meet in a limiter just under full scale;
// the music dips under effects, fades between tracks, and the whole context
// is suspended while the game is paused or the page hidden (the music then
// holds its place).
"use strict";

(function () {
  const DUCK_LEVEL = 0.45;      // the music's gain while effects sound
  const DUCK_ATTACK = 0.01;     // time constants, seconds
  const DUCK_RELEASE = 0.12;
  const MUSIC_FADE = 0.6;       // seconds between tracks
  const STOP_FADE = 0.005;      // an effect cut short by pause
  const GESTURES = ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"];

  let context = null;
  let effects = null;
  let duck = null;
  let music = null;             // { id, source, gain }
  let voices = 0;               // voices started
  const clips = new Map();      // id -> AudioBuffer
  const sounding = new Set();   // { source, gain } of effects still playing
  let gamePaused = false;
  let hidden = document.visibilityState === "hidden";

  const wanted = () => !gamePaused && !hidden;

  // The context's state follows the game's pause and the page's visibility. A
  // resume the browser refuses (no gesture yet) is tried again at the next one.
  function follow() {
    if (!context) return;
    if (wanted() && context.state !== "running") context.resume().catch(() => {});
    if (!wanted() && context.state === "running") context.suspend().catch(() => {});
  }

  function tellGame() {
    // The game may still be starting at the very first touch.
    if (window.tilerise && window.tilerise.ready && Module._tilerise_audio_started) {
      Module._tilerise_audio_started();
    } else {
      setTimeout(tellGame, 100);
    }
  }

  function create() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      context = new Context();
    } catch (e) {
      console.warn("tilerise: no sound", e);
      return;
    }
    // A hard-kneed compressor as the limiter: however many voices, no clipping.
    const limiter = context.createDynamicsCompressor();
    limiter.threshold.value = -3;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.001;
    limiter.release.value = 0.1;
    limiter.connect(context.destination);
    effects = context.createGain();
    effects.connect(limiter);
    duck = context.createGain();
    duck.connect(limiter);
    tellGame();
  }

  function onGesture() {
    if (!context) create();
    follow();
    if (context && context.state === "running") {
      for (const type of GESTURES) window.removeEventListener(type, onGesture, true);
    }
  }
  for (const type of GESTURES) window.addEventListener(type, onGesture, { capture: true, passive: true });
  document.addEventListener("visibilitychange", () => {
    hidden = document.visibilityState === "hidden";
    follow();
  });
  // A page that goes away lets its context go; one back from the cache makes
  // a new one at the next gesture, and the game hands its sounds over again.
  window.addEventListener("pagehide", () => {
    if (!context) return;
    context.close().catch(() => {});
    context = null;
    music = null;
    clips.clear();
    sounding.clear();
    for (const type of GESTURES) window.addEventListener(type, onGesture, { capture: true, passive: true });
  });
  window.addEventListener("pageshow", () => {
    hidden = document.visibilityState === "hidden";
    follow();
  });

  function clip(id, samples, rate, loop) {
    if (!context) return;
    const buffer = context.createBuffer(1, Math.max(samples.length, 1), rate);
    // Copied out of the module's memory, which may move when it grows.
    if (buffer.copyToChannel) buffer.copyToChannel(samples, 0);
    else buffer.getChannelData(0).set(samples);
    clips.set(id, { buffer, loop });
  }

  function duckTo(level, constant) {
    const now = context.currentTime;
    duck.gain.cancelScheduledValues(now);
    duck.gain.setTargetAtTime(level, now, constant);
  }

  function play(id, gain) {
    const held = clips.get(id);
    if (!context || !held || gamePaused) return;
    const source = context.createBufferSource();
    source.buffer = held.buffer;
    const level = context.createGain();
    level.gain.value = gain;
    source.connect(level).connect(effects);
    const voice = { source, gain: level };
    sounding.add(voice);
    source.onended = () => {
      sounding.delete(voice);
      level.disconnect();
      if (sounding.size === 0) duckTo(1, DUCK_RELEASE);
    };
    source.start();
    voices += 1;
    duckTo(DUCK_LEVEL, DUCK_ATTACK);
  }

  function fadeOut(track, seconds) {
    const now = context.currentTime;
    track.gain.gain.cancelScheduledValues(now);
    track.gain.gain.setValueAtTime(track.gain.gain.value, now);
    track.gain.gain.linearRampToValueAtTime(0, now + seconds);
    track.source.stop(now + seconds + 0.05);
  }

  function setMusic(id, gain) {
    if (!context) return;
    const now = context.currentTime;
    if (music && music.id === id && gain > 0) {
      music.gain.gain.cancelScheduledValues(now);
      music.gain.gain.setTargetAtTime(gain, now, 0.01);
      return;
    }
    if (music) fadeOut(music, MUSIC_FADE);
    music = null;
    const held = clips.get(id);
    if (!held || gain <= 0) return;
    const source = context.createBufferSource();
    source.buffer = held.buffer;
    source.loop = held.loop;
    const level = context.createGain();
    level.gain.setValueAtTime(0, now);
    level.gain.linearRampToValueAtTime(gain, now + MUSIC_FADE);
    source.connect(level).connect(duck);
    source.start();
    music = { id, source, gain: level };
  }

  function pause(paused) {
    gamePaused = paused;
    if (paused && context) {
      for (const voice of sounding) {
        voice.gain.gain.setTargetAtTime(0, context.currentTime, STOP_FADE / 3);
        voice.source.stop(context.currentTime + STOP_FADE * 4);
      }
    }
    follow();
  }

  function probe() {
    const state = !context ? "none" : context.state === "running" ? "running" : "suspended";
    return { context: state, voices };
  }

  globalThis.tileriseAudio = {
    rate: () => (context ? context.sampleRate : 0),
    clip,
    play,
    music: setMusic,
    pause,
    probe,
  };
})();
