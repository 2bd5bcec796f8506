# The two commands a newcomer needs:
#   make run    build the game and start it in a window
#   make test   build everything and run the tests (PRESET=asan|debug|release, default debug)
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run sim test bench fuzz soak web web-test package package-test format format-check tidy clean

all: build

# Each target first installs the packages of its own kind of work
# (scripts/install-deps.sh TARGET; `bash scripts/install-deps.sh --print TARGET`
# lists what is missing without installing). A new target hooks in with its
# deps-NAME prerequisite once NAME is a set of the script (deps-package is ready).
DEPS_TARGETS := run test bench soak fuzz web web-test package format
.PHONY: $(addprefix deps-,$(DEPS_TARGETS))
$(addprefix deps-,$(DEPS_TARGETS)): deps-%:
	@bash scripts/install-deps.sh $*

deps: deps-test

build: deps-test
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# The game alone (preset app, build/app): no test or benchmark libraries needed.
run: deps-run
	cmake --preset app
	cmake --build --preset app -j $(JOBS) --target tilerise
	./build/app/bin/tilerise $(ARGS)

sim: deps-run
	cmake --preset app
	cmake --build --preset app -j $(JOBS) --target tilerise-sim
	./build/app/bin/tilerise-sim $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bench: deps-bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tilerise_bench
	./build/release/bin/tilerise_bench $(ARGS)

# Fuzzes each reader of outside input for FUZZ_SECONDS (clang, libFuzzer, ASan+UBSan).
# Each target runs on a copy of its seed corpus in build/fuzz/corpus/, so what it
# finds stays out of the tree; crash inputs land in build/fuzz/artifacts/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := save_file config time_answer markup script_line

fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  rm -rf build/fuzz/corpus/$$t; mkdir -p build/fuzz/corpus build/fuzz/artifacts/$$t; \
	  cp -r fuzz/corpus/$$t build/fuzz/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  ./build/fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    -artifact_prefix=build/fuzz/artifacts/$$t/ build/fuzz/corpus/$$t; \
	done

# The long soak: the autoplayer under the sanitizers, the game's invariants
# checked after every settled board (SOAK_TAPS, default 100000).
SOAK_TAPS ?= 100000
# An optimised sanitizer build (preset asan-opt): the debug one runs about 1,000
# taps a minute, the optimised one about 3,500.
soak: deps-soak
	cmake --preset asan-opt
	cmake --build --preset asan-opt -j $(JOBS) --target tilerise-sim
	printf 'autoplay %s\n' $(SOAK_TAPS) | \
	  ./build/asan-opt/bin/tilerise-sim --seed $(or $(SEED),1) --check-invariants --script - \
	  > build/asan-opt/soak.trace
	@tail -n 1 build/asan-opt/soak.trace

# The Debian package of the release build: build/release/tilerise_<version>_<arch>.deb.
package: deps-package
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd build/release && cpack -G DEB

# The package unpacked into a scratch root and its game run from there.
package-test: package
	bash packaging/install_test.sh --deb "$$(ls -t build/release/tilerise_*.deb | head -n 1)"

# The phone-browser build: WebAssembly with Debian's emscripten into dist/web/.
web: deps-web
	bash scripts/build-web.sh

# The browser test: dist/web/ served on 127.0.0.1, driven in a headless Chromium.
# Its set (web's, a browser, Node.js 20+ with npm) is checked before the build,
# so a missing Node.js is reported at once, not after the WebAssembly build.
web-test: deps-web-test
	bash scripts/build-web.sh
	bash scripts/test-web.sh

format: deps-format
	find src apps tests bench fuzz -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# The C++ files as clang-format would leave them; fails naming each file that is not.
format-check:
	find src apps tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -print0 | \
	  xargs -0 clang-format --dry-run -Werror

# .clang-tidy's checks over src/ and apps/ on the debug build's compile database
# (configured here; only the generated window icon is built). A finding fails the target. Without
# run-clang-tidy, a plain loop over the database's files (RUN_CLANG_TIDY= forces it).
RUN_CLANG_TIDY ?= $(shell command -v run-clang-tidy-14 || command -v run-clang-tidy)
TIDY_FILES := $(CURDIR)/(src|apps)/
tidy:
	@command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed" >&2; exit 1; }
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target tilerise_icons >/dev/null
	@if [ -n "$(RUN_CLANG_TIDY)" ]; then \
	  $(RUN_CLANG_TIDY) -p build/debug -j $(JOBS) -quiet '$(TIDY_FILES)'; \
	else \
	  sed -n 's/^ *"file": "\(.*\)",*$$/\1/p' build/debug/compile_commands.json | \
	    grep -E '$(TIDY_FILES)' | sort -u | \
	    xargs -P $(JOBS) -n 1 clang-tidy -p build/debug --quiet; \
	fi

clean:
	rm -rf build
