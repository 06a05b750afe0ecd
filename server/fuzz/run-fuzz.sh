#!/usr/bin/env bash
# Builds the request fuzz target with clang and libFuzzer (address and undefined-behaviour
# sanitizers on) and runs it for RUNS inputs, starting from the checked-in corpus. New inputs it
# finds go to BUILD/corpus, not into the repository; a crash leaves its input in BUILD and fails.
#
#   server/fuzz/run-fuzz.sh [BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-fuzz}
runs=${2:-1000000}
if ! command -v clang++ >/dev/null; then
    echo "run-fuzz: clang++ is needed for libFuzzer (Debian package clang)" >&2
    exit 1
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DPELLORA_FUZZ=ON -DPELLORA_TESTS=OFF -DPELLORA_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target pellora-server-fuzz
mkdir -p "$build/corpus"
cd "$build"
./server/pellora-server-fuzz -runs="$runs" -max_len=300000 -rss_limit_mb=2048 -print_final_stats=1 \
    corpus ../server/fuzz/corpus
