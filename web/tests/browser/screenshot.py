#!/usr/bin/env python3
"""Takes the README's picture of the studio: the built page (out/web) in headless Chromium at
1400x820 with a given look, after the ink has risen for a while, the panel scrolled to a group
(default "Look", where the style leaves controls without effect). Writes out/web-studio.png.

  /usr/bin/python3 web/tests/browser/screenshot.py ["#Style=Acid%20Duo"] [SECONDS] [GROUP]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, HERE)
from devtools import Browser, PageServer  # noqa: E402


def main(argv):
    fragment = argv[1] if len(argv) > 1 else "#Style=Acid%20Duo"
    seconds = float(argv[2]) if len(argv) > 2 else 1.5
    group = argv[3] if len(argv) > 3 else "Look"
    out = os.path.join(ROOT, "out", "web-studio.png")
    with PageServer(os.path.join(ROOT, "out", "web")) as server, Browser(timeout=900) as browser:
        browser.set_viewport(1400, 820)
        browser.navigate(server.url + "index.html" + fragment)
        browser.wait_for("window.studio && window.studio.ready === true", 60)
        # Paused and stepped 1/30 s at a time, so the ink has risen exactly as far as in a clip of
        # that length (a playing page overshoots while the test polls it).
        browser.evaluate("window.studio.setPlaying(false)")
        # Each step waits for the picture before the next (software WebGL queues them otherwise).
        browser.evaluate(f"""(() => {{ const gl = window.studio.engine.canvas.getContext('webgl2');
            const px = new Uint8Array(4);
            for (let k = 0; k < {round(seconds * 30)}; ++k) {{
              window.studio.step();
              gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
            }}
            return 1; }})()""")
        browser.evaluate(f"""(() => {{ for (const legend of document.querySelectorAll('legend'))
            if (legend.textContent === {group!r}) legend.scrollIntoView(); return 1; }})()""")
        time.sleep(2)
        browser.screenshot(out)
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
