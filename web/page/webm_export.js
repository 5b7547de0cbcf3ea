// Clip export: the take (a fresh instance, clock at zero) is drawn frame by frame at a fixed step
// into the canvas, and each finished picture is handed to a MediaRecorder on a capture stream that
// takes frames only when asked (captureStream(0) + requestFrame). The recorder stamps frames with
// the wall clock, which a software renderer makes slow and uneven, so the file is rewritten at the
// end (webm_timing.js): frame k at k / fps, and a duration.

import { retimeWebm } from "./webm_timing.js";

const TYPES = ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"];

export function clipType() {
  if (typeof MediaRecorder === "undefined") return null;
  return TYPES.find((t) => MediaRecorder.isTypeSupported(t)) || null;
}

// The page time of take frame k. The effect's clock gives its first frame a nominal 1/60 s, so the
// second frame's time makes up the difference: from then on frame k has seen exactly (k + 1) / fps
// of effect time, as in the native renderer's fixed-step frames.
export function takeTime(k, fps) {
  return k === 0 ? 0 : (k + 1) / fps - 1 / 60;
}

// Beat of the take: the bar phase follows the clip time at the given tempo, as the native
// renderer's --bpm does.
export function takeBarPhase(k, fps, bpm) {
  const bars = (k / fps) * bpm / 240;
  return bars - Math.floor(bars);
}

// The capture stream takes a requested frame when the page next paints, so each frame waits for
// two animation frames before the canvas is drawn again.
const nextPaint = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

// Records `frames` frames at `fps` of the current look at the canvas's size. The capture needs the
// page to paint, so a hidden tab pauses the recording until it is shown again (the caller says so). onProgress(done,
// total) after each frame; shouldStop() is polled to cancel; beforeFrame(k) runs before frame k is
// drawn (the ramps). Resolves to a Blob (video/webm).
export async function recordClip(engine, { fps, frames, bpm, bitsPerSecond = 12_000_000, onProgress, shouldStop, beforeFrame }) {
  const type = clipType();
  if (!type) throw new Error("This browser cannot record WebM video (no MediaRecorder).");
  const stream = engine.canvas.captureStream(0);
  const track = stream.getVideoTracks()[0];
  const chunks = [];
  const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: bitsPerSecond });
  recorder.ondataavailable = (event) => { if (event.data.size > 0) chunks.push(event.data); };
  const stopped = new Promise((resolve) => { recorder.onstop = resolve; });
  if (!engine.beginTake()) throw new Error("The effect could not start a take.");
  try {
    recorder.start();
    for (let k = 0; k < frames; ++k) {
      if (shouldStop && shouldStop()) break;
      if (beforeFrame) beforeFrame(k);
      engine.setBeat(bpm, takeBarPhase(k, fps, bpm));
      engine.draw(takeTime(k, fps));
      track.requestFrame();
      await nextPaint();
      if (onProgress) onProgress(k + 1, frames);
    }
    // Gives the encoder the last frame before the stream ends.
    await nextPaint();
    await new Promise((resolve) => setTimeout(resolve, 200));
    recorder.stop();
    await stopped;
  } finally {
    engine.endTake();
    track.stop();
  }
  const recorded = new Uint8Array(await new Blob(chunks).arrayBuffer());
  return new Blob([retimeWebm(recorded, fps)], { type: "video/webm" });
}
