# The two commands for a fresh machine: `make demo` (render the look) and `make test` (everything CI runs).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# When this make started (s): `make demo` reports its whole time, installs and build included.
MAKE_START := $(shell date +%s)

.PHONY: all deps deps-web build build-asan build-tsan build-windows demo test test-default test-asan test-tsan \
	test-windows-build test-windows test-web-shaders test-web web web-serve fuzz soak clean format-check \
	format tidy

all: build

deps:
	@bash scripts/install-deps.sh

# The web studio's tools: Emscripten, the GLSL validator, headless Chromium.
deps-web:
	@bash scripts/install-deps.sh --web

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# ThreadSanitizer: only the module and the start-up race test (a small build).
build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

build-windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

test-default: build
	ctest --preset default -j $(JOBS)

# The unit and plugin tiers and the fuzz targets (the build preset makes only those; the GL and
# golden tiers run in test-default). Also runs each fuzz target for about a minute
# (PLUMORA_FUZZ_SECONDS in build-asan/).
test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# Four threads instantiating at once on a fresh module (two instances each, sharing their context's
# programs), drawing, and a fifth asking global codes.
test-tsan: build-tsan
	ctest --preset tsan

# The Windows DLL: exactly two undecorated exports, and only system DLLs imported.
test-windows-build: build-windows
	bash scripts/check-dll.sh build-win/Plumora.dll

# The DLL run for real (it makes and checks the same DLL as test-windows-build, so `make test` runs
# only this one): a Windows host process under Wine, WGL, frames compared with the Linux
# renders. Installs Wine and Xvfb first (about 1.1 GB, under a minute). Inside `make test` it
# adds about one and a half minutes on two cores (cross build of the host program, Wine run).
test-windows:
	JOBS=$(JOBS) bash scripts/test-windows.sh

# Every shader, translated to GLSL ES 3.00 for WebGL2, must compile (glslangValidator); the
# translation's own tests run first. A few seconds.
test-web-shaders: deps-web
	python3 web/tests/translate_glsl_es_test.py
	python3 web/tools/validate_es_shaders.py

# The studio in headless Chromium (software WebGL2) against the native renderer: frames of four
# looks at 640x360, the controls against --list-params, a link's state, PNG and WebM exports.
# About a minute and a half on two idle cores, most of it the browser tests (SwiftShader draws
# each 640x360 frame in software).
test-web: web build
	node web/tests/page_modules_test.mjs
	timeout 2400 /usr/bin/python3 web/tests/browser/studio_browser_test.py -v

# Every C and C++ file as clang-format writes it (.clang-format); `make format` rewrites them.
format-check: deps
	bash scripts/check-format.sh

format: deps
	bash scripts/check-format.sh --fix

# clang-tidy (.clang-tidy) over the core's sources as the default preset compiles them; any
# finding fails. About a minute on two cores.
tidy: build
	JOBS=$(JOBS) bash scripts/run-tidy.sh build

test: format-check test-default tidy test-asan test-tsan test-windows test-web-shaders test-web
	@echo "make test: all tiers passed"

# Frame costs of the built plug-in at 1920x1080 on Mesa's software renderer (every style, edits, a
# scripted show of two layers, instantiation, memory per instance), printed at the end as ratios to
# a trivial full-screen pass drawn in the same run; fails when a steady frame allocates.
# Not part of `make test`: several minutes on two cores, longer while the machine is busy.
.PHONY: bench
bench: deps
	cmake --preset default >/dev/null
	cmake --build --preset default --target plumora_frame_bench -j $(JOBS)
	build/plumora_frame_bench

# The web studio: the effect compiled to WebAssembly (WebGL2) and its page, written to out/web/.
web: deps-web
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	@echo "make web: the studio is in $(CURDIR)/out/web (make web-serve opens it on localhost)"

# Serves out/web on http://localhost:$(WEB_PORT)/ (Ctrl-C stops it).
WEB_PORT ?= 8017
web-serve: web
	@echo "Plumora studio: http://localhost:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory out/web

# The two fuzz targets for FUZZ_SECONDS each (both at once), under ASan and UBSan. The committed
# seeds in tests/fuzz/corpus are only read; what a run finds goes to build-asan/fuzz/<target>/.
FUZZ_SECONDS ?= 600
fuzz: build-asan
	@pids=(); for t in plug_main text; do \
	  bash scripts/run-fuzz.sh build-asan/fuzz/plumora_fuzz_$$t tests/fuzz/corpus/$$t \
	    build-asan/fuzz/$$t $(FUZZ_SECONDS) > build-asan/fuzz/$$t.log 2>&1 & pids+=($$!); \
	done; status=0; for p in "$${pids[@]}"; do wait $$p || status=1; done; \
	for t in plug_main text; do echo "== $$t"; cat build-asan/fuzz/$$t.log; done; exit $$status

# The long run: one instance, SOAK_FRAMES frames with a random parameter change each (see README).
SOAK_FRAMES ?= 20000
soak: build
	nice -n 10 build/plumora-soak --frames $(SOAK_FRAMES)

# The look without a VJ host: the eight styles on one sheet and a 4-second clip. The rendering
# takes about a minute on an idle two-core machine with Mesa's software renderer; a first run adds
# the package installs and the build. It prints how long both took.
demo: build
	@mkdir -p out
	@start=$$(date +%s); \
	build/plumora-render --sheet out/styles.png || exit 1; \
	build/plumora-render --size 1280x720 --fps 30 --duration 4 --bpm 120 -o out/demo.mp4 || exit 1; \
	echo "make demo: contact sheet $(CURDIR)/out/styles.png, clip $(CURDIR)/out/demo.mp4"; \
	now=$$(date +%s); \
	echo "make demo: took $$(( now - $(MAKE_START) )) s in all, rendering $$(( now - start )) s"

clean:
	rm -rf build build-asan build-tsan build-win build-win-host build-web out
