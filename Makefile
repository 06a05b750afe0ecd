# The two commands of the quick start, and a few for developers.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test setup bench fuzz format clean

play: setup
	scripts/play

test: setup
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

setup:
	scripts/setup

bench: setup
	scripts/bench

# The server's request fuzz target under libFuzzer for FUZZ_RUNS inputs (clang).
FUZZ_RUNS ?= 1000000
fuzz: setup
	server/fuzz/run-fuzz.sh build-fuzz $(FUZZ_RUNS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
