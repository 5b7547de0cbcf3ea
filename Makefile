# The two commands for a fresh machine: `make demo` (render the look) and `make test` (everything CI runs).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# When this make started (s): `make demo` reports its whole time, installs and build included.
MAKE_START := $(shell date +%s)

.PHONY: all deps build build-asan build-windows demo test test-default test-asan test-windows-build test-windows clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

test-default: build
	ctest --preset default -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# The Windows DLL: exactly two undecorated exports, and only system DLLs imported.
test-windows-build: build-windows
	bash scripts/check-dll.sh build-win/Plumora.dll

# The DLL run for real: a Windows host process under Wine, WGL, frames compared with the Linux
# renders. Installs Wine and Xvfb first (about 1.1 GB, under a minute). Inside `make test` it
# adds about one and a half minutes on two cores (cross build of the host program, Wine run).
test-windows:
	JOBS=$(JOBS) bash scripts/test-windows.sh

test: test-default test-asan test-windows-build test-windows
	@echo "make test: all tiers passed"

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
	rm -rf build build-asan build-win build-win-host out
