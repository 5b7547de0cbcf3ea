// StudioEngine: the effect module (plumora_studio.wasm) behind a small promise-based interface.
// It owns the canvas the effect draws into, the parameter table, the font files and the clock the
// page hands the effect. Nothing here touches the page's controls.

const START_MESSAGES = {
  1: "This browser made no WebGL2 context. Plumora needs WebGL2 (any current Chrome, Edge, Firefox or Safari).",
  2: "This browser's WebGL2 cannot draw into floating-point textures (EXT_color_buffer_float is missing), so the ink's distance fields cannot be built. Try another browser or turn on hardware acceleration.",
  3: "This browser's WebGL2 lacks a function the effect needs.",
  4: "The effect's shaders did not build in this browser (the console has the compiler's log).",
};

const FONT_FILE_KINDS = ["png", "glyphs", "kerning"];

export class StudioEngine {
  // canvas: the <canvas> element (it must have an id); baseUrl: where plumora_studio.* and fonts/ are.
  constructor(canvas, baseUrl = "") {
    this.canvas = canvas;
    this.baseUrl = baseUrl;
    this.module = null;
    this.params = [];
    this.fontLoads = new Map();  // font index -> promise of its files being in place
    // Told the face's name while its files are on their way (null when done), and a sentence
    // when they could not be loaded.
    this.onFontStatus = () => {};
    // Told, after every change of a title line or the face, what the page should say about the
    // title's text: characters the face draws as "?", lines cut short ("" when nothing).
    this.onTextNote = () => {};
  }

  // Loads the module and starts the effect. Rejects with a sentence for the user.
  async start() {
    if (typeof createStudioModule !== "function") {
      throw new Error("The effect's loader (plumora_studio.js) did not load. Build it with make web and serve out/web, for example with make web-serve.");
    }
    let module;
    try {
      module = await createStudioModule({
        locateFile: (name) => this.baseUrl + name,
        printErr: (text) => console.warn(text),
      });
    } catch (error) {
      throw new Error(`The effect's program (plumora_studio.wasm) did not load (${error.message || error}). Build it with make web and serve out/web, for example with make web-serve.`);
    }
    this.module = module;
    const api = (name, ret, args) => module.cwrap(name, ret, args);
    this.api = {
      start: api("studio_start", "number", ["string", "number", "number"]),
      restoreContext: api("studio_restore_context", "number", []),
      paramTable: api("studio_param_table", "string", []),
      setNumber: api("studio_set_number", "number", ["number", "number"]),
      setText: api("studio_set_text", "number", ["number", "string"]),
      setTakeNumber: api("studio_set_take_number", "number", ["number", "number"]),
      number: api("studio_number", "number", ["number"]),
      text: api("studio_text", "string", ["number"]),
      setBeat: api("studio_set_beat", null, ["number", "number"]),
      textNote: api("studio_text_note", "string", []),
      controlReach: api("studio_control_reach", "string", []),
      draw: api("studio_draw", "number", ["number", "number", "number"]),
      beginTake: api("studio_begin_take", "number", []),
      endTake: api("studio_end_take", null, []),
      missingEntryPoints: api("studio_missing_entry_points", "string", []),
      fontCount: api("studio_font_count", "number", []),
      fontFileStem: api("studio_font_file_stem", "string", ["number"]),
      fontForValue: api("studio_font_for_value", "number", ["number"]),
      fontSlot: api("studio_font_slot", "number", ["number", "number"]),
      fontSlotSize: api("studio_font_slot_size", "number", ["number", "number"]),
      fontFilled: api("studio_font_filled", null, ["number"]),
    };
    this.params = JSON.parse(this.api.paramTable());
    this.fontParam = this.params.find((p) => p.name === "Font");
    // The default face is in place before the effect starts: its first picture is readied then.
    try {
      await this.loadFont(this.api.fontForValue(this.fontParam.default));
    } catch (error) {
      throw new Error(`The title's face did not load (${error.message}). Serve the whole out/web folder, fonts/ included.`);
    }
    const status = this.api.start("#" + this.canvas.id, this.canvas.width, this.canvas.height);
    if (status === 3) {
      throw new Error(`${START_MESSAGES[3]} Missing: ${this.api.missingEntryPoints()}.`);
    }
    if (status !== 0) throw new Error(START_MESSAGES[status] || `The effect did not start (${status}).`);
  }

  // Fetches the three files of one face into the module's slots (once per face).
  loadFont(font) {
    if (!this.fontLoads.has(font)) {
      const stem = this.api.fontFileStem(font);
      const load = Promise.all(FONT_FILE_KINDS.map(async (kind, k) => {
        const response = await fetch(`${this.baseUrl}fonts/${stem}.${kind}`);
        if (!response.ok) throw new Error(`fonts/${stem}.${kind}: ${response.status}`);
        return [k, new Uint8Array(await response.arrayBuffer())];
      })).then((files) => {
        for (const [k, bytes] of files) {
          const size = this.api.fontSlotSize(font, k);
          if (bytes.length !== size) {
            throw new Error(`fonts/${stem}.${FONT_FILE_KINDS[k]} has ${bytes.length} bytes, the module expects ${size}`);
          }
          this.module.HEAPU8.set(bytes, this.api.fontSlot(font, k));
        }
        this.api.fontFilled(font);
      });
      load.catch(() => this.fontLoads.delete(font));  // a failed load may be tried again
      this.fontLoads.set(font, load);
    }
    return this.fontLoads.get(font);
  }

  // Sets a parameter by index: a number (option: label position) or, for texts, a string. A "Font"
  // value first loads its face. Resolves to true when the effect took the value.
  async set(index, value) {
    const p = this.params[index];
    if (!p) return false;
    if (p.kind === "text" || p.kind === "file") {
      const taken = this.api.setText(index, String(value)) === 0;
      this.onTextNote(this.api.textNote());
      return taken;
    }
    if (index === this.fontParam.index) {
      const font = this.api.fontForValue(value);
      const name = this.fontParam.labels[font] || this.api.fontFileStem(font);
      this.onFontStatus(`Loading the face ${name}…`);
      try {
        await this.loadFont(font);
        this.onFontStatus(null);
      } catch (error) {
        this.onFontStatus(`The face ${name} could not be loaded (${error.message}); the title keeps its face.`);
        return false;
      }
    }
    const taken = this.api.setNumber(index, value) === 0;
    if (index === this.fontParam.index) this.onTextNote(this.api.textNote());
    return taken;
  }

  // After the canvas's lost WebGL context came back: every GL object made again. Rejects with a
  // sentence when that fails.
  restoreContext() {
    const status = this.api.restoreContext();
    if (status !== 0) throw new Error(START_MESSAGES[status] || `The effect did not start again (${status}).`);
  }

  value(index) {
    const p = this.params[index];
    return p.kind === "text" || p.kind === "file" ? this.api.text(index) : this.api.number(index);
  }

  // The controls that change nothing with the current values: a Map from the host index of the
  // control's first parameter to why (the effect's own look resolution decides).
  inertControls() {
    return new Map(Object.entries(JSON.parse(this.api.controlReach())).map(([k, why]) => [Number(k), why]));
  }

  // The host's tempo and bar phase for the next picture.
  setBeat(bpm, barPhase) {
    this.api.setBeat(bpm, barPhase);
  }

  // Draws one picture at the canvas's size; the effect's clock moves by the difference to the
  // previous call's seconds (the live preview at most 1 s, a take at most 0.1 s).
  draw(seconds) {
    return this.api.draw(this.canvas.width, this.canvas.height, seconds) === 1;
  }

  // A take: a fresh instance with the current parameters and its clock at zero, which draw() and
  // setBeat() reach until endTake(). Exports are drawn from one.
  beginTake() {
    return this.api.beginTake() === 1;
  }

  endTake() {
    this.api.endTake();
  }

  // A number of the take only, for an export's ramp; true when the take took it.
  setTakeNumber(index, value) {
    return this.api.setTakeNumber(index, value) === 0;
  }

  // The picture as premultiplied RGBA rows, top row first.
  readPixels() {
    const gl = this.canvas.getContext("webgl2");
    const w = this.canvas.width;
    const h = this.canvas.height;
    const bottomUp = new Uint8Array(w * h * 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, bottomUp);
    const rows = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; ++y) {
      rows.set(bottomUp.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
    }
    return rows;
  }
}
