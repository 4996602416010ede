# The two commands a fresh machine needs: `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

.PHONY: setup configure build test run clean fuzz fuzz-build fuzz-corpus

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

# Fuzzing: clang with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own.
# `make fuzz` runs every target for FUZZ_SECONDS (FUZZ_TARGETS picks some, FUZZ_PARALLEL runs that
# many at once); findings land in $(FUZZ_BUILD)/fuzz/findings/<target>/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_PARALLEL ?= 1

fuzz-build: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTOLVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets

fuzz: fuzz-build
	@tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

# Rewrites the checked-in seeds with the project's current writers.
fuzz-corpus: build
	@rm -rf tests/fuzz/corpus && QT_QPA_PLATFORM=offscreen $(BUILD)/bin/fuzz-corpus-writer tests/fuzz/corpus
