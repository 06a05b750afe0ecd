# The two commands of the quick start, and a few for developers.
#   make play | test | bench | screens | fuzz [BUILD=dir] [JOBS=n]
# Every command builds in BUILD and uses that same folder, so `make test BUILD=dir` builds and tests dir.
BUILD ?= $(or $(PELLORA_BUILD_DIR),build)
JOBS ?= $(or $(PELLORA_JOBS),$(shell nproc 2>/dev/null || echo 2))
export PELLORA_BUILD_DIR := $(BUILD)
export PELLORA_JOBS := $(JOBS)

.PHONY: play test setup bench screens fuzz format clean

# Builds only what it starts (the game and the local server), so the first window comes quickly.
play:
	scripts/setup pellora_play
	scripts/play

test: setup
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

setup:
	scripts/setup

bench: setup
	scripts/bench

# Draws docs/screens again (scripts/screens).
screens:
	scripts/screens

# The server's request fuzz target under libFuzzer for FUZZ_RUNS inputs, in its own clang build.
FUZZ_RUNS ?= 1000000
fuzz:
	scripts/setup --deps
	server/fuzz/run-fuzz.sh build-fuzz $(FUZZ_RUNS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
