# The two commands a fresh machine needs: `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)
# `make test` builds the fast CI type; say CMAKE_BUILD_TYPE=RelWithDebInfo for a debuggable build.
CMAKE_BUILD_TYPE ?= CI

.PHONY: setup configure build test run clean

setup:
	@tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
