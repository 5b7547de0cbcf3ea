// Tests of the page's pure modules under Node (no browser): the link state, straight alpha and the
// PNG encoder, and the WebM retiming. Run: node web/tests/page_modules_test.mjs
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import test from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";

const PAGE = join(dirname(fileURLToPath(import.meta.url)), "..", "page");
// The page files are browser modules without imports; copied as .mjs, so Node needs no package
// settings for them.
const scratch = mkdtempSync(join(tmpdir(), "plumora-page-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));
const load = (name) => {
  const copy = join(scratch, name.replace(/\.js$/, ".mjs"));
  copyFileSync(join(PAGE, name), copy);
  return import(pathToFileURL(copy).href);
};
const { encodeState, decodeState, colorHex, parseHex, droppedMessage } = await load("url_state.js");
const { unpremultiply, encodePng, zipStored } = await load("png_export.js");
const { retimeWebm, countWebmFrames } = await load("webm_timing.js");
const { rampValue, checkRamps, applyRamps } = await load("ramps.js");

// A slice of the real table: a text, an option, a number, a colour.
const PARAMS = [
  { index: 0, name: "Line 1", kind: "text", default: 0, defaultText: "HIGH RISK", min: 0, max: 1, labels: [] },
  { index: 1, name: "Style", kind: "option", default: 0, defaultText: "", min: 0, max: 2, labels: ["Mono Splash", "Gold", "Up + Down"] },
  { index: 2, name: "Size", kind: "number", default: 0.13, defaultText: "", min: 0.03, max: 0.4, labels: [] },
  { index: 3, name: "Ink Color", kind: "red", default: 0.85, defaultText: "", min: 0, max: 1, labels: [] },
  { index: 4, name: "Ink Color_green", kind: "green", default: 0.85, defaultText: "", min: 0, max: 1, labels: [] },
  { index: 5, name: "Ink Color_blue", kind: "blue", default: 0.85, defaultText: "", min: 0, max: 1, labels: [] },
];
const engineWith = (values) => ({ params: PARAMS, value: (i) => values[i] });
const DEFAULTS = ["HIGH RISK", 0, 0.13, 0.85, 0.85, 0.85];

test("a link holds only what differs from the defaults, and reads back the same values", () => {
  assert.equal(encodeState(engineWith(DEFAULTS), { bpm: 120, frame: "window" }), "");
  const values = ["ÉTÉ & CO", 2, 0.2, 1, 0.2, 0];
  const fragment = encodeState(engineWith(values), { bpm: 128, frame: "640x360" });
  const back = decodeState("#" + fragment, PARAMS);
  assert.deepEqual(back.unknown, []);
  assert.deepEqual(back.studio, { bpm: 128, frame: "640x360" });
  const got = Object.fromEntries(back.settings.map((s) => [s.index, s.value]));
  assert.equal(got[0], "ÉTÉ & CO");
  assert.equal(got[1], 2);
  assert.equal(got[2], 0.2);
  assert.deepEqual([got[3], got[4], got[5]].map((v) => Math.round(v * 255)), [255, 51, 0]);
  assert.match(fragment, /Style=Up\+%2B\+Down/);  // options by label
});

test("a hand-written link: any case, numbers clamped, bad values and unknown names reported", () => {
  const back = decodeState("#style=gold&SIZE=9&Ink%20Color=red&Nope=1&Size=abc", PARAMS);
  assert.deepEqual(back.settings, [{ index: 1, value: 1 }, { index: 2, value: 0.4 }]);
  assert.deepEqual(back.unknown.sort(), ["Ink Color", "Nope", "Size"]);
  assert.equal(colorHex(1, 0.2, 0), "#ff3300");
  assert.deepEqual(parseHex("#FF3300").map((v) => Math.round(v * 255)), [255, 51, 0]);
  assert.equal(parseHex("#ff33"), null);
});

test("every pair a link cannot use as written is named with its reason; the rest is applied", () => {
  const cases = [
    ["Nope=1", "Nope", "no such control"],
    ["Ink%20Color=red", "Ink Color", "not a colour"],
    ["Style=Chrome", "Style", "not one of Mono Splash, Gold, Up + Down"],
    ["Style=7", "Style", "not one of"],
    ["Size=abc", "Size", "not a number"],
    ["Size=", "Size", "not a number"],
    ["Size=9", "Size", "outside 0.03 to 0.4: set to 0.4"],
    ["%40bpm=0", "@bpm", "not a tempo"],
    ["%40frame=20000x20000", "@frame", "larger than the 8192 px"],
    ["%40frame=big", "@frame", "not a size"],
    ["%40frame=8x8", "@frame", "smaller than 16"],
  ];
  for (const [pair, name, why] of cases) {
    const back = decodeState("#Line%201=KEPT&" + pair, PARAMS, 8192);
    assert.equal(back.dropped.length, 1, pair);
    assert.equal(back.dropped[0].name, name, pair);
    assert.ok(back.dropped[0].why.includes(why), `${pair}: ${back.dropped[0].why}`);
    assert.deepEqual(back.settings[0], { index: 0, value: "KEPT" }, pair);
    assert.match(droppedMessage(back.dropped), new RegExp(name.replace("+", "\\+")), pair);
  }
  const fine = decodeState("#%40frame=3840x2160&Style=1", PARAMS, 8192);
  assert.deepEqual(fine.dropped, []);
  assert.equal(fine.studio.frame, "3840x2160");
  assert.equal(droppedMessage([]), "");
});

test("a ramp runs from its start on the first frame to its end on the last, as --ramp does", () => {
  const calls = [];
  const engine = { setTakeNumber: (index, value) => calls.push([index, value]) };
  for (let k = 0; k < 5; ++k) applyRamps(engine, [{ index: 2, from: 0.1, to: 0.3 }], k, 5);
  assert.deepEqual(calls.map(([i]) => i), [2, 2, 2, 2, 2]);
  assert.deepEqual(calls.map(([, v]) => Number(v.toFixed(6))), [0.1, 0.15, 0.2, 0.25, 0.3]);
  // A one-frame clip is the start value, as the renderer's frame 0.
  assert.equal(rampValue({ from: 0, to: 1 }, 0, 1), 0);
});

test("ramps: only number controls, one ramp each, ends kept in range, each change said", () => {
  const { ramps, problems } = checkRamps([
    { index: 2, from: 0, to: 1 },        // Size: 0.03..0.4, both ends clamped
    { index: 2, from: 0.1, to: 0.2 },    // the same control again
    { index: 1, from: 0, to: 2 },        // an option
    { index: 3, from: 0, to: 1 },        // a colour channel
    { index: 9, from: 0, to: 1 },        // no such control
  ], PARAMS);
  assert.deepEqual(ramps, [{ index: 2, from: 0.03, to: 0.4 }]);
  assert.equal(problems.length, 6);
  assert.match(problems[0], /Size: 0 is outside 0.03..0.4, so 0.03 is used/);
  assert.match(problems[2], /Size is ramped twice/);
  assert.match(problems[3], /Style is not a number control/);
  assert.match(problems[4], /Ink Color is not a number control/);
  assert.match(problems[5], /#9 is not a number control/);
});

test("a PNG sequence zip lists every frame in order and reads back byte for byte", async () => {
  const { execFileSync } = await import("node:child_process");
  const { writeFileSync, readFileSync } = await import("node:fs");
  const files = [0, 1, 2].map((k) => ({ name: `plumora_${String(k).padStart(5, "0")}.png`,
                                        bytes: new Uint8Array(17 + k * 1000).map((_, i) => (i * (k + 3)) & 255) }));
  const zip = join(scratch, "frames.zip");
  writeFileSync(zip, new Uint8Array(await zipStored(files).arrayBuffer()));
  const listing = execFileSync("python3", ["-c", `import zipfile,sys
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print("\\n".join(z.namelist()))
z.extractall(sys.argv[2])`, zip, scratch]).toString().trim().split("\n");
  assert.deepEqual(listing, files.map((f) => f.name));
  for (const f of files) assert.deepEqual(new Uint8Array(readFileSync(join(scratch, f.name))), f.bytes);
});

test("straight alpha: the native renderer's rounding, zero colour where nothing covers", () => {
  const px = new Uint8Array([100, 50, 0, 128, 7, 7, 7, 0, 255, 0, 0, 255, 200, 200, 200, 100]);
  assert.deepEqual(Array.from(unpremultiply(px)), [199, 100, 0, 128, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 100]);
});

test("the PNG encoder writes RGBA rows that inflate back exactly", async () => {
  const w = 3, h = 2;
  const rgba = new Uint8Array(w * h * 4).map((_, i) => (i * 37) & 255);
  const png = await encodePng(w, h, rgba);
  assert.deepEqual(Array.from(png.subarray(0, 8)), [137, 80, 78, 71, 13, 10, 26, 10]);
  const view = new DataView(png.buffer, png.byteOffset);
  assert.equal(view.getUint32(16), w);
  assert.equal(view.getUint32(20), h);
  assert.deepEqual(Array.from(png.subarray(24, 26)), [8, 6]);  // 8 bits, RGBA
  const idatLength = view.getUint32(33);
  const raw = inflateSync(png.subarray(41, 41 + idatLength));
  for (let y = 0; y < h; ++y) {
    assert.equal(raw[y * (w * 4 + 1)], 0);
    assert.deepEqual(Array.from(raw.subarray(y * (w * 4 + 1) + 1, (y + 1) * (w * 4 + 1))),
                     Array.from(rgba.subarray(y * w * 4, (y + 1) * w * 4)));
  }
});

// ---- a small recorded-style WebM: unknown-size Segment and Clusters, wall-clock timestamps ----
const bytes = (...parts) => Uint8Array.from(parts.flatMap((p) => (typeof p === "number" ? [p] : Array.from(p))));
const el = (id, payload) => {  // element with a 1-byte size (payload < 127)
  return bytes(id, [0x80 | payload.length], Array.from(payload));
};
const unknownSize = [0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff];
const simpleBlock = (time, key) => el([0xa3], bytes([0x81], [(time >> 8) & 255, time & 255], [key ? 0x80 : 0], [9, 9, 9]));
const blockGroup = (time, reference) => el([0xa0], bytes(
  el([0xa1], bytes([0x81], [(time >> 8) & 255, time & 255], [0], [7, 7])),
  reference ? el([0xfb], [0x10]) : [], el([0x75, 0xa1], [1, 2, 3])));
const cluster = (time, blocks) => bytes([0x1f, 0x43, 0xb6, 0x75], unknownSize, el([0xe7], [time]), ...blocks);
const RECORDED = bytes(
  el([0x1a, 0x45, 0xdf, 0xa3], el([0x42, 0x82], Array.from("webm", (c) => c.charCodeAt(0)))),
  [0x18, 0x53, 0x80, 0x67], unknownSize,
  el([0x15, 0x49, 0xa9, 0x66], bytes(el([0x2a, 0xd7, 0xb1], [0x0f, 0x42, 0x40]), el([0x4d, 0x80], [65]))),
  el([0x16, 0x54, 0xae, 0x6b], el([0xae], el([0xd7], [1]))),
  cluster(0, [simpleBlock(0, true), simpleBlock(170, false), blockGroup(260, true)]),
  cluster(90, [blockGroup(0, false), simpleBlock(400, false)]));

test("WebM retiming: every frame kept, stamped k / fps, a duration, key frames open clusters", () => {
  assert.equal(countWebmFrames(RECORDED), 5);
  const out = retimeWebm(RECORDED, 25);
  assert.equal(countWebmFrames(out), 5);
  // Walk the result: the Segment now has a size; read Cluster timecodes and block times.
  const times = [];
  let clusterTime = 0;
  let duration = null;
  const clusterStarts = [];
  const walk = (from, to) => {
    for (let at = from; at < to;) {
      let idLength = 1;
      while (!(out[at] & (0x80 >> (idLength - 1)))) ++idLength;
      let id = 0;
      for (let i = 0; i < idLength; ++i) id = id * 256 + out[at + i];
      const s = at + idLength;
      let sizeLength = 1;
      while (!(out[s] & (0x80 >> (sizeLength - 1)))) ++sizeLength;
      let size = out[s] & (0xff >> sizeLength);
      for (let i = 1; i < sizeLength; ++i) size = size * 256 + out[s + i];
      const start = s + sizeLength;
      if (id === 0x1f43b675) clusterStarts.push(times.length);
      if (id === 0x18538067 || id === 0x1f43b675 || id === 0xa0 || id === 0x1549a966) walk(start, start + size);
      if (id === 0xe7) clusterTime = out[start + size - 1] + (size > 1 ? out[start + size - 2] * 256 : 0);
      if (id === 0xa3 || id === 0xa1) times.push(clusterTime + ((out[start + 1] << 8) | out[start + 2]));
      if (id === 0x4489) duration = new DataView(out.buffer, out.byteOffset + start).getFloat64(0);
      at = start + size;
    }
  };
  walk(0, out.length);
  assert.deepEqual(times, [0, 40, 80, 120, 160]);
  assert.deepEqual(clusterStarts, [0, 3]);  // frame 0 and the BlockGroup without a reference
  assert.equal(duration, 200);
  assert.ok(out.length < RECORDED.length + 64);
});
