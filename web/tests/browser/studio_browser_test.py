#!/usr/bin/env python3
"""The web studio in headless Chromium (software WebGL2), checked against the native renderer.

Needs the built page (make web -> out/web), the native build (build/plumora-render), Chromium,
python3-websocket and ffmpeg; run with /usr/bin/python3 from the repository root:

  /usr/bin/python3 web/tests/browser/studio_browser_test.py [-v]

Environment: PLUMORA_WEB_DIR (default out/web), PLUMORA_RENDER (default build/plumora-render),
PLUMORA_WEB_TEST_OUT (default out/web-test: the compared frames are written there to look at).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, HERE)
from devtools import Browser, PageServer  # noqa: E402

WEB_DIR = os.environ.get("PLUMORA_WEB_DIR", os.path.join(ROOT, "out", "web"))
RENDER = os.environ.get("PLUMORA_RENDER", os.path.join(ROOT, "build", "plumora-render"))
OUT_DIR = os.environ.get("PLUMORA_WEB_TEST_OUT", os.path.join(ROOT, "out", "web-test"))

WIDTH, HEIGHT, FPS, FRAMES, BPM = 640, 360, 30, 30, 120

# Tolerances for a frame of the browser (SwiftShader) against the native renderer (llvmpipe) with
# the same settings, after one second of ink. Both run the same shaders on different rasterisers,
# so the ink's threshold edges land on slightly different pixels; the measured differences and
# how the limits were picked are in the README's web section.
MEAN_LIMIT = 2.0        # mean absolute difference over every channel of every pixel, 0..255
FAR_PIXELS_LIMIT = 1.0  # percent of pixels with a channel more than 48 apart


def unpremultiply(rgba):
    out = bytearray(rgba)
    for i in range(0, len(out), 4):
        a = out[i + 3]
        if a == 255:
            continue
        for c in range(3):
            out[i + c] = 0 if a == 0 else min(255, (out[i + c] * 255 + a // 2) // a)
    return bytes(out)


def png_rgba(path):
    """Decodes a PNG to RGBA bytes (top row first) with ffmpeg, independent of our encoder."""
    result = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                             "rgba", "-"], capture_output=True, check=True)
    return result.stdout


def difference(a, b):
    """(mean absolute difference per channel, percent of pixels with a channel > 48 apart, max)."""
    assert len(a) == len(b)
    total = 0
    far = 0
    worst = 0
    for i in range(0, len(a), 4):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]),
                abs(a[i + 3] - b[i + 3]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) + \
            abs(a[i + 3] - b[i + 3])
        far += d > 48
        worst = max(worst, d)
    pixels = len(a) // 4
    return total / len(a), 100.0 * far / pixels, worst


def write_png(path, width, height, rgba):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                    f"{width}x{height}", "-i", "-", path], input=rgba, check=True)


class StudioInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for need, what in ((os.path.join(WEB_DIR, "index.html"), "make web"),
                           (RENDER, "make build")):
            if not os.path.exists(need):
                raise unittest.SkipTest(f"{need} is missing ({what})")
        os.makedirs(OUT_DIR, exist_ok=True)
        cls.server = PageServer(WEB_DIR).__enter__()
        cls.browser = Browser(timeout=180).__enter__()
        cls.browser.call("Log.enable")  # the browser's own warnings, WebGL's errors among them
        cls.browser.set_viewport(1280, 800)
        cls.open_page("")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    @classmethod
    def open_page(cls, fragment, pause=True):
        # Through a blank page: a navigation that changes only the fragment keeps the old page.
        cls.browser.navigate("about:blank")
        cls.browser.navigate(cls.server.url + "index.html" + fragment)
        cls.browser.wait_for("window.studio && window.studio.ready === true", 60)
        if pause:
            cls.browser.evaluate("window.studio.setPlaying(false)")

    def set_look(self, settings):
        """Every parameter to its default, then settings {name: value} as a link gives them."""
        b = self.browser
        b.evaluate("""(async () => {
            for (const p of window.studio.engine.params)
              await window.studio.engine.set(p.index, p.kind === 'text' ? p.defaultText : p.default);
            return true; })()""")
        fragment = urllib.parse.urlencode(settings, quote_via=urllib.parse.quote)
        unknown = b.evaluate(f"window.studio.applyFragment({json.dumps(fragment)})")
        self.assertEqual(unknown, [], "the page did not know these names")

    def page_take(self, settings):
        """Resets, applies settings {name: value}, renders the take's last frame; RGBA straight."""
        self.set_look(settings)
        pixels = self.browser.evaluate(
            f"window.studio.renderTake({{width: {WIDTH}, height: {HEIGHT}, fps: {FPS}, "
            f"frames: {FRAMES}, bpm: {BPM}}})", timeout=600)
        return unpremultiply(bytes(pixels))

    def native_frame(self, settings, name):
        path = os.path.join(OUT_DIR, f"{name}-native.png")
        command = [RENDER, "--size", f"{WIDTH}x{HEIGHT}", "--fps", str(FPS), "--frames",
                   str(FRAMES), "--bpm", str(BPM), "-o", path]
        for key, value in settings.items():
            command += ["--set", f"{key}={value}"]
        subprocess.run(command, check=True, capture_output=True)
        return png_rgba(path)

    # ---- the picture -----------------------------------------------------------------------

    CASES = {
        "default": {},
        "acid_duo": {"Style": "Acid Duo"},
        "neon_outline": {"Style": "Neon Outline", "Line 1": "ÉCLAT"},
        "gold_down": {"Style": "Gold", "Direction": "Up + Down", "Font": "Anton"},
    }

    def test_frames_match_the_native_renderer(self):
        measured = {}
        for name, settings in self.CASES.items():
            with self.subTest(case=name):
                page = self.page_take(settings)
                native = self.native_frame(settings, name)
                write_png(os.path.join(OUT_DIR, f"{name}-browser.png"), WIDTH, HEIGHT, page)
                mean, far, worst = difference(page, native)
                measured[name] = (mean, far, worst)
                print(f"\n  {name}: mean {mean:.3f}, far pixels {far:.3f} %, max {worst}",
                      file=sys.stderr)
                self.assertLess(mean, MEAN_LIMIT)
                self.assertLess(far, FAR_PIXELS_LIMIT)
        # The limits must still see a real difference: another seed, a missing layer.
        controls = {
            "another seed": ({"Seed": "17"}, "default"),
            "no grain": ({"Grain": "0"}, "default"),
            "no contour lines": ({"Style": "Acid Duo", "Contour Lines": "0"}, "acid_duo"),
        }
        for name, (settings, reference) in controls.items():
            with self.subTest(control=name):
                page = self.page_take(settings)
                native = png_rgba(os.path.join(OUT_DIR, f"{reference}-native.png"))
                mean, far, _ = difference(page, native)
                print(f"\n  {name} against {reference}: mean {mean:.3f}, far pixels {far:.3f} %",
                      file=sys.stderr)
                self.assertTrue(mean >= MEAN_LIMIT or far >= FAR_PIXELS_LIMIT,
                                f"the tolerance does not tell {name} apart")

    # ---- the first picture -----------------------------------------------------------------

    def title_share_of_live_view(self):
        """Percent of the live view's pixels the title changes: the canvas as the page drew it,
        against the same moment redrawn with both lines empty."""
        return self.browser.evaluate("""(async () => {
            const s = window.studio, e = s.engine;
            s.setPlaying(false);
            const live = e.readPixels();
            for (const name of ['Line 1', 'Line 2'])
              await e.set(e.params.find(p => p.name === name).index, '');
            s.redraw();
            const bare = e.readPixels();
            let changed = 0;
            for (let i = 0; i < live.length; i += 4) {
              let d = 0;
              for (let c = 0; c < 4; ++c) d = Math.max(d, Math.abs(live[i + c] - bare[i + c]));
              changed += d > 48;
            }
            return 100 * changed / (live.length / 4); })()""", timeout=120)

    def test_a_fresh_page_shows_the_title(self):
        faces = self.browser.evaluate(
            "window.studio.engine.params.find(p => p.name === 'Font').labels")
        self.assertEqual(len(faces), 8)
        links = {"no link": ""}
        links.update({face: "#Font=" + urllib.parse.quote(face) for face in faces})
        # A small window: software WebGL draws the fitted view at the stage's size.
        self.browser.set_viewport(560, 360)
        self.addCleanup(self.browser.set_viewport, 1280, 800)
        for name, fragment in links.items():
            with self.subTest(link=name):
                self.open_page(fragment, pause=False)
                share = self.title_share_of_live_view()
                print(f"\n  fresh open, {name}: the title covers {share:.1f} % of the view",
                      file=sys.stderr)
                self.assertGreater(share, 1.0)
        self.open_page("")

    def test_the_picture_comes_back_after_a_lost_context(self):
        b = self.browser
        self.open_page("")
        b.evaluate("""(() => { window.loseContextForTest = window.studio.engine.canvas
            .getContext('webgl2').getExtension('WEBGL_lose_context');
            window.loseContextForTest.loseContext(); return true; })()""")
        note = b.wait_for("window.studio.state.lost && document.getElementById('note').textContent")
        self.assertIn("was lost", note)
        b.evaluate("window.loseContextForTest.restoreContext()")
        b.wait_for("!window.studio.state.lost")
        self.assertNotIn("lost", b.evaluate("document.getElementById('note').textContent"))
        b.evaluate("window.studio.redraw()")
        share = self.title_share_of_live_view()
        print(f"\n  after the context came back the title covers {share:.1f} % of the view",
              file=sys.stderr)
        self.assertGreater(share, 1.0)
        self.open_page("")

    def test_frames_raise_no_gl_error(self):
        """WebGL reports each GL error as a console warning; a frame that provokes one every time
        also has it taken for the host's error on the next frame and raised again."""
        b = self.browser
        self.open_page("")
        b.events.clear()
        b.evaluate("""(async () => {
            const s = window.studio, e = s.engine;
            for (const style of [0, 5, 2]) {  // Mono Splash; Neon Outline's glow; Acid Duo's contours
              await e.set(e.params.find(p => p.name === 'Style').index, style);
              for (let k = 0; k < 4; ++k) s.step();
            }
            await s.renderTake({width: 192, height: 108, fps: 30, frames: 3, bpm: 120});
            return true; })()""", timeout=300)
        b.evaluate("1")  # the log events the page sent meanwhile
        warnings = [e["params"]["entry"]["text"] for e in b.events
                    if e.get("method") == "Log.entryAdded"
                    and e["params"]["entry"].get("source") == "rendering"]
        warnings += [" ".join(str(a.get("value", "")) for a in m["args"])
                     for m in b.console_messages() if m["type"] in ("warning", "error")]
        gl_errors = [w for w in warnings if "INVALID" in w or "GL error" in w or "WebGL:" in w]
        self.assertEqual(gl_errors, [])
        self.open_page("")

    # ---- the controls ----------------------------------------------------------------------

    # {control name: the note under its row} for the rows that say they change nothing.
    REACH_NOTES = """(() => {
        const e = window.studio.engine, out = {};
        for (const row of document.querySelectorAll('#controls .row')) {
          const p = e.params[JSON.parse(row.dataset.params)[0]];
          const note = row.querySelector('.reach');
          if (row.classList.contains('inert') || !note.hidden) out[p.name] = note.textContent;
        }
        return out; })()"""

    def test_controls_that_change_nothing_say_why(self):
        colours = ("Text Color", "Text Color 2", "Ink Color")
        self.open_page("#Style=Mono%20Splash")
        mono = self.browser.evaluate(self.REACH_NOTES)
        for name in colours:
            self.assertIn("acts in Custom only", mono.get(name, ""), name)
        self.assertIn("contour lines", mono.get("Contour Lines", ""))
        for name in ("Size", "Splash Height", "Seed", "Grain", "Reveal"):
            self.assertNotIn(name, mono)
        # Choosing Custom in the panel, as a user does, takes the notes off the colours.
        self.browser.evaluate("""(() => { const e = window.studio.engine;
            const select = document.getElementById('param-' + e.params.find(p => p.name === 'Style').index);
            select.value = '7';
            select.dispatchEvent(new Event('change'));
            return true; })()""")
        custom = self.browser.wait_for(
            f"(() => {{ const v = {self.REACH_NOTES}; return !('Text Color' in v) && v; }})()", 30)
        for name in colours:
            self.assertNotIn(name, custom)
        # Another switch than the style: no ink drawn, nothing that shapes the ink acts.
        self.open_page("#Style=Custom&Direction=No%20Ink")
        no_ink = self.browser.evaluate(self.REACH_NOTES)
        self.assertIn("No Ink", no_ink.get("Splash Height", ""))
        self.assertIn("No Ink", no_ink.get("Ink Color", ""))
        self.assertNotIn("Text Color", no_ink)
        self.open_page("")

    def test_controls_list_the_plug_ins_parameters(self):
        listing = subprocess.run([RENDER, "--list-params"], capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        header, rows = listing[0], listing[1:]
        starts = [header.index(w) for w in ("name", "kind", "default", "range", "group",
                                             "labels")]

        def columns(line):
            cut = [0] + starts + [len(line)]
            return tuple(line[cut[i]:cut[i + 1]].strip() for i in range(len(cut) - 1))

        native = [columns(line) for line in rows if line.strip()]
        page = []
        for p in self.browser.evaluate("window.studio.describeControls()"):
            if p["kind"] == "text":
                shown, span = f"\"{p['defaultText']}\"", ""
            elif p["kind"] == "option":
                shown, span = f"\"{p['labels'][int(p['default'] + 0.5)]}\"", ""
            else:
                shown, span = "%g" % p["default"], "%g..%g" % (p["min"], p["max"])
            labels = ", ".join(f"\"{label}\"" for label in p["labels"])
            page.append((str(p["index"]), p["name"], p["kind"], shown, span, p["group"], labels))
        self.assertEqual(len(page), 44)
        self.assertEqual(page, native)

    # ---- the link --------------------------------------------------------------------------

    def test_a_link_reproduces_its_state(self):
        fragment = ("#Line%201=%C3%89T%C3%89%20%C3%80%20PARIS&Style=gold&Font=Anton&Size=0.2"
                    "&Ink%20Color=%23ff3300&Direction=Up%20%2B%20Down&%40bpm=128")
        self.open_page(fragment)
        b = self.browser
        values = b.evaluate("""(() => {
            const e = window.studio.engine, v = {};
            for (const p of e.params) v[p.name] = e.value(p.index);
            return {v, bpm: window.studio.state.bpm}; })()""")
        v = values["v"]
        self.assertEqual(v["Line 1"], "ÉTÉ À PARIS")
        self.assertEqual(v["Line 2"], "NO REWARD")
        self.assertEqual(v["Style"], 4)  # Gold
        self.assertEqual(v["Font"], 2)   # Anton
        self.assertAlmostEqual(v["Size"], 0.2, places=6)
        self.assertEqual(v["Direction"], 2)
        self.assertEqual([round(v[n] * 255) for n in ("Ink Color", "Ink Color_green",
                                                      "Ink Color_blue")], [255, 51, 0])
        self.assertEqual(values["bpm"], 128)
        # The page writes the same state back (labels and colours as the link had them), once
        # its drawing lets the timer run.
        b.wait_for("location.hash.includes('Style=Gold')", 60)
        written = urllib.parse.parse_qs(b.evaluate("location.hash").lstrip("#"))
        self.assertEqual(written["Line 1"], ["ÉTÉ À PARIS"])
        self.assertEqual(written["Style"], ["Gold"])
        self.assertEqual(written["Ink Color"], ["#ff3300"])
        self.assertEqual(written["Direction"], ["Up + Down"])
        self.open_page("")

    def test_a_bad_link_names_what_it_dropped_and_applies_the_rest(self):
        self.open_page("#Line%201=KEPT&Nope=1&Style=Chrome&Size=abc&Seed=17"
                       "&%40frame=20000x20000&%40bpm=128")
        b = self.browser
        state = b.evaluate("""(() => {
            const e = window.studio.engine, v = {};
            for (const p of e.params) v[p.name] = e.value(p.index);
            return {v, frame: window.studio.state.frame, bpm: window.studio.state.bpm,
                    note: document.getElementById('note').textContent}; })()""")
        for name, why in (("Nope=1", "no such control"), ("Style=Chrome", "not one of"),
                          ("Size=abc", "not a number"), ("@frame=20000x20000", "larger than")):
            self.assertIn(name, state["note"])
            self.assertIn(why, state["note"])
        self.assertEqual(state["v"]["Line 1"], "KEPT")
        self.assertEqual(state["v"]["Seed"], 17)
        self.assertEqual(state["v"]["Style"], 0)
        self.assertEqual(state["bpm"], 128)
        self.assertEqual(state["frame"], "window")
        self.open_page("")

    def test_the_title_note_names_what_the_face_cannot_draw_and_cuts(self):
        long_line = "NO REWARD " * 7  # 70 characters, the title takes 64
        cases = (
            # link, what the note under the title's lines must say, what it must not
            ({"Line 1": "КИЇВ ŁÓDŹ", "Font": "Anton", "Line 2": long_line},
             ["К", "И", "Ї", "В", "Line 2 is cut after 64"], ["Ł", "Line 1"]),
            ({"Line 1": "КИЇВ ŁÓDŹ", "Font": "Inter Bold"}, [], ["К", "cut"]),
        )
        b = self.browser
        for settings, says, never in cases:
            with self.subTest(settings=settings):
                self.open_page("#" + urllib.parse.urlencode(settings, quote_via=urllib.parse.quote))
                note = b.evaluate("""(() => { const n = document.getElementById('text-note');
                    return n && !n.hidden ? n.textContent : ''; })()""")
                for text in says:
                    self.assertIn(text, note)
                for text in never:
                    self.assertNotIn(text, note)
        self.open_page("")

    def test_undo_steps_back_over_a_change_a_reset_and_an_opened_link(self):
        b = self.browser
        read = """(() => { const e = window.studio.engine;
            const v = n => e.value(e.params.find(p => p.name === n).index);
            return [v('Seed'), v('Line 1'), v('Style')]; })()"""
        default = b.evaluate(read)
        # A change through the Seed slider, as a user makes it.
        b.evaluate("""(() => { const e = window.studio.engine;
            const slider = document.getElementById('param-' + e.params.find(p => p.name === 'Seed').index);
            slider.value = 17;
            slider.dispatchEvent(new Event('input'));
            return true; })()""")
        b.wait_for("new Promise(r => setTimeout(() => r(true), 600))")
        changed = b.evaluate(read)
        self.assertEqual(changed[0], 17)
        b.evaluate("window.studio.resetAll()")
        b.wait_for("new Promise(r => setTimeout(() => r(true), 600))")
        self.assertEqual(b.evaluate(read), default)
        b.evaluate("location.hash = '#Style=Gold&Line%201=OPENED'")
        linked = b.wait_for(f"(() => {{ const v = {read}; return v[1] === 'OPENED' && v; }})()")
        self.assertEqual(linked, [default[0], "OPENED", 4], "the link replaces the state")
        b.wait_for("new Promise(r => setTimeout(() => r(true), 600))")
        for expected, what in ((default, "the link"), (changed, "the reset"),
                               (default, "the change")):
            b.evaluate("window.studio.undo()")
            self.assertEqual(b.evaluate(read), expected, f"undo of {what}")
        b.evaluate("window.studio.redo()")
        self.assertEqual(b.evaluate(read), changed, "redo of the change")
        self.open_page("")

    # ---- exports ---------------------------------------------------------------------------

    def test_png_export_has_straight_alpha(self):
        b = self.browser
        b.evaluate("""(async () => {
            const e = window.studio.engine;
            const bg = e.params.find(p => p.name === 'Background');
            await e.set(bg.index, 1);
            window.studio.state.frame = '640x360';
            return true; })()""")
        b.evaluate("new Promise(r => setTimeout(r, 300))")
        result = b.evaluate("""(async () => {
            const s = window.studio;
            s.state.dirty = true;
            const png = await s.pngBytes();
            return {png: Array.from(png), premultiplied: Array.from(s.engine.readPixels()),
                    w: s.engine.canvas.width, h: s.engine.canvas.height}; })()""", timeout=120)
        with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as f:
            f.write(bytes(result["png"]))
        try:
            decoded = png_rgba(f.name)
        finally:
            os.unlink(f.name)
        self.assertEqual((result["w"], result["h"]), (WIDTH, HEIGHT))
        self.assertEqual(decoded, unpremultiply(bytes(result["premultiplied"])))
        alphas = decoded[3::4]
        self.assertIn(0, alphas)
        self.assertIn(255, alphas)
        # Straight alpha: some half-covered pixel has a colour channel above its alpha.
        self.assertTrue(any(0 < decoded[i + 3] < 255 and max(decoded[i:i + 3]) > decoded[i + 3]
                            for i in range(0, len(decoded), 4)))
        b.evaluate("window.studio.state.frame = 'window'")

    def test_a_png_sequence_export_finishes_in_a_hidden_tab(self):
        # A browser of its own, with Chromium's throttling of hidden pages left on.
        with Browser(timeout=180, background_throttling=True) as b:
            b.set_viewport(800, 500)
            b.navigate(self.server.url + "index.html")
            b.wait_for("window.studio && window.studio.ready === true", 120)
            b.evaluate("window.studio.setPlaying(false)")
            b.hide_page()
            self.assertEqual(b.evaluate("document.visibilityState"), "hidden")
            started = time.time()
            data = b.evaluate("window.studio.exportClip({width: 192, height: 108, fps: 30, "
                              "seconds: 1, format: 'png-zip'})", timeout=600)
            self.assertEqual(b.evaluate("document.visibilityState"), "hidden")
        path = os.path.join(OUT_DIR, "clip-1s-png.zip")
        with open(path, "wb") as f:
            f.write(bytes(data))
        print(f"\n  hidden-tab PNG sequence: {len(data)} bytes, {time.time() - started:.1f} s",
              file=sys.stderr)
        with zipfile.ZipFile(path) as z:
            self.assertIsNone(z.testzip())
            names = z.namelist()
            self.assertEqual(names, [f"plumora_{k:05d}.png" for k in range(30)])
            last = os.path.join(OUT_DIR, "clip-1s-last.png")
            with open(last, "wb") as f:
                f.write(z.read(names[-1]))
        self.assertEqual(len(png_rgba(last)), 192 * 108 * 4)

    def test_a_ramp_moves_its_control_across_the_export(self):
        """Reveal 0..1 over a PNG sequence: the first frame has no ink, the last has, as the
        renderer's --ramp "Reveal=0..1" draws them."""
        b = self.browser
        self.open_page("")
        size, fps, frames = (192, 108), 10, 10
        data = b.evaluate(f"""(async () => {{ const e = window.studio.engine;
            const reveal = e.params.find(p => p.name === 'Reveal').index;
            return await window.studio.exportClip({{width: {size[0]}, height: {size[1]}, fps: {fps},
              seconds: {frames / fps}, format: 'png-zip', ramps: [{{index: reveal, from: 0, to: 1}}]}});
            }})()""", timeout=600)
        path = os.path.join(OUT_DIR, "clip-reveal-ramp.zip")
        with open(path, "wb") as f:
            f.write(bytes(data))
        with zipfile.ZipFile(path) as z:
            names = z.namelist()
            self.assertEqual(len(names), frames)
            shots = []
            for name in (names[0], names[-1]):
                shot = os.path.join(OUT_DIR, "ramp-" + name)
                with open(shot, "wb") as f:
                    f.write(z.read(name))
                shots.append(png_rgba(shot))
        # The same moments without ink: the take's first and last frame with Direction No Ink.
        no_ink = {}
        for k in (1, frames):
            self.set_look({"Direction": "No Ink"})
            no_ink[k] = unpremultiply(bytes(b.evaluate(
                f"window.studio.renderTake({{width: {size[0]}, height: {size[1]}, fps: {fps}, "
                f"frames: {k}, bpm: 120}})", timeout=600)))
        # Without the ramp the first frame already has ink (about 4 % of it at this size).
        _, first_far, _ = difference(shots[0], no_ink[1])
        _, last_far, _ = difference(shots[1], no_ink[frames])
        print(f"\n  Reveal 0..1: ink covers {first_far:.2f} % of the first frame, {last_far:.2f} % "
              "of the last", file=sys.stderr)
        self.assertLess(first_far, 0.1)
        self.assertGreater(last_far, 2.0)
        # The panel keeps its value: the ramp moved the take's Reveal only.
        self.assertEqual(b.evaluate(
            "window.studio.engine.value(window.studio.engine.params.find(p => p.name === 'Reveal').index)"), 1)
        self.open_page("")

    def test_one_second_webm_has_every_frame_and_the_size(self):
        if not shutil.which("ffprobe"):
            self.skipTest("ffprobe is missing")
        b = self.browser
        b.evaluate("""(async () => {
            const e = window.studio.engine;
            await e.set(e.params.find(p => p.name === 'Background').index, 1);
            return true; })()""")
        started = time.time()
        data = b.evaluate("window.studio.exportClip({width: 320, height: 180, fps: 30, seconds: 1})",
                          timeout=600)
        path = os.path.join(OUT_DIR, "clip-1s.webm")
        with open(path, "wb") as f:
            f.write(bytes(data))
        probe = json.loads(subprocess.run(
            ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "json", path],
            capture_output=True, text=True, check=True).stdout)
        stream = probe["streams"][0]
        print(f"\n  webm: {stream}, duration {probe['format'].get('duration')}, "
              f"{time.time() - started:.1f} s", file=sys.stderr)
        self.assertEqual((stream["width"], stream["height"]), (320, 180))
        self.assertEqual(int(stream["nb_read_frames"]), 30)
        self.assertAlmostEqual(float(probe["format"]["duration"]), 1.0, delta=0.05)
        if stream["codec_name"] == "vp9":
            # The alpha plane survives (ffmpeg keeps it only with the libvpx decoder).
            last = subprocess.run(
                ["ffmpeg", "-v", "error", "-c:v", "libvpx-vp9", "-i", path, "-vf", "select=eq(n\\,29)",
                 "-f", "rawvideo", "-pix_fmt", "rgba", "-"], capture_output=True, check=True).stdout
            alphas = set(last[3::4])
            self.assertIn(0, alphas)
            self.assertIn(255, alphas)


if __name__ == "__main__":
    unittest.main()
