# The two commands a new user needs: `make run` and `make test`.
PHOTOS ?= $(HOME)/Pictures
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

# ccache, when the machine has it, keeps rebuilds of several checkouts short.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Warnings fail the test build (and so CI); a user's `make run` on a newer compiler still builds.
WERROR ?= OFF
CONFIGURE = cmake -G Ninja $(LAUNCHER) -DBRIMVALE_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release
# Sanitizer builds keep line tables only: full debug info of the Qt headers doubles their build.
SANITIZER_FLAGS = -DCMAKE_CXX_FLAGS_DEBUG=-g1

.PHONY: all setup build test test-asan test-tsan run fuzz screenshot bench clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@$(CONFIGURE) -S . -B build >/dev/null
	@cmake --build build -j $(JOBS)

test: WERROR = ON
test: build
	@scripts/check_format.sh
	ctest --test-dir build --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan test-tsan

# The logic and window tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	@cmake -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_FLAGS) -DBRIMVALE_GUI=ON -DBRIMVALE_BENCH=OFF -DBRIMVALE_SANITIZE=ON -DBRIMVALE_WERROR=ON -S . -B build-asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir build-asan --output-on-failure -L 'logic|ui' -j $(JOBS)

# The threaded tests (the thumbnail loader, the editor's undo packing) under ThreadSanitizer.
test-tsan: setup
	@cmake -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_FLAGS) -DBRIMVALE_GUI=OFF -DBRIMVALE_BENCH=OFF -DBRIMVALE_TSAN=ON -S . -B build-tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_library test_editor
	TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_library --gtest_filter='*Loader*'
	TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_editor --gtest_filter='*Packed*'

run: build
	@scripts/run.sh "$(PHOTOS)"

# libFuzzer harnesses, FUZZ_SECONDS each (not part of make test).
fuzz: setup
	@CC=clang CXX=clang++ cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_GUI=OFF -DBRIMVALE_FUZZ=ON -S . -B build-fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

screenshot: build
	@scripts/screenshot.sh

bench: build
	@bench/run.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz

# The Debian package, checked by lintian (not part of make test: it builds the programs
# again, in build-deb with Debian's hardening flags).
.PHONY: deb
deb: setup
	@scripts/make_deb.sh
