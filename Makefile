# The two commands a newcomer needs:
#   make run    build the game and start it in a window
#   make test   build everything and run the tests (PRESET=asan|debug|release, default debug)
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run sim test bench fuzz soak web web-test format format-check tidy clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tilerise
	./build/release/bin/tilerise $(ARGS)

sim: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tilerise-sim
	./build/release/bin/tilerise-sim $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tilerise_bench
	./build/release/bin/tilerise_bench $(ARGS)

# Fuzzes each reader of outside input for FUZZ_SECONDS (clang, libFuzzer, ASan+UBSan).
# Each target runs on a copy of its seed corpus in build/fuzz/corpus/, so what it
# finds stays out of the tree; crash inputs land in build/fuzz/artifacts/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := save_file config time_answer markup script_line

fuzz: deps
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
soak: deps
	cmake --preset asan-opt
	cmake --build --preset asan-opt -j $(JOBS) --target tilerise-sim
	printf 'autoplay %s\n' $(SOAK_TAPS) | \
	  ./build/asan-opt/bin/tilerise-sim --seed $(or $(SEED),1) --check-invariants --script - \
	  > build/asan-opt/soak.trace
	@tail -n 1 build/asan-opt/soak.trace

# The phone-browser build: WebAssembly with Debian's emscripten into dist/web/.
web: deps
	bash scripts/build-web.sh

# The browser test: dist/web/ served on 127.0.0.1, driven in Debian's chromium.
web-test: web
	bash scripts/test-web.sh

format:
	find src apps tests bench fuzz -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# The C++ files as clang-format would leave them; fails naming each file that is not.
format-check:
	find src apps tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -print0 | \
	  xargs -0 clang-format --dry-run -Werror

# .clang-tidy's checks over src/ and apps/ on the debug build's compile database
# (configured here; nothing is built). A finding fails the target. Without
# run-clang-tidy, a plain loop over the database's files (RUN_CLANG_TIDY= forces it).
RUN_CLANG_TIDY ?= $(shell command -v run-clang-tidy-14 || command -v run-clang-tidy)
TIDY_FILES := $(CURDIR)/(src|apps)/
tidy:
	@command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed" >&2; exit 1; }
	cmake --preset debug >/dev/null
	@if [ -n "$(RUN_CLANG_TIDY)" ]; then \
	  $(RUN_CLANG_TIDY) -p build/debug -j $(JOBS) -quiet '$(TIDY_FILES)'; \
	else \
	  sed -n 's/^ *"file": "\(.*\)",*$$/\1/p' build/debug/compile_commands.json | \
	    grep -E '$(TIDY_FILES)' | sort -u | \
	    xargs -P $(JOBS) -n 1 clang-tidy -p build/debug --quiet; \
	fi

clean:
	rm -rf build
