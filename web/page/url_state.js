// The look as a link: every parameter that differs from its default, and the studio's own settings
// (tempo, frame size), in the address's fragment as name=value pairs. Options are written by label,
// colours as #rrggbb, numbers with six significant digits, texts as they are.

const STUDIO_KEYS = { bpm: "@bpm", frame: "@frame" };

function hex(channel) {
  return Math.round(Math.min(1, Math.max(0, channel)) * 255).toString(16).padStart(2, "0");
}

export function colorHex(r, g, b) {
  return "#" + hex(r) + hex(g) + hex(b);
}

export function parseHex(text) {
  const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text.trim());
  return m ? [1, 2, 3].map((i) => parseInt(m[i], 16) / 255) : null;
}

function shortNumber(value) {
  return String(Number(value.toPrecision(6)));
}

// The fragment for the engine's current values and the studio settings.
export function encodeState(engine, studio) {
  const out = new URLSearchParams();
  const params = engine.params;
  for (let i = 0; i < params.length; ++i) {
    const p = params[i];
    if (p.kind === "green" || p.kind === "blue") continue;
    if (p.kind === "text" || p.kind === "file") {
      const text = engine.value(i);
      if (text !== p.defaultText) out.set(p.name, text);
    } else if (p.kind === "red") {
      const now = colorHex(engine.value(i), engine.value(i + 1), engine.value(i + 2));
      const was = colorHex(p.default, params[i + 1].default, params[i + 2].default);
      if (now !== was) out.set(p.name, now);
    } else if (p.kind === "event") {
      continue;
    } else {
      const value = engine.value(i);
      if (Math.abs(value - p.default) < 1e-6) continue;
      if (p.kind === "option") {
        const label = p.labels[Math.floor(value + 0.5)];
        out.set(p.name, label !== undefined ? label : shortNumber(value));
      } else {
        out.set(p.name, shortNumber(value));
      }
    }
  }
  if (studio.bpm !== 120) out.set(STUDIO_KEYS.bpm, shortNumber(studio.bpm));
  if (studio.frame !== "window") out.set(STUDIO_KEYS.frame, studio.frame);
  return out.toString();
}

// The frame sizes a link may ask for: "window" or WIDTHxHEIGHT with both sides from 16 to
// maxSide. Answers the size's text, or a reason it is refused.
export function parseFrame(text, maxSide = Infinity) {
  if (text === "window") return { frame: text };
  const m = /^(\d{1,6})x(\d{1,6})$/.exec(text.trim());
  if (!m) return { why: "not a size like 1920x1080" };
  const [w, h] = [Number(m[1]), Number(m[2])];
  if (w < 16 || h < 16) return { why: "smaller than 16 px" };
  if (w > maxSide || h > maxSide) return { why: `larger than the ${maxSide} px per side this browser can draw` };
  return { frame: `${w}x${h}` };
}

// Reads a fragment: [{index, value}] settings in host order (colours as three settings), the
// studio settings found, the names that matched nothing, and every pair not applied as written
// ({name, value, why}: unknown names, bad values, clamped numbers) for the page to show.
// maxFrameSide: the largest frame side the browser can draw.
export function decodeState(fragment, params, maxFrameSide = Infinity) {
  const query = new URLSearchParams(fragment.replace(/^#/, ""));
  const settings = [];
  const studio = {};
  const unknown = [];
  const dropped = [];
  const drop = (name, value, why) => dropped.push({ name, value, why });
  for (const [name, text] of query) {
    if (name === STUDIO_KEYS.bpm) {
      const bpm = Number(text);
      if (bpm > 1 && bpm < 1000) studio.bpm = bpm;
      else drop(name, text, "not a tempo between 1 and 1000 BPM");
      continue;
    }
    if (name === STUDIO_KEYS.frame) {
      const { frame, why } = parseFrame(text, maxFrameSide);
      if (frame) studio.frame = frame;
      else drop(name, text, why);
      continue;
    }
    const index = params.findIndex((p) => p.name.toLowerCase() === name.toLowerCase());
    const p = params[index];
    if (!p || p.kind === "green" || p.kind === "blue") {
      unknown.push(name);
      drop(name, text, "no such control");
      continue;
    }
    if (p.kind === "text" || p.kind === "file") {
      settings.push({ index, value: text });
    } else if (p.kind === "red") {
      const rgb = parseHex(text);
      if (!rgb) {
        unknown.push(name);
        drop(name, text, "not a colour like #ff3300");
      } else rgb.forEach((v, c) => settings.push({ index: index + c, value: v }));
    } else if (p.kind === "option") {
      const at = p.labels.findIndex((l) => l.toLowerCase() === text.toLowerCase());
      const value = at >= 0 ? at : Number(text);
      if (text.trim() !== "" && Number.isInteger(value) && value >= 0 && value < p.labels.length) {
        settings.push({ index, value });
      } else {
        unknown.push(name);
        drop(name, text, `not one of ${p.labels.join(", ")}`);
      }
    } else {
      const value = Number(text);
      if (text.trim() === "" || !Number.isFinite(value)) {
        unknown.push(name);
        drop(name, text, "not a number");
        continue;
      }
      const clamped = Math.min(p.max, Math.max(p.min, value));
      if (clamped !== value) drop(name, text, `outside ${p.min} to ${p.max}: set to ${clamped}`);
      settings.push({ index, value: clamped });
    }
  }
  settings.sort((a, b) => a.index - b.index);
  return { settings, studio, unknown, dropped };
}

// One sentence for the page: each pair of a link that was not applied as written, and why.
export function droppedMessage(dropped) {
  if (!dropped.length) return "";
  const items = dropped.map((d) => `${d.name}=${d.value === "" ? "(empty)" : d.value} (${d.why})`);
  return `The link had values the studio could not use as written; the rest is applied: ${items.join("; ")}.`;
}
