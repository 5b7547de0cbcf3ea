#!/usr/bin/env python3
"""Takes the README's picture of the studio: the built page (out/web) in headless Chromium at
1400x820 with a given look, after the ink has risen for a while. Writes out/web-studio.png.

  /usr/bin/python3 web/tests/browser/screenshot.py ["#Style=Acid%20Duo"] [SECONDS]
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
    out = os.path.join(ROOT, "out", "web-studio.png")
    with PageServer(os.path.join(ROOT, "out", "web")) as server, Browser(timeout=120) as browser:
        browser.set_viewport(1400, 820)
        browser.navigate(server.url + "index.html" + fragment)
        browser.wait_for("window.studio && window.studio.ready === true", 60)
        # The every-frame clock, so the ink has risen as far as in a clip of that length.
        browser.evaluate("(() => { const c = document.getElementById('clock-mode'); "
                         "c.value = 'step'; c.dispatchEvent(new Event('change')); return 1; })()")
        browser.wait_for(f"window.studio.state.time >= {seconds}", 300)
        browser.evaluate("window.studio.setPlaying(false)")
        # Paused, the picture is redrawn at full resolution.
        time.sleep(8)
        browser.screenshot(out)
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
