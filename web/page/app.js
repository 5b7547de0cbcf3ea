// The studio page: the picture, the playback and beat controls, the parameter panel, the link
// state and the exports, around one StudioEngine.

import { StudioEngine } from "./studio_engine.js";
import { buildControls, describeControls } from "./controls.js";
import { decodeState, encodeState } from "./url_state.js";
import { download, encodePng, unpremultiply } from "./png_export.js";
import { clipType, recordClip, takeBarPhase, takeTime } from "./webm_export.js";
import { countWebmFrames } from "./webm_timing.js";

const $ = (id) => document.getElementById(id);
const canvas = $("picture");
const engine = new StudioEngine(canvas);
const studio = {
  playing: true,
  time: 0,           // page seconds handed to the effect's clock
  bpm: 120,
  beatOrigin: 0,     // page time of beat 0 (moved by tapping)
  frame: "window",
  dirty: true,       // redraw while paused
  busy: false,       // an export owns the canvas
  taps: [],
};
let controls = null;
let lastMs = null;

// ---- drawing -------------------------------------------------------------------------------------

function frameSize() {
  if (studio.frame !== "window") {
    const [w, h] = studio.frame.split("x").map(Number);
    if (w > 0 && h > 0) return [w, h];
  }
  const stage = canvas.parentElement.getBoundingClientRect();
  return [Math.max(16, Math.floor(stage.width)), Math.max(16, Math.floor(stage.height))];
}

function fitCanvas() {
  const [w, h] = frameSize();
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    studio.dirty = true;
  }
}

function barPhase() {
  const bars = ((studio.time - studio.beatOrigin) * studio.bpm) / 240;
  return bars - Math.floor(bars);
}

function drawNow() {
  engine.setBeat(studio.bpm, barPhase());
  engine.draw(studio.time);
  $("clock").textContent = studio.time.toFixed(2) + " s";
  studio.dirty = false;
}

function tick(ms) {
  if (!studio.busy) {
    fitCanvas();
    if (studio.playing && lastMs !== null) {
      studio.time += Math.min((ms - lastMs) / 1000, 0.1);
      drawNow();
    } else if (studio.dirty || (studio.playing && lastMs === null)) {
      drawNow();
    }
  }
  lastMs = studio.playing ? ms : null;
  requestAnimationFrame(tick);
}

function setPlaying(playing) {
  studio.playing = playing;
  $("play").textContent = playing ? "Pause" : "Play";
  $("play").setAttribute("aria-pressed", String(!playing));
}

function step() {
  setPlaying(false);
  studio.time += 1 / 30;
  drawNow();
}

// ---- parameters and link state -------------------------------------------------------------------

let urlTimer = 0;
function commit() {
  studio.dirty = true;
  controls.refresh();
  $("style").value = String(Math.floor(engine.value(styleIndex()) + 0.5));
  clearTimeout(urlTimer);
  urlTimer = setTimeout(() => history.replaceState(null, "", "#" + encodeState(engine, studio)), 250);
}

function styleIndex() {
  return engine.params.findIndex((p) => p.name === "Style");
}

async function applyFragment(fragment) {
  const { settings, studio: settingsOfStudio, unknown } = decodeState(fragment, engine.params);
  for (const s of settings) await engine.set(s.index, s.value);
  if (settingsOfStudio.bpm) {
    studio.bpm = settingsOfStudio.bpm;
    $("bpm").value = studio.bpm;
  }
  if (settingsOfStudio.frame) {
    studio.frame = settingsOfStudio.frame;
    $("frame").value = studio.frame;
  }
  if (unknown.length) console.warn("Plumora: the link names unknown parameters:", unknown.join(", "));
  return unknown;
}

async function resetAll() {
  for (const p of engine.params) {
    await engine.set(p.index, p.kind === "text" || p.kind === "file" ? p.defaultText : p.default);
  }
  commit();
}

// ---- tempo ---------------------------------------------------------------------------------------

function setBpm(bpm) {
  if (!(bpm > 1 && bpm < 1000)) return;
  // Keep the beat position continuous across the change.
  const beatsNow = ((studio.time - studio.beatOrigin) * studio.bpm) / 60;
  studio.bpm = bpm;
  studio.beatOrigin = studio.time - (beatsNow * 60) / bpm;
  $("bpm").value = Number(bpm.toFixed(1));
  commit();
}

function tap() {
  const now = performance.now() / 1000;
  studio.taps = studio.taps.filter((t) => now - t < 2.5).concat(now).slice(-5);
  if (studio.taps.length >= 2) {
    const gaps = studio.taps.slice(1).map((t, i) => t - studio.taps[i]);
    setBpm(60 / (gaps.reduce((a, b) => a + b, 0) / gaps.length));
  }
  studio.beatOrigin = studio.time;  // the tap is a beat
}

// ---- exports -------------------------------------------------------------------------------------

// The current picture as a PNG with straight alpha.
async function pngBytes() {
  fitCanvas();
  if (studio.dirty) drawNow();
  return encodePng(canvas.width, canvas.height, unpremultiply(engine.readPixels()));
}

async function savePng() {
  download(await pngBytes(), `plumora-${canvas.width}x${canvas.height}.png`, "image/png");
}

// Draws frame `frames - 1` of a take at the given size (the native renderer's frame of the same
// settings), leaves it on the canvas and returns its premultiplied pixels, top row first.
function renderTake({ width, height, fps, frames, bpm }) {
  return withCanvasSize(width, height, async () => {
    if (!engine.beginTake()) throw new Error("take did not start");
    try {
      for (let k = 0; k < frames; ++k) {
        engine.setBeat(bpm, takeBarPhase(k, fps, bpm));
        engine.draw(takeTime(k, fps));
      }
      return Array.from(engine.readPixels());
    } finally {
      engine.endTake();
    }
  });
}

async function withCanvasSize(width, height, work) {
  studio.busy = true;
  const kept = [canvas.width, canvas.height];
  try {
    if (width && height) {
      canvas.width = width;
      canvas.height = height;
    }
    return await work();
  } finally {
    [canvas.width, canvas.height] = kept;
    studio.busy = false;
    studio.dirty = true;
  }
}

let cancelClip = false;
async function exportClip({ width, height, fps, seconds, save = true }) {
  const frames = Math.max(1, Math.round(seconds * fps));
  const progress = $("clip-progress");
  const status = $("clip-status");
  cancelClip = false;
  const blob = await withCanvasSize(width, height, () => recordClip(engine, {
    fps, frames, bpm: studio.bpm,
    onProgress: (done, total) => {
      progress.value = done / total;
      status.textContent = `Frame ${done} of ${total}`;
    },
    shouldStop: () => cancelClip,
  }));
  const bytes = new Uint8Array(await blob.arrayBuffer());
  status.textContent = cancelClip ? "Cancelled." : `Done: ${countWebmFrames(bytes)} frames, ${(bytes.length / 1e6).toFixed(1)} MB.`;
  if (save && !cancelClip) download(blob, `plumora-${width || canvas.width}x${height || canvas.height}-${fps}fps.webm`, "video/webm");
  return bytes;
}

function openClipDialog() {
  const dialog = $("clip-dialog");
  $("clip-status").textContent = clipType() ? `Recorder: ${clipType()}` : "This browser cannot record WebM.";
  $("clip-progress").value = 0;
  dialog.showModal();
}

async function startClip() {
  const size = $("clip-size").value;
  const [width, height] = size === "current" ? [canvas.width, canvas.height] : size.split("x").map(Number);
  const seconds = Math.min(120, Math.max(0.1, Number($("clip-seconds").value) || 4));
  const fps = Number($("clip-fps").value);
  $("clip-start").disabled = true;
  try {
    await exportClip({ width, height, fps, seconds });
  } catch (error) {
    $("clip-status").textContent = error.message;
  } finally {
    $("clip-start").disabled = false;
  }
}

// ---- wiring --------------------------------------------------------------------------------------

function wire() {
  $("play").addEventListener("click", () => setPlaying(!studio.playing));
  $("step").addEventListener("click", step);
  $("tap").addEventListener("click", tap);
  $("bpm").addEventListener("change", () => setBpm(Number($("bpm").value)));
  $("frame").addEventListener("change", () => {
    studio.frame = $("frame").value;
    commit();
  });
  const style = engine.params[styleIndex()];
  $("style").replaceChildren(...style.labels.map((l, i) => new Option(l, i)));
  $("style").addEventListener("change", async () => {
    await engine.set(style.index, Number($("style").value));
    commit();
  });
  $("reset").addEventListener("click", resetAll);
  $("share").addEventListener("click", async () => {
    history.replaceState(null, "", "#" + encodeState(engine, studio));
    try {
      await navigator.clipboard.writeText(location.href);
      $("share").textContent = "Link copied";
    } catch {
      $("share").textContent = "Link in address bar";
    }
    setTimeout(() => { $("share").textContent = "Copy link"; }, 1500);
  });
  $("png").addEventListener("click", savePng);
  $("clip").addEventListener("click", openClipDialog);
  $("clip-start").addEventListener("click", startClip);
  $("clip-dialog").addEventListener("close", () => { cancelClip = true; });
  window.addEventListener("hashchange", async () => {
    await applyFragment(location.hash);
    commit();
  });
  document.addEventListener("keydown", (event) => {
    const tag = event.target.tagName;
    if (tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA" || event.metaKey || event.ctrlKey || event.altKey) return;
    if (event.key === " " && tag !== "BUTTON") {
      setPlaying(!studio.playing);
      event.preventDefault();
    } else if (event.key === "ArrowRight" || event.key === ".") {
      step();
    } else if (event.key === "t" || event.key === "T") {
      tap();
    } else if (event.key === "p" || event.key === "P") {
      savePng();
    }
  });
}

async function main() {
  const loading = $("loading");
  try {
    fitCanvas();
    await engine.start();
    await applyFragment(location.hash);
    controls = buildControls($("controls"), engine.params, engine, (i, v) => engine.set(i, v), commit);
    wire();
    commit();
    fitCanvas();
    drawNow();
    loading.hidden = true;
    requestAnimationFrame(tick);
  } catch (error) {
    loading.textContent = error.message;
    loading.classList.add("error");
    throw error;
  }
  // For scripted use and the browser tests.
  window.studio = {
    engine, state: studio, applyFragment, pngBytes, renderTake,
    describeControls: () => describeControls($("controls"), engine.params),
    exportClip: async (options) => Array.from(await exportClip({ ...options, save: false })),
    setPlaying, redraw: () => { fitCanvas(); drawNow(); }, ready: true,
  };
}

main();
