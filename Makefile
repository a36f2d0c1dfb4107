# The two commands of the README, plus a few for developers.
#   make run    build the release game and play it (headless with the bot when there is no display)
#   make test   build the debug (sanitised) preset and run every test
#   make bench  build the release preset and run the benchmarks
#   make fuzz   build the libFuzzer targets with clang-14
#   make soak   the bot plays the stage catalogue for a long time (not part of make test):
#               GAMES games side by side, FRAMES frames each, on the release build, or on the
#               sanitised debug build with SOAK_BUILD=debug; prints stages won and lost, memory
#               at the start, middle and end, and the error lines
# JOBS=N sets the parallel build jobs (default: every core); ARGS="..." goes to the game on
# make run, e.g. make run ARGS="--seed 7 --frames 600".

SHELL := /bin/bash
MAKEFLAGS += --no-print-directory

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FRAMES ?= 100000
GAMES ?= 4
SOAK_BUILD ?= release

.PHONY: run test bench fuzz soak deps configure-debug configure-release format clean

deps:
	@./scripts/install-deps.sh

configure-release: deps
	@cmake --preset release >/dev/null

configure-debug: deps
	@cmake --preset debug >/dev/null

run: configure-release
	@cmake --build --preset release -j $(JOBS) --target throng
	@./scripts/run-game.sh build/release/app/throng $(ARGS)

test: configure-debug
	@cmake --build --preset debug -j $(JOBS)
	@cd build/debug && ctest -j $(JOBS) --output-on-failure --timeout 300

bench: configure-release
	@cmake --build --preset release -j $(JOBS)
	@./scripts/run-bench.sh build/release/bench

fuzz: deps
	@./scripts/install-deps.sh --fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTHRONG_BUILD_FUZZ=ON -DTHRONG_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@./scripts/run-fuzz.sh build/fuzz

soak: configure-$(SOAK_BUILD)
	@cmake --build --preset $(SOAK_BUILD) -j $(JOBS) --target throng
	@python3 tools/soak/soak.py --binary build/$(SOAK_BUILD)/app/throng --frames $(FRAMES) --games $(GAMES)

format:
	@python3 tools/format/check_format.py --fix

clean:
	@rm -rf build
