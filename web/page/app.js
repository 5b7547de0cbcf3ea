// The studio page: the picture, the playback and beat controls, the parameter panel, the link
// state and the exports, around one StudioEngine.

import { StudioEngine } from "./studio_engine.js";
import { buildControls, describeControls } from "./controls.js";
import { decodeState, droppedMessage, encodeState, parseFrame } from "./url_state.js";
import { download, encodePng, unpremultiply, zipStored } from "./png_export.js";
import { clipType, recordClip, takeBarPhase, takeTime } from "./webm_export.js";
import { countWebmFrames } from "./webm_timing.js";
import { applyRamps, checkRamps, rampableParams } from "./ramps.js";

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
  clockMode: "real",  // "real": the wall clock; "step": 1/30 s per picture (slow motion when slow)
  fastPreview: true,  // lower the preview's resolution while playing slowly
  previewScale: 1,    // share of the frame's width and height the preview draws while playing
};
// The preview's resolution steps, and the picture intervals that move between them: below 10 fps
// the motion turns visibly jerky, so that is where the preview gives way.
const PREVIEW_SCALES = [1, 0.75, 0.5, 0.35, 0.25];
const SLOW_INTERVAL_MS = 100;
const FAST_INTERVAL_MS = 45;
const STEP_SECONDS = 1 / 30;
const pace = { drawTimes: [], interval: 0, settledAt: 0, fps: 0 };
const notes = new Map();  // what the note line says, by topic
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

// The share of the frame's resolution drawn now: full unless playing with the fast preview on.
function drawScale() {
  return studio.playing && studio.fastPreview && !studio.busy ? studio.previewScale : 1;
}

// With software WebGL a picture's cost grows with its pixels: a new frame size starts the fast
// preview near 640x360 worth of pixels instead of waiting for full-resolution pictures to be
// measured (tens of seconds each at 1920x1080).
const SOFTWARE_START_PIXELS = 640 * 360;
let sizedFor = "";

function startingScale(w, h) {
  if (!studio.software) return 1;
  return PREVIEW_SCALES.find((s) => w * h * s * s <= SOFTWARE_START_PIXELS) ?? PREVIEW_SCALES[PREVIEW_SCALES.length - 1];
}

function fitCanvas() {
  const [w, h] = frameSize();
  if (studio.fastPreview && sizedFor !== `${w}x${h}`) {
    sizedFor = `${w}x${h}`;
    studio.previewScale = startingScale(w, h);
  }
  const scale = drawScale();
  const dw = Math.max(1, Math.round(w * scale));
  const dh = Math.max(1, Math.round(h * scale));
  if (canvas.width !== dw || canvas.height !== dh) {
    canvas.width = dw;
    canvas.height = dh;
    studio.dirty = true;
  }
  // Shown at the frame's shape and size (fitted into the stage) whatever the drawn resolution.
  const stage = canvas.parentElement.getBoundingClientRect();
  const fit = Math.min(1, stage.width / w, stage.height / h);
  canvas.style.width = `${Math.floor(w * fit)}px`;
  canvas.style.height = `${Math.floor(h * fit)}px`;
}

function setNote(topic, text) {
  if (text) notes.set(topic, text);
  else notes.delete(topic);
  const note = $("note");
  note.textContent = [...notes.values()].join(" ");
  note.hidden = notes.size === 0;
}

// The note under the title's lines (characters the face draws as "?", lines cut short); until the
// panel exists, the page's note line says it.
function showTextNote(text) {
  const note = document.getElementById("text-note");
  if (!note) {
    setNote("text", text);
    return;
  }
  setNote("text", "");
  note.textContent = text;
  note.hidden = !text;
}

// Counts the pictures of the last second and moves the preview's resolution when playing slowly.
function measurePace(ms) {
  const last = pace.drawTimes[pace.drawTimes.length - 1];
  pace.drawTimes.push(ms);
  // The last two seconds, and always the last two pictures (one picture may take longer).
  while (pace.drawTimes.length > 2 && ms - pace.drawTimes[0] > 2000) pace.drawTimes.shift();
  const span = ms - pace.drawTimes[0];
  pace.fps = span > 0 ? ((pace.drawTimes.length - 1) * 1000) / span : 0;
  if (last !== undefined) pace.interval = pace.interval ? 0.7 * pace.interval + 0.3 * (ms - last) : ms - last;
  if (studio.fastPreview && ms - pace.settledAt > 1500 && pace.drawTimes.length >= 2) {
    const at = PREVIEW_SCALES.indexOf(studio.previewScale);
    let next = at;
    if (pace.interval > SLOW_INTERVAL_MS && at < PREVIEW_SCALES.length - 1) next = at + 1;
    else if (pace.interval < FAST_INTERVAL_MS && at > 0) next = at - 1;
    if (next !== at) {
      studio.previewScale = PREVIEW_SCALES[next];
      pace.settledAt = ms;
      pace.drawTimes = [ms];
      pace.interval = 0;
    }
  }
  showPace();
}

function showPace() {
  const fps = pace.fps;
  const scale = drawScale();
  $("fps").textContent = (fps > 0 ? `${fps < 10 ? fps.toFixed(1) : Math.round(fps)} fps` : "– fps") +
    (scale < 1 ? ` · preview ${Math.round(scale * 100)} %` : "");
  let slow = "";
  if (studio.playing && fps > 0) {
    if (studio.clockMode === "step") {
      const factor = 30 / fps;
      if (factor > 1.05) slow = `Every-frame clock: each picture moves 1/30 s, so at ${fps.toFixed(1)} fps the ink plays ${factor.toFixed(1)}× slower than real time.`;
    } else if (fps < 1) {
      slow = `Drawing ${fps.toFixed(1)} fps: the ink moves at most 1 s per picture, so it runs ${(1 / fps).toFixed(1)}× slower than real time (the beat keeps time). Exports are exact.`;
    }
  }
  setNote("slow", slow);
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

// A lost WebGL context (the GPU reset, or the browser took it back): nothing is drawn until it
// returns, then every GL object is made again.
function watchContext() {
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();  // asks the browser to restore it
    studio.lost = true;
    setNote("context", "The graphics context was lost (the GPU was reset or the browser reclaimed it). Waiting for it to come back…");
  });
  canvas.addEventListener("webglcontextrestored", () => {
    try {
      engine.restoreContext();
      studio.lost = false;
      studio.dirty = true;
      setNote("context", "");
    } catch (error) {
      setNote("context", `The graphics context came back, but the effect could not start again: ${error.message} Reload the page.`);
    }
  });
}

function tick() {
  // The wall clock, not the frame's timestamp: with software WebGL the browser stamps frames at
  // its display rate however long each one took.
  const ms = performance.now();
  if (!studio.busy && !studio.lost) {
    fitCanvas();
    if (studio.playing && lastMs !== null) {
      studio.time += studio.clockMode === "step" ? STEP_SECONDS : (ms - lastMs) / 1000;
      drawNow();
      measurePace(ms);
    } else if (studio.dirty || (studio.playing && lastMs === null)) {
      drawNow();
    }
  }
  lastMs = studio.playing ? ms : null;
  requestAnimationFrame(tick);
}

function setPlaying(playing) {
  studio.playing = playing;
  pace.drawTimes = [];
  pace.fps = 0;
  studio.dirty = true;  // paused: the picture at full resolution
  if (!playing) showPace();
  $("play").textContent = playing ? "Pause" : "Play";
  $("play").setAttribute("aria-pressed", String(!playing));
}

function step() {
  setPlaying(false);
  studio.time += STEP_SECONDS;
  fitCanvas();
  drawNow();
}

// A one-line note when WebGL runs on the processor: the preview is slow, the exports are not wrong.
function noteRenderer() {
  const gl = canvas.getContext("webgl2");
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  if (/swiftshader|llvmpipe|softpipe|software|basic render/i.test(renderer)) {
    studio.software = true;
    sizedFor = "";  // the next fit picks the starting scale
    setNote("renderer", "WebGL runs in software here (no GPU): expect a few pictures per second; exports are exact, only slower.");
  }
}

// ---- parameters and link state -------------------------------------------------------------------

// ---- undo ----------------------------------------------------------------------------------------
// Every user change ends in commit(), which records the state it left; changes less than
// MERGE_MS apart (a slider's drag, a colour being picked) make one step.
const MERGE_MS = 400;
const undoHistory = { undo: [], redo: [], current: null, lastPush: 0, restoring: false };

function snapshot() {
  return {
    values: engine.params.map((p) => (p.kind === "event" ? null : engine.value(p.index))),
    bpm: studio.bpm,
    frame: studio.frame,
  };
}

function sameState(a, b) {
  return a.bpm === b.bpm && a.frame === b.frame && a.values.every((v, i) => v === b.values[i]);
}

function record() {
  const now = snapshot();
  if (undoHistory.current === null) {
    undoHistory.current = now;
    return;
  }
  if (undoHistory.restoring || sameState(now, undoHistory.current)) return;
  const t = performance.now();
  if (t - undoHistory.lastPush > MERGE_MS || undoHistory.undo.length === 0) undoHistory.undo.push(undoHistory.current);
  undoHistory.lastPush = t;
  undoHistory.current = now;
  undoHistory.redo = [];
  showHistory();
}

async function restore(state) {
  undoHistory.restoring = true;
  try {
    for (const p of engine.params) {
      const v = state.values[p.index];
      if (v !== null && v !== engine.value(p.index)) await engine.set(p.index, v);
    }
    studio.bpm = state.bpm;
    $("bpm").value = state.bpm;
    studio.frame = state.frame;
    showFrame(state.frame);
    undoHistory.current = state;
    commit();
  } finally {
    undoHistory.restoring = false;
  }
  showHistory();
}

async function undo() {
  if (!undoHistory.undo.length) return;
  undoHistory.redo.push(undoHistory.current);
  undoHistory.lastPush = 0;
  await restore(undoHistory.undo.pop());
}

async function redo() {
  if (!undoHistory.redo.length) return;
  undoHistory.undo.push(undoHistory.current);
  undoHistory.lastPush = 0;
  await restore(undoHistory.redo.pop());
}

function showHistory() {
  $("undo").disabled = undoHistory.undo.length === 0;
  $("redo").disabled = undoHistory.redo.length === 0;
}

let urlTimer = 0;
function commit() {
  record();
  studio.dirty = true;
  controls.refresh();
  $("style").value = String(Math.floor(engine.value(styleIndex()) + 0.5));
  clearTimeout(urlTimer);
  urlTimer = setTimeout(() => history.replaceState(null, "", "#" + encodeState(engine, studio)), 250);
}

function styleIndex() {
  return engine.params.findIndex((p) => p.name === "Style");
}

// The largest frame side this browser's WebGL draws into (the effect's targets have the frame's
// size), and no more than 8K.
function maxFrameSide() {
  const gl = canvas.getContext("webgl2");
  const dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
  return Math.min(8192, gl.getParameter(gl.MAX_TEXTURE_SIZE), gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), dims[0], dims[1]);
}

function showFrame(frame) {
  const select = $("frame");
  if (![...select.options].some((o) => o.value === frame)) {
    select.append(new Option(frame.replace("x", "×"), frame));
  }
  select.value = frame;
}

// Applies a link's state over the current one; the pairs it could not use are listed in the note.
async function applyFragment(fragment) {
  const { settings, studio: settingsOfStudio, unknown, dropped } =
    decodeState(fragment, engine.params, maxFrameSide());
  for (const s of settings) await engine.set(s.index, s.value);
  if (settingsOfStudio.bpm) {
    studio.bpm = settingsOfStudio.bpm;
    $("bpm").value = studio.bpm;
  }
  if (settingsOfStudio.frame) {
    studio.frame = settingsOfStudio.frame;
    showFrame(studio.frame);
  }
  setNote("link", droppedMessage(dropped));
  return unknown;
}

// Every parameter and studio setting at its default.
async function applyDefaults() {
  for (const p of engine.params) {
    await engine.set(p.index, p.kind === "text" || p.kind === "file" ? p.defaultText : p.default);
  }
  studio.bpm = 120;
  $("bpm").value = 120;
  studio.frame = "window";
  showFrame(studio.frame);
}

// Undoable like any other change.
async function resetAll() {
  undoHistory.lastPush = 0;
  await applyDefaults();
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
  studio.busy = true;  // the frame's full resolution, also while the preview is lowered
  try {
    fitCanvas();
    if (studio.dirty) drawNow();
    return encodePng(canvas.width, canvas.height, unpremultiply(engine.readPixels()));
  } finally {
    studio.busy = false;
  }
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

// Yields to the browser between frames without waiting for a paint: message events are not
// throttled in a hidden tab as timers and animation frames are.
function yieldToBrowser() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
}

// The take's frames as PNGs with straight alpha, numbered from 0, in one stored .zip.
async function recordPngSequence({ fps, frames, bpm, onProgress, shouldStop, beforeFrame }) {
  if (!engine.beginTake()) throw new Error("The effect could not start a take.");
  const files = [];
  try {
    for (let k = 0; k < frames; ++k) {
      if (shouldStop()) break;
      beforeFrame(k);
      engine.setBeat(bpm, takeBarPhase(k, fps, bpm));
      engine.draw(takeTime(k, fps));
      const png = await encodePng(canvas.width, canvas.height, unpremultiply(engine.readPixels()));
      files.push({ name: `plumora_${String(k).padStart(5, "0")}.png`, bytes: png });
      onProgress(k + 1, frames);
      await yieldToBrowser();
    }
  } finally {
    engine.endTake();
  }
  return zipStored(files);
}

// ramps: [{index, from, to}] number controls moved over the clip (ramps.js).
async function exportClip({ width, height, fps, seconds, format = "webm", bitsPerSecond, ramps = [], save = true }) {
  const frames = Math.max(1, Math.round(seconds * fps));
  const progress = $("clip-progress");
  const status = $("clip-status");
  const checked = checkRamps(ramps, engine.params);
  setNote("ramps", checked.problems.join(" "));
  cancelClip = false;
  let done = 0;
  const showProgress = () => {
    status.textContent = document.hidden && format === "webm"
      ? `Paused at frame ${done} of ${frames} while this tab is hidden: the WebM recorder needs the page to paint. It goes on when the tab is shown again (a PNG sequence keeps going in a hidden tab).`
      : `Frame ${done} of ${frames}`;
  };
  document.addEventListener("visibilitychange", showProgress);
  const options = {
    fps, frames, bpm: studio.bpm, bitsPerSecond,
    onProgress: (n, total) => {
      done = n;
      progress.value = n / total;
      showProgress();
    },
    shouldStop: () => cancelClip,
    beforeFrame: (k) => applyRamps(engine, checked.ramps, k, frames),
  };
  let blob;
  try {
    blob = await withCanvasSize(width, height, () =>
      format === "png-zip" ? recordPngSequence(options) : recordClip(engine, options));
  } finally {
    document.removeEventListener("visibilitychange", showProgress);
  }
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const size = `${(bytes.length / 1e6).toFixed(1)} MB`;
  status.textContent = cancelClip ? "Cancelled."
    : format === "png-zip" ? `Done: ${done} frames as PNG, ${size}.`
    : `Done: ${countWebmFrames(bytes)} frames, ${size}.`;
  const name = `plumora-${width || canvas.width}x${height || canvas.height}-${fps}fps`;
  if (save && !cancelClip) {
    if (format === "png-zip") download(blob, `${name}-png.zip`, "application/zip");
    else download(blob, `${name}.webm`, "video/webm");
  }
  return bytes;
}

// ---- ramps: rows of the clip dialog ------------------------------------------------------------

function addRampRow() {
  const choices = rampableParams(engine.params);
  const row = document.createElement("div");
  row.className = "ramp";
  const select = document.createElement("select");
  select.setAttribute("aria-label", "Ramped control");
  select.append(...choices.map((p) => new Option(p.name, p.index)));
  const reveal = choices.find((p) => p.name === "Reveal") || choices[0];
  select.value = String(reveal.index);
  const number = (label) => {
    const input = document.createElement("input");
    input.type = "number";
    input.className = "number";
    input.setAttribute("aria-label", label);
    return input;
  };
  const from = number("Start value");
  const to = number("End value");
  const fit = () => {
    const p = engine.params[Number(select.value)];
    for (const input of [from, to]) {
      input.min = p.min;
      input.max = p.max;
      input.step = (p.max - p.min) / 1000;
    }
    from.value = p.min;
    to.value = p.max;
  };
  select.addEventListener("change", fit);
  fit();
  const remove = document.createElement("button");
  remove.type = "button";
  remove.textContent = "×";
  remove.title = "Remove this ramp";
  remove.addEventListener("click", () => row.remove());
  const arrow = document.createElement("span");
  arrow.textContent = "→";
  row.append(select, from, arrow, to, remove);
  $("ramp-rows").append(row);
}

function readRamps() {
  return [...$("ramp-rows").querySelectorAll(".ramp")].map((row) => {
    const [select, from, to] = row.querySelectorAll("select, input");
    return { index: Number(select.value), from: Number(from.value), to: Number(to.value) };
  });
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
    await exportClip({ width, height, fps, seconds, format: $("clip-format").value,
                       bitsPerSecond: Number($("clip-quality").value), ramps: readRamps() });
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
  $("clock-mode").addEventListener("change", () => {
    studio.clockMode = $("clock-mode").value;
    showPace();
  });
  $("preview-scale").addEventListener("change", () => {
    studio.fastPreview = $("preview-scale").checked;
    studio.previewScale = 1;
    studio.dirty = true;
  });
  $("tap").addEventListener("click", tap);
  $("bpm").addEventListener("change", () => setBpm(Number($("bpm").value)));
  $("frame").addEventListener("change", () => {
    let frame = $("frame").value;
    if (frame === "custom") {
      const asked = window.prompt("Frame size, width x height in pixels:", studio.frame === "window" ? "1920x1080" : studio.frame);
      const { frame: parsed, why } = parseFrame((asked || "").replace(/\s+/g, "").replace("×", "x"), maxFrameSide());
      setNote("frame", asked && !parsed ? `The frame ${asked} is not used: ${why}.` : "");
      frame = parsed || studio.frame;
    }
    studio.frame = frame;
    showFrame(frame);
    commit();
  });
  const style = engine.params[styleIndex()];
  $("style").replaceChildren(...style.labels.map((l, i) => new Option(l, i)));
  $("style").addEventListener("change", async () => {
    await engine.set(style.index, Number($("style").value));
    commit();
  });
  $("reset").addEventListener("click", resetAll);
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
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
  $("ramp-add").addEventListener("click", addRampRow);
  $("clip-dialog").addEventListener("close", () => { cancelClip = true; });
  // A link opened in this tab replaces the look (what it leaves out is at its default).
  window.addEventListener("hashchange", async () => {
    if (location.hash.slice(1) === encodeState(engine, studio)) return;  // our own rewrite
    await applyDefaults();
    await applyFragment(location.hash);
    commit();
  });
  document.addEventListener("keydown", (event) => {
    const target = event.target;
    const tag = target.tagName;
    const typing = tag === "TEXTAREA" || tag === "SELECT" || (tag === "INPUT" && target.type !== "range" && target.type !== "checkbox" && target.type !== "color");
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === "z" || key === "y")) {
      if (typing) return;  // a text field undoes its own typing
      event.preventDefault();
      if (key === "y" || event.shiftKey) redo();
      else undo();
      return;
    }
    if (typing || event.metaKey || event.ctrlKey || event.altKey) return;
    // A slider keeps the keys it moves by.
    if (target.type === "range" && /^(Arrow|Page|Home|End)/.test(event.key)) return;
    if (event.key === " " && tag !== "BUTTON") {
      setPlaying(!studio.playing);
      event.preventDefault();
    } else if (event.key === "ArrowRight" || event.key === ".") {
      step();
    } else if (key === "t") {
      tap();
    } else if (key === "p") {
      savePng();
    }
  });
}

async function main() {
  const loading = $("loading");
  engine.onFontStatus = (text) => setNote("font", text);
  engine.onTextNote = showTextNote;
  try {
    fitCanvas();
    await engine.start();
    noteRenderer();  // before the first picture: a software renderer starts the preview smaller
    await applyFragment(location.hash);
    controls = buildControls($("controls"), engine.params, engine, (i, v) => engine.set(i, v), commit);
    showTextNote(engine.api.textNote());
    wire();
    commit();
    fitCanvas();
    drawNow();
    loading.hidden = true;
    watchContext();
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
    setPlaying, step, redraw: () => { fitCanvas(); drawNow(); }, undo, redo, resetAll, commit, ready: true,
  };
}

main();
