# Entry points for a fresh machine. `make test` installs what the build needs, builds the tests and
# the fuzz harnesses in one clang configuration with the sanitizers, runs every test and runs each
# harness a few hundred times; `make run` builds the converter and converts the bundled drawing
# samples/house.dxf into build/run/house.png. `make ci` is what CI runs: the format check of every
# C++ file, g++ -O3 over the compiles that read what changed since the last warning-free GCC build,
# the dangling-pointer search's own test, then `make test`, then clang-tidy and the dangling-pointer
# search over the sources the change touches. `make test-gcc` runs the tests built by g++ instead.
JOBS ?= $(shell nproc)
BUILD ?= build/asan
RELEASE ?= build/release
RUN_OUT ?= build/run
FUZZ ?= build/fuzz
CI_BUILD ?= build/ci
FUZZ_HARNESSES = fuzz_dxf fuzz_dwg fuzz_metafile fuzz_settings fuzz_dwf acis_sat acis_sab

PREFIX ?= /usr/local

.PHONY: deps test test-gcc build run bench fuzz-smoke ci clean install

deps:
	scripts/install-deps

# The sanitizer builds treat every warning as an error (WERROR=OFF builds on through them).
WERROR ?= ON

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_SANITIZE=ON -DRASTOVA_WERROR=$(WERROR)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test-gcc: build
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
# library they would slow every test, and a smoke run needs no guidance.
$(CI_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(CI_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTOVA_SANITIZE=ON \
	  -DRASTOVA_FUZZ=ON -DRASTOVA_FUZZ_EVERYWHERE=OFF -DRASTOVA_WERROR=$(WERROR) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

test: deps $(CI_BUILD)/build.ninja
	cmake --build $(CI_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(CI_BUILD) --output-on-failure -j $(JOBS)
	cmake --build $(CI_BUILD) -j $(JOBS) --target $(FUZZ_HARNESSES)
	fuzz/smoke-fuzzers $(CI_BUILD) 300

# The GCC pass compiles at -O3 every compile that reads a file changed since the last whole GCC
# build found free of warnings (.ci/gcc-warnings-base): the clang build below does not see GCC's
# warnings. The dangling-pointer search is tested before anything trusts it to find nothing; tidy
# reads the compile commands and the record of what each compile read of the clang build, so it
# comes after it.
ci: deps
	scripts/check-format
	scripts/check-gcc-warnings --jobs $(JOBS)
	tools/dangling --self-test
	$(MAKE) test
	tools/tidy --build $(CI_BUILD) --jobs $(JOBS) --changed

clean:
	rm -rf build
