// Parameter ramps of a clip export, as the native renderer's --ramp "NAME=A..B": a number control
// moves in a straight line from A on the first frame to B on the last, set on the take before
// each frame is drawn; the look in the panel keeps its value.

// The value of a ramp {from, to} on frame k of `frames` (A on the first, B on the last).
export function rampValue({ from, to }, k, frames) {
  const t = frames > 1 ? k / (frames - 1) : 0;
  return from + (to - from) * t;
}

// The controls a ramp can move: the number controls (options, colours and texts are not numbers
// along a line).
export function rampableParams(params) {
  return params.filter((p) => p.kind === "number");
}

// Checks ramps [{index, from, to}] against the table: the usable ones, with their ends kept in the
// control's range, and a sentence for each one dropped or changed.
export function checkRamps(ramps, params) {
  const usable = [];
  const problems = [];
  for (const ramp of ramps) {
    const p = params[ramp.index];
    if (!p || p.kind !== "number") {
      problems.push(`${p ? p.name : "#" + ramp.index} is not a number control: it cannot be ramped.`);
      continue;
    }
    if (usable.some((u) => u.index === ramp.index)) {
      problems.push(`${p.name} is ramped twice: only the first ramp is used.`);
      continue;
    }
    const from = Number(ramp.from);
    const to = Number(ramp.to);
    if (!Number.isFinite(from) || !Number.isFinite(to)) {
      problems.push(`${p.name}: the start and the end must be numbers.`);
      continue;
    }
    const clamp = (v) => Math.min(p.max, Math.max(p.min, v));
    for (const v of [from, to]) {
      if (clamp(v) !== v) problems.push(`${p.name}: ${v} is outside ${p.min}..${p.max}, so ${clamp(v)} is used.`);
    }
    usable.push({ index: ramp.index, from: clamp(from), to: clamp(to) });
  }
  return { ramps: usable, problems };
}

// Sets every ramp's value for frame k on the take (engine.setTakeNumber).
export function applyRamps(engine, ramps, k, frames) {
  for (const ramp of ramps) engine.setTakeNumber(ramp.index, rampValue(ramp, k, frames));
}
