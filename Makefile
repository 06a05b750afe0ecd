# The two commands of the quick start, and a few for developers.
#   make play | test | bench | screens | fuzz [BUILD=dir] [JOBS=n]
#   make test-asan   the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (in BUILD-asan)
#   make fuzz        the server's request target, then every game reader's target, for FUZZ_RUNS inputs
#                    (a reader's target stops at 20 minutes too; scripts/fuzz)
#   make fuzz-smoke  each game reader's target over its committed corpus and a few seconds (CI)
#   make balance     the balance report: the bots' runs measured, docs/balance/*.svg and the report's
#                    section of docs/balance.md written again (pellora-sim --report)
#   make soak        200 players for a minute against one server killed and restarted twice
#                    (tools/soak; SOAK_ARGS for another length, docs/reliability.md)
# Every command builds in BUILD and uses that same folder, so `make test BUILD=dir` builds and tests dir.
BUILD ?= $(or $(PELLORA_BUILD_DIR),build)
JOBS ?= $(or $(PELLORA_JOBS),$(shell nproc 2>/dev/null || echo 2))
export PELLORA_BUILD_DIR := $(BUILD)
export PELLORA_JOBS := $(JOBS)

ASAN_BUILD ?= $(BUILD)-asan

.PHONY: play test test-asan fuzz fuzz-smoke setup bench screens balance soak format clean

# Builds only what it starts (the game and the local server), so the first window comes quickly.
play:
	scripts/setup pellora_play
	scripts/play

test: setup
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

setup:
	scripts/setup

# Any fault either sanitizer finds stops the program that meets it, so its test fails.
test-asan:
	scripts/setup --deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLORA_SANITIZE=ON -DPELLORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 1800

fuzz-smoke:
	scripts/fuzz --smoke

bench: setup
	scripts/bench

# Plays the report's cases on two workers (a few minutes; the figures do not depend on the number).
balance:
	scripts/setup pellora-sim
	$(BUILD)/pellora-sim --report docs/balance --into docs/balance.md --jobs 2

# The soak's short form: every acknowledged save, score and grant must survive the kills once.
SOAK_ARGS ?= --players 200 --seconds 60 --kill-every 25
soak:
	scripts/setup pellora-soak
	$(BUILD)/tools/pellora-soak $(SOAK_ARGS)

# Draws docs/screens again (scripts/screens).
screens:
	scripts/screens

# The server's request fuzz target and the game readers' targets under libFuzzer for FUZZ_RUNS
# inputs each, in one clang build (build-fuzz); the server's script installs clang when missing.
FUZZ_RUNS ?= 1000000
fuzz:
	scripts/setup --deps
	server/fuzz/run-fuzz.sh build-fuzz $(FUZZ_RUNS)
	FUZZ_RUNS=$(FUZZ_RUNS) PELLORA_FUZZ_BUILD=build-fuzz scripts/fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
