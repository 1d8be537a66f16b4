# Entry points for a fresh machine. `make test` installs what the build needs, builds the tests and
# the fuzz harnesses in one clang configuration with the sanitizers, runs every test and runs each
# harness a few hundred times; `make run` builds the converter and converts the bundled drawing
# samples/house.dxf into build/run/house.png. `make test-gcc` builds the tests as `make run` and
# `make install` build the converter, with g++ at -O3, and runs them. `make tsan` builds the converter
# and the tests of workers, threads and stops with ThreadSanitizer and runs those tests. `make ci` is
# what CI runs: the format check of every C++ file, the own tests of the dangling-pointer search and
# of tidy's angle rule, then the g++ build with a part of its tests (below), then `make test`, then
# `make tsan`, then clang-tidy and the dangling-pointer search over the sources the change touches.
JOBS ?= $(shell nproc)
BUILD ?= build/asan
RELEASE ?= build/release
RUN_OUT ?= build/run
FUZZ ?= build/fuzz
CI_BUILD ?= build/ci
TSAN_BUILD ?= build/tsan
GCC_BUILD ?= build/gcc-warnings
FUZZ_HARNESSES = fuzz_dxf fuzz_dwg fuzz_metafile fuzz_settings fuzz_dwf acis_sat acis_sab

PREFIX ?= /usr/local

# ctest keeps each entry's whole output in the JUnit file (scripts/ctest-skips reads it), and the
# output of a failing one on the terminal.
CTEST_ARGS = --output-on-failure --output-junit Testing/ctest-results.xml --test-output-size-passed 1000000

.PHONY: deps test test-gcc gcc-build gcc-tests clang-build clang-tests fuzz-smoke-ci tsan tsan-build tsan-tests build run bench \
  fuzz-smoke ci clean install

deps:
	scripts/install-deps

# The sanitizer builds treat every warning as an error (WERROR=OFF builds on through them).
WERROR ?= ON

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_SANITIZE=ON -DRASTOVA_WERROR=$(WERROR)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The tests built by the compiler and the flags of `make run` and `make install` (g++, Release: -O3),
# where the code users run is made: an order of evaluation or an optimisation clang does not share
# shows here. In the folder scripts/check-gcc-warnings compiles in, every warning an error, so that
# this build holds all of its compiles; without the sanitizers, which the clang build has.
$(GCC_BUILD)/build.ninja:
	CC=gcc CXX=g++ cmake -S . -B $(GCC_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTOVA_WERROR=$(WERROR) \
	  -DRASTOVA_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

test-gcc: deps
	$(MAKE) gcc-build
	$(MAKE) gcc-tests

# GCC_TEST_PROGRAMS (a ;-list, empty: all) names the test programs the g++ build makes and runs; the
# other programs' compiles that the change since the gate's record reaches are compiled, every
# warning an error (scripts/check-gcc-warnings), and not run.
GCC_TEST_PROGRAMS ?=
gcc-build: deps $(GCC_BUILD)/build.ninja
	scripts/timed "unity names" sh -c 'cmake $(GCC_BUILD) "-DRASTOVA_TEST_PROGRAMS=$(GCC_TEST_PROGRAMS)" >/dev/null && \
	  scripts/check-unity-names $(GCC_BUILD)'
	scripts/timed "g++ build" cmake --build $(GCC_BUILD) -j $(JOBS)
	if [ -n "$(GCC_TEST_PROGRAMS)" ]; then \
	  scripts/timed "g++ warnings" scripts/check-gcc-warnings --build $(GCC_BUILD) --jobs $(JOBS); fi

gcc-tests:
	scripts/timed "g++ tests" ctest --test-dir $(GCC_BUILD) $(CTEST_ARGS) -j $(JOBS); \
	  status=$$?; scripts/ctest-skips $(GCC_BUILD); exit $$status

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTOVA_TESTS=OFF

run: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target rastova
	mkdir -p $(RUN_OUT)
	$(RELEASE)/app/rastova /F samples/house.dxf /O $(RUN_OUT) /C samples/house.qcf
	@echo "The picture is $(RUN_OUT)/house.png"

# Installs the program, its wizard module, the help page and the man page under PREFIX.
install: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target rastova
	cmake --install $(RELEASE) --prefix $(PREFIX)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTOVA_TESTS=OFF -DRASTOVA_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do $$b; done

# The fuzz harnesses built with clang and run a few hundred times each: they keep building and
# running. Long runs: fuzz/run-fuzzers.
$(FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_SANITIZE=ON \
	  -DRASTOVA_FUZZ=ON -DRASTOVA_TESTS=OFF -DRASTOVA_WERROR=ON

fuzz-smoke: deps $(FUZZ)/build.ninja
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_HARNESSES)
	fuzz/smoke-fuzzers $(FUZZ) 300

# CI's one configuration: the tests and the fuzz harnesses built together by clang with the
# sanitizers, so that the engine is built once for both checks (a second whole build of it for the
# harnesses alone cost a quarter of CI's time). The coverage hooks stay in the harnesses: in every
# library they would slow every test, and a smoke run needs no guidance. The libraries the tests
# spend their time in compile at -O1 (cmake/Rastova.cmake says why), the other libraries and the
# tests' own code at -O0: a profile of the whole suite found under a hundredth of its time in the
# others, which at -O1 took more than half of the engine's compile time (at -O0 a third of that,
# and the suite took no more CPU).
ENGINE_OPTIMIZED = database;runtime;geometry;fileio;solid;acis;gi;render;platform
$(CI_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(CI_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_SANITIZE=ON \
	  -DRASTOVA_FUZZ=ON -DRASTOVA_FUZZ_EVERYWHERE=OFF -DRASTOVA_WERROR=$(WERROR) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DRASTOVA_ENGINE_OPTIMIZATION=-O1 "-DRASTOVA_ENGINE_OPTIMIZED=$(ENGINE_OPTIMIZED)"

test: deps
	$(MAKE) clang-build
	$(MAKE) clang-tests
	$(MAKE) fuzz-smoke-ci

clang-build: deps $(CI_BUILD)/build.ninja
	scripts/timed "clang build" cmake --build $(CI_BUILD) -j $(JOBS)

clang-tests:
	ASAN_OPTIONS=detect_leaks=1 scripts/timed "clang tests" ctest --test-dir $(CI_BUILD) $(CTEST_ARGS) -j $(JOBS); \
	  status=$$?; scripts/ctest-skips $(CI_BUILD); exit $$status

fuzz-smoke-ci:
	scripts/timed "fuzz smoke" sh -c 'cmake --build $(CI_BUILD) -j $(JOBS) --target $(FUZZ_HARNESSES) && \
	  fuzz/smoke-fuzzers $(CI_BUILD) 300'

# ThreadSanitizer (clang) over the converter and the one test program of the tests that run
# workers, threads and stops (tests/CMakeLists.txt): only what those two link is built. The
# suppressions name what the tool cannot see (tools/tsan.supp says why for each).
$(TSAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_TSAN=ON \
	  -DRASTOVA_WERROR=$(WERROR)

tsan: deps
	$(MAKE) tsan-build
	$(MAKE) tsan-tests

tsan-build: deps $(TSAN_BUILD)/build.ninja
	scripts/timed "tsan build" cmake --build $(TSAN_BUILD) -j $(JOBS) --target rastova test_threads

tsan-tests:
	TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp second_deadlock_stack=1" \
	  scripts/timed "tsan tests" ctest --test-dir $(TSAN_BUILD) $(CTEST_ARGS) -j $(JOBS)

# What CI runs, in five steps; on two cores a phase of tests, whose last tests leave a core idle, runs
# beside a build (scripts/beside). The g++ build compiles the engine, the converter, the benchmarks
# and the tools as `make run` builds them, every warning an error (the clang build does not see
# GCC's warnings), with the test programs of CI_GCC_TEST_PROGRAMS, which it runs; of the other test
# programs it compiles what the change since the gate's record reaches (scripts/check-gcc-warnings).
# The sanitizer build runs every test. The dangling-pointer search and the angle rule are tested
# before anything trusts them to find nothing; tidy reads the compile commands and the record of
# what each compile read of the clang build, so it comes after it.
#
# The test programs of the g++ build are those of what only it runs as users run it: the program's
# own allocator and memory limit (which the sanitizers replace: the platform layer, the converter
# and its wizard), and the readers of files (file I/O, DWF), where g++ evaluates a call's arguments
# in another order than clang. Both compilers' whole suites and the ThreadSanitizer build did not fit
# in 30 minutes on two cores.
CI_GCC_TEST_PROGRAMS = test_platform;test_app;test_app_wizard;test_dwf;test_fileio
ci: deps
	scripts/timed "format check" scripts/check-format
	scripts/timed "self-tests" sh -c 'tools/dangling --self-test && tools/tidy --turn-self-test && scripts/check-unity-names --self-test'
	$(MAKE) gcc-build GCC_TEST_PROGRAMS="$(CI_GCC_TEST_PROGRAMS)"
	scripts/beside "$(MAKE) gcc-tests" -- $(MAKE) clang-build
	scripts/beside "$(MAKE) tsan-build" -- $(MAKE) clang-tests
	scripts/beside "$(MAKE) fuzz-smoke-ci && scripts/timed clang-tidy tools/tidy --build $(CI_BUILD) --jobs $(JOBS) --changed" -- \
	  $(MAKE) tsan-tests

clean:
	rm -rf build
