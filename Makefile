# The two commands for a fresh machine: `make demo` (render the look) and `make test` (everything CI runs).
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all deps build build-asan build-tsan build-windows demo test test-default test-asan test-tsan test-windows-build test-windows fuzz soak clean

all: build

deps:
	@bash scripts/install-deps.sh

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

# Also runs each fuzz target for about a minute (PLUMORA_FUZZ_SECONDS in build-asan/).
test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# Four threads instantiating at once on a fresh module, drawing, and a fifth asking global codes.
test-tsan: build-tsan
	ctest --preset tsan

# The Windows DLL: exactly two undecorated exports, and only system DLLs imported.
test-windows-build: build-windows
	bash scripts/check-dll.sh build-win/Plumora.dll

# The DLL run for real: a Windows host process under Wine, WGL, frames compared with the Linux
# renders. Installs Wine and Xvfb first (about 1.1 GB, under a minute). Inside `make test` it
# adds about one and a half minutes on two cores (cross build of the host program, Wine run).
test-windows:
	JOBS=$(JOBS) bash scripts/test-windows.sh

test: test-default test-asan test-tsan test-windows-build test-windows
	@echo "make test: all tiers passed"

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

# The look without a VJ host: the eight styles on one sheet and a 4-second clip (about two to three
# minutes on two cores with Mesa's software renderer).
demo: build
	@mkdir -p out
	@build/plumora-render --sheet out/styles.png
	@build/plumora-render --size 1280x720 --fps 30 --duration 4 --bpm 120 -o out/demo.mp4
	@echo "make demo: contact sheet $(CURDIR)/out/styles.png, clip $(CURDIR)/out/demo.mp4"

clean:
	rm -rf build build-asan build-tsan build-win build-win-host out
