"""Headless Chromium driven over the DevTools protocol, and a local server for the built page.

Needs Debian's chromium and python3-websocket (scripts/install-deps.sh --web); run with
/usr/bin/python3. Chromium gets WebGL2 in software through ANGLE on SwiftShader.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--no-first-run", "--no-default-browser-check",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows", "--remote-debugging-port=0",
]


THROTTLING_OFF_FLAGS = ("--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                        "--disable-backgrounding-occluded-windows")


class PageServer:
    """Serves a folder on 127.0.0.1 on a free port, in a thread."""

    def __init__(self, root):
        handler = functools.partial(_QuietHandler, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class DevToolsError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with one page target."""

    def __init__(self, timeout=60, background_throttling=False):
        """background_throttling: keep Chromium's throttling of hidden pages (off by default, so
        a test's page runs at full pace whatever the window state)."""
        self.timeout = timeout
        self.flags = [f for f in CHROMIUM_FLAGS if not background_throttling or f not in
                      THROTTLING_OFF_FLAGS]
        self.profile = tempfile.mkdtemp(prefix="plumora-chromium-")
        self.process = None
        self.ws = None
        self.next_id = 0
        self.events = []

    def __enter__(self):
        binary = shutil.which("chromium") or shutil.which("chromium-browser")
        if not binary:
            raise DevToolsError("chromium is not installed (bash scripts/install-deps.sh --web)")
        self.process = subprocess.Popen(
            [binary, *self.flags, f"--user-data-dir={self.profile}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + self.timeout
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                raise DevToolsError("chromium did not open its DevTools port")
            time.sleep(0.1)
        with open(port_file, encoding="utf-8") as f:
            port = f.readline().strip()
        targets = self._http_json(f"http://127.0.0.1:{port}/json/list")
        page = next(t for t in targets if t.get("type") == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"],
                                              timeout=self.timeout, suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        return self

    def __exit__(self, *exc):
        if self.ws:
            self.ws.close()
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    @staticmethod
    def _http_json(url):
        import urllib.request
        for _ in range(50):
            try:
                with urllib.request.urlopen(url, timeout=5) as response:
                    return json.load(response)
            except OSError:
                time.sleep(0.1)
        raise DevToolsError(f"no answer from {url}")

    def call(self, method, timeout=None, **params):
        """Sends one command and returns its result; waits at most timeout (default: the browser's)."""
        self.next_id += 1
        my_id = self.next_id
        self.ws.settimeout(timeout or self.timeout)
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def set_viewport(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression, timeout=None):
        """Runs an expression (awaiting a promise) and returns its JSON value; raises on a throw."""
        wait = timeout or self.timeout
        result = self.call("Runtime.evaluate", timeout=wait + 10, expression=expression,
                           awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError(f"page threw: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None):
        """Polls until the expression is truthy; returns its value."""
        deadline = time.time() + (timeout or self.timeout)
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise DevToolsError(f"timed out waiting for {expression}")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def hide_page(self):
        """Opens and shows another tab, so this page is hidden as a tab in the background is."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.call("Target.activateTarget", targetId=target)

    def console_messages(self):
        return [e["params"] for e in self.events if e.get("method") == "Runtime.consoleAPICalled"]
