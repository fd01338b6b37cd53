# The two commands a new user needs: `make run` and `make test`.
PHOTOS ?= $(HOME)/Pictures
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

# ccache, when the machine has it, keeps rebuilds of several checkouts short.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# ccache keeps compiles that start from a precompiled header only when told these may differ.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros
# Warnings fail the test build (and so CI); a user's `make run` on a newer compiler still builds.
WERROR ?= OFF
CONFIGURE = cmake -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release
# Sanitizer builds keep line tables only: full debug info of the Qt headers doubles their build.
SANITIZER_FLAGS = -DCMAKE_CXX_FLAGS_DEBUG=-g1

# Each command keeps its own build folder, so switching between them rebuilds nothing:
#   build/       make run, make build, make bench, make screenshot (warnings allowed)
#   build-asan/  make test: every test with -Werror under the address and UB sanitizers
#   build-tsan/  make test: the threaded tests under the thread sanitizer
#   build-test/  make test-release: every test on the optimised build
#   build-fuzz/
# ninja builds in parallel; the stages share build folders and run one after the other.
.NOTPARALLEL:

.PHONY: all setup configure-build build programs test test-release test-asan test-tsan run fuzz \
        screenshot bench clean

all: build

setup:
	@scripts/setup.sh

configure-build: setup
	@$(CONFIGURE) -DBRIMVALE_WERROR=$(WERROR) -S . -B build >/dev/null

# Everything, tests and benchmarks included.
build: configure-build
	@cmake --build build -j $(JOBS)

# Only what `make run` starts: the client, the launcher, the tool and the local service.
programs: configure-build
	@cmake --build build -j $(JOBS) --target programs

# The format check first: it takes seconds, the build minutes. Every test runs once, in the
# sanitizer build, which catches what the optimised build would and more; a second full build
# only to run them again would double the time CI takes.
test: setup
	@scripts/check_format.sh
	@$(MAKE) --no-print-directory test-asan test-tsan

# Every test (logic, windows, tool, local service, packaging) with warnings as errors, under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	@cmake -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_FLAGS) -DBRIMVALE_GUI=ON -DBRIMVALE_BENCH=OFF -DBRIMVALE_SANITIZE=ON -DBRIMVALE_WERROR=ON -S . -B build-asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The same tests on the optimised build, as `make run` builds it (not part of make test).
test-release: setup
	@$(CONFIGURE) -DBRIMVALE_WERROR=ON -DBRIMVALE_BENCH=OFF -S . -B build-test >/dev/null
	@cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

# The threaded tests (the thumbnail loader, the editor's undo packing, the request runner, the
# HTTP client, the queued asker, the upload run) under ThreadSanitizer. The local service they
# talk to is built here too, so its threads are checked as well.
TSAN_RUN = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
test-tsan: setup
	@cmake -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_FLAGS) -DBRIMVALE_GUI=OFF -DBRIMVALE_BENCH=OFF -DBRIMVALE_FUZZ_REPLAY=OFF -DBRIMVALE_TSAN=ON -S . -B build-tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_library test_editor test_common test_upload brimvale-devservice
	$(TSAN_RUN) build-tsan/tests/test_library --gtest_filter='*Loader*'
	$(TSAN_RUN) build-tsan/tests/test_editor --gtest_filter='*Packed*'
	$(TSAN_RUN) build-tsan/tests/test_common --gtest_filter='RequestRunner*:HttpClient*:QueuedAsker*'
	$(TSAN_RUN) build-tsan/tests/test_upload --gtest_filter='UploadRun*'

run: programs
	@scripts/run.sh "$(PHOTOS)"

# libFuzzer harnesses, FUZZ_SECONDS each (not part of make test).
fuzz: setup
	@CC=clang CXX=clang++ cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_GUI=OFF -DBRIMVALE_FUZZ=ON -S . -B build-fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

screenshot: programs
	@scripts/screenshot.sh

bench: configure-build
	@cmake --build build -j $(JOBS) --target programs benchmarks
	@bench/run.sh
	@bench/cache_run.sh

clean:
	rm -rf build build-test build-asan build-tsan build-fuzz build-deb

# The Debian package, checked by lintian (not part of make test: it builds the programs
# again, in build-deb with Debian's hardening flags).
.PHONY: deb
deb: setup
	@scripts/make_deb.sh
