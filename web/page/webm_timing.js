// Rewrites a recorded WebM so frame k is stamped k / fps and the file states its duration. The
// input is what a browser's MediaRecorder writes: an EBML header and one Segment (often of
// unknown size) holding Info, Tracks and Clusters (often of unknown size) of SimpleBlocks or
// BlockGroups (VP9 with alpha puts the alpha plane in a BlockGroup's BlockAdditions). The output
// keeps the header, Info (with Duration) and Tracks byte for byte, drops the index elements whose
// offsets would be stale (SeekHead, Cues), and writes fresh Clusters of known size, each starting
// at a key frame or after 30 s, with every block's bytes unchanged but its timestamp.

const ID = {
  ebml: 0x1a45dfa3, segment: 0x18538067, info: 0x1549a966, tracks: 0x1654ae6b,
  cluster: 0x1f43b675, cues: 0x1c53bb6b, seekHead: 0x114d9b74, tags: 0x1254c367,
  chapters: 0x1043a770, attachments: 0x1941a469, timecodeScale: 0x2ad7b1, duration: 0x4489,
  timecode: 0xe7, simpleBlock: 0xa3, blockGroup: 0xa0, block: 0xa1, referenceBlock: 0xfb,
};
const SEGMENT_CHILDREN = new Set([ID.info, ID.tracks, ID.cluster, ID.cues, ID.seekHead, ID.tags,
  ID.chapters, ID.attachments]);

function readVint(bytes, at, keepMarker) {
  const first = bytes[at];
  let length = 1;
  while (length <= 8 && !(first & (0x80 >> (length - 1)))) ++length;
  if (length > 8) throw new Error("WebM: bad variable-length number at " + at);
  let value = keepMarker ? first : first & (0xff >> length);
  let allOnes = (first & (0xff >> length)) === (0xff >> length);
  for (let i = 1; i < length; ++i) {
    value = value * 256 + bytes[at + i];
    allOnes = allOnes && bytes[at + i] === 0xff;
  }
  return { value, length, unknown: !keepMarker && allOnes };
}

// One element header at `at`: id, where its data starts, and its end (null: unknown size).
function readHeader(bytes, at) {
  const id = readVint(bytes, at, true);
  const size = readVint(bytes, at + id.length, false);
  const start = at + id.length + size.length;
  return { id: id.value, start, end: size.unknown ? null : start + size.value };
}

// The children of [from, to). An unknown-size child ends where the next element of `siblings`
// begins, or at `to` when siblings is null.
function children(bytes, from, to, siblings) {
  const out = [];
  let at = from;
  while (at < to) {
    const h = readHeader(bytes, at);
    let end = h.end;
    if (end === null && siblings === null) {
      end = to;
    } else if (end === null) {
      end = h.start;
      while (end < to) {
        const next = readHeader(bytes, end);
        if (siblings.has(next.id) || next.end === null) break;
        end = next.end;
      }
    }
    end = Math.min(end, to);
    out.push({ id: h.id, at, start: h.start, end });
    at = end;
  }
  return out;
}

function idBytes(id) {
  const out = [];
  for (let v = id; v > 0; v = Math.floor(v / 256)) out.unshift(v & 0xff);
  return out;
}

function sizeBytes(n) {  // always 8 bytes: 0x01 then 7 bytes of size
  const out = [0x01];
  for (let i = 6; i >= 0; --i) out.push(Math.floor(n / 2 ** (8 * i)) & 0xff);
  return out;
}

function uintBytes(n) {
  const out = [];
  do {
    out.unshift(n & 0xff);
    n = Math.floor(n / 256);
  } while (n > 0);
  return out;
}

function elementBytes(id, payload) {
  const head = [...idBytes(id), ...sizeBytes(payload.length)];
  const out = new Uint8Array(head.length + payload.length);
  out.set(head);
  out.set(payload, head.length);
  return out;
}

function concat(parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

function readUint(bytes, start, end) {
  let v = 0;
  for (let i = start; i < end; ++i) v = v * 256 + bytes[i];
  return v;
}

// Where a Block's 16-bit relative timestamp sits, given where its data starts.
function timestampOffset(bytes, dataStart) {
  return dataStart + readVint(bytes, dataStart, false).length;
}

// Rewrites the timing of a recorded WebM (Uint8Array); returns the new file.
export function retimeWebm(bytes, fps) {
  const top = children(bytes, 0, bytes.length, null);
  const header = top.find((e) => e.id === ID.ebml);
  const segment = top.find((e) => e.id === ID.segment);
  if (!header || !segment) throw new Error("WebM: no EBML header or Segment");
  const parts = children(bytes, segment.start, segment.end, SEGMENT_CHILDREN);
  const info = parts.find((e) => e.id === ID.info);
  const tracks = parts.find((e) => e.id === ID.tracks);
  if (!info || !tracks) throw new Error("WebM: no Info or Tracks");

  let scale = 1000000;  // ns per timestamp unit
  const infoKept = [];
  for (const c of children(bytes, info.start, info.end, new Set())) {
    if (c.id === ID.timecodeScale) scale = readUint(bytes, c.start, c.end);
    if (c.id !== ID.duration) infoKept.push(bytes.subarray(c.at, c.end));
  }

  // Every frame, in recorded order: its bytes (copied) and where its timestamp is.
  const blocks = [];
  for (const cluster of parts.filter((e) => e.id === ID.cluster)) {
    for (const c of children(bytes, cluster.start, cluster.end, new Set([ID.cluster]))) {
      if (c.id === ID.simpleBlock) {
        const copy = bytes.slice(c.at, c.end);
        const offset = timestampOffset(bytes, c.start) - c.at;
        blocks.push({ copy, offset, key: (bytes[c.at + offset + 2] & 0x80) !== 0 });
      } else if (c.id === ID.blockGroup) {
        const inner = children(bytes, c.start, c.end, new Set());
        const block = inner.find((e) => e.id === ID.block);
        if (!block) continue;
        const copy = bytes.slice(c.at, c.end);
        const offset = timestampOffset(bytes, block.start) - c.at;
        blocks.push({ copy, offset, key: !inner.some((e) => e.id === ID.referenceBlock) });
      }
    }
  }

  const unitsPerFrame = 1e9 / fps / scale;
  const clusters = [];
  let pending = [];
  let clusterTime = 0;
  const flush = () => {
    if (pending.length === 0) return;
    const timecode = elementBytes(ID.timecode, new Uint8Array(uintBytes(clusterTime)));
    clusters.push(elementBytes(ID.cluster, concat([timecode, ...pending])));
    pending = [];
  };
  blocks.forEach((b, k) => {
    const t = Math.round(k * unitsPerFrame);
    if (pending.length === 0 || b.key || t - clusterTime > 30000) {
      flush();
      clusterTime = t;
    }
    const relative = t - clusterTime;
    b.copy[b.offset] = (relative >> 8) & 0xff;
    b.copy[b.offset + 1] = relative & 0xff;
    pending.push(b.copy);
  });
  flush();

  const duration = new Uint8Array(8);
  new DataView(duration.buffer).setFloat64(0, blocks.length * unitsPerFrame);
  const newInfo = elementBytes(ID.info, concat([...infoKept, elementBytes(ID.duration, duration)]));
  const body = concat([newInfo, bytes.subarray(tracks.at, tracks.end), ...clusters]);
  return concat([bytes.subarray(header.at, header.end), elementBytes(ID.segment, body)]);
}

// The number of frames (blocks) in a WebM file, for checks.
export function countWebmFrames(bytes) {
  const top = children(bytes, 0, bytes.length, null);
  const segment = top.find((e) => e.id === ID.segment);
  let count = 0;
  for (const cluster of children(bytes, segment.start, segment.end, SEGMENT_CHILDREN)) {
    if (cluster.id !== ID.cluster) continue;
    for (const c of children(bytes, cluster.start, cluster.end, new Set([ID.cluster]))) {
      if (c.id === ID.simpleBlock || c.id === ID.blockGroup) ++count;
    }
  }
  return count;
}
