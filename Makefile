# The two commands a newcomer needs:
#   make run    build the game and start it in a window
#   make test   build everything and run the tests (PRESET=asan|debug|release, default debug)
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run sim test bench format clean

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

format:
	find src apps tests bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
