# The two everyday commands: `make demo` (the app against the built-in receiver simulator) and
# `make test`. `make run` starts the app for real hardware.
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests spend most of their time waiting on the event loop, child processes and pseudo-terminals,
# so twice as many run at once as there are cores (on two cores the suite takes half as long).
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
WINDOWS_JOBS ?= 4
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run demo test test-sanitize test-thread package screenshots bench fuzz \
	fuzz-smoke windows test-windows format clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/orbiscope

demo: build
	scripts/demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# The Debian package orbiscope_<version>_amd64.deb, left next to this Makefile.
package: build
	rm -rf $(BUILD)/package
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package
	cp $(BUILD)/package/orbiscope_*.deb .

# The README's pictures in docs/, taken from the app against the simulator.
screenshots: build
	scripts/screenshots.sh $(BUILD)

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
# Any report ends the test that made it with a failure; leaks in Qt's own teardown are suppressed
# one by one in .ci/lsan.supp. Unoptimised: it builds in 40 % less time than with -O1 and the
# suite runs a few seconds longer. The package check and the Windows bridge check test no code of
# this build (a package's contents, a cross-built program) and run in the plain build only.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0

test-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(TEST_JOBS) \
	  -E '^(package_check|Cp2105Windows\.UnderWine)$$'

# The acquisition and firmware tests (the program's threads: readers, stream server, flasher)
# again, built with ThreadSanitizer in build-tsan/; only those test programs are built. A report
# fails the test that made it. Qt is not instrumented: .ci/tsan.supp says why and what of it goes
# unchecked; nothing of our code does.
THREAD_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
THREAD_ENV = TSAN_OPTIONS=suppressions=$(CURDIR)/.ci/tsan.supp:second_deadlock_stack=1:print_suppressions=0

test-thread: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS="$(THREAD_FLAGS)" \
	  -DCMAKE_C_FLAGS="$(THREAD_FLAGS)"
	cmake --build build-tsan -j $(JOBS) --target test_acquisition test_firmware
	cd build-tsan && $(THREAD_ENV) ctest --output-on-failure -j $(TEST_JOBS) -L '^(acquisition|firmware)$$'

# Fuzzers build apart, with clang and the sanitizers, in build-fuzz/: all of them, or those named
# in FUZZ_TARGETS (fuzz_nmea_parse ...).
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORBISCOPE_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
	cmake --build build-fuzz -j $(JOBS) --target $(or $(FUZZ_TARGETS),fuzzers)

# Each fuzzer for FUZZ_SECONDS from its seed corpus in fuzz/corpus/; a crash fails.
FUZZ_SECONDS ?= 60
fuzz-smoke: fuzz
	scripts/fuzz-smoke.sh build-fuzz $(FUZZ_SECONDS)

# The Windows program, cross-built here: dist/orbiscope-<version>-windows-x64/, its zip and the
# installer. The first run builds Qt and the other libraries for Windows into a cache outside the
# tree (/var/cache/orbiscope-windows; 10-15 min on 8 cores, about an hour on 2).
windows:
	JOBS=$(WINDOWS_JOBS) scripts/windows/build.sh build-windows

# The Windows test programs and the golden corpus under wine64, from make windows' build.
test-windows:
	scripts/windows/test.sh build-windows

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-windows dist
