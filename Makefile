# The two commands a fresh machine needs: `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)
# `make test` builds the fast CI type; say CMAKE_BUILD_TYPE=RelWithDebInfo for a debuggable build.
CMAKE_BUILD_TYPE ?= CI
# The sanitizer builds compile everything again with instrumentation, each in its own folder.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# Instrumented code is slow to build and to run: the CI type optimises lightly and keeps line
# tables for the reports.
SANITIZER_FLAGS = -DCMAKE_BUILD_TYPE=CI
TEST_LOCALES = de_DE.UTF-8 ar_EG.UTF-8 tr_TR.UTF-8

# A sanitizer report fails the test that made it. LeakSanitizer and ThreadSanitizer read the
# checked-in suppressions, which say why each line is there. Every global is checked for a second
# definition in another library, whatever its size (detect_odr_violation=2).
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_odr_violation=2:suppressions=$(CURDIR)/tools/asan-suppressions.txt \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt:print_suppressions=0
# A longer history keeps the other side of a report, so that a suppression can match on it.
# Qt and the system libraries are not instrumented, so their own loads and stores are invisible
# while the allocator and string calls they make are seen without the ordering of their locks:
# those calls are left out (ignore_noninstrumented_modules; tools/tsan-suppressions.txt says more).
TSAN_ENV = TSAN_OPTIONS=suppressions=$(CURDIR)/tools/tsan-suppressions.txt:second_deadlock_stack=1:history_size=7:print_suppressions=0:ignore_noninstrumented_modules=1

.PHONY: setup configure build bench test test-repeat test-locales test-asan test-tsan run clean fuzz fuzz-build fuzz-corpus

setup:
	@tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The GL suites draw through a real X server, as ctest runs them: the shell word that starts a test
# executable, empty for the suites that run offscreen.
test_launcher = $$(case $(1) in */KinetraTests|*/PigmaraTests) echo tests/support/run-under-xvfb.sh;; esac)

# Each suite in one process, in a shuffled order, three times over: a test that leans on what
# another left behind, or on running first, fails here.
test-repeat: build
	@set -e; for exe in $(BUILD)/bin/*Tests; do \
	  echo "== $$exe shuffled, three times"; \
	  QT_QPA_PLATFORM=offscreen $(call test_launcher,$$exe) $$exe --gtest_shuffle --gtest_repeat=3 --gtest_brief=1; \
	done

# Each suite under a German, an Arabic and a Turkish locale.
test-locales: build
	@set -e; for locale in $(TEST_LOCALES); do for exe in $(BUILD)/bin/*Tests; do \
	  echo "== $$exe under LC_ALL=$$locale"; \
	  LC_ALL=$$locale QT_QPA_PLATFORM=offscreen $(call test_launcher,$$exe) $$exe --gtest_brief=1; \
	done; done

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja $(SANITIZER_FLAGS) -DTOLVANE_SANITIZE=address >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

test-tsan: setup
	@cmake -S . -B $(TSAN_BUILD) -G Ninja $(SANITIZER_FLAGS) -DTOLVANE_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen $(TSAN_ENV) ctest --output-on-failure -j $(JOBS)

# Benchmarks (never part of `make test`): each program runs our code beside its floor on the same
# input, five repetitions of every benchmark in a random interleaving so that the machine's load
# falls on both halves of a ratio alike; the medians are the figures. The load is printed first,
# since on a shared machine it says how far to trust them. BENCH_FILTER picks benchmarks by name.
# They are built optimised as the program ships, in a folder of their own, since the floors they are
# held against are optimised system libraries.
BENCH_BUILD ?= build-bench
BENCH_FILTER ?= .
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	--benchmark_report_aggregates_only=true --benchmark_filter='$(BENCH_FILTER)'

bench: setup
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@echo "== load: $$(cut -d' ' -f1-3 /proc/loadavg) on $$(nproc) cores"
	@set -e; for exe in $(BENCH_BUILD)/bin/*Benchmarks; do \
	  echo "== $$exe"; QT_QPA_PLATFORM=offscreen $$exe $(BENCH_FLAGS) 2>&1 | grep -v -E '_(mean|stddev|cv) '; \
	done
	@python3 bench/platform/plistlib_floor.py

run: build
	@tools/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD)

# Fuzzing: clang with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own.
# `make fuzz` runs every target for FUZZ_SECONDS (FUZZ_TARGETS picks some, FUZZ_PARALLEL runs that
# many at once; FUZZ_RUNS=N stops a target sooner after N executions); findings land in
# $(FUZZ_BUILD)/fuzz/findings/<target>/.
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
