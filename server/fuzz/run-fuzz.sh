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
# clang and its libFuzzer runtime are needed here only, so they are installed here, not by setup.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo=()
    [[ $(id -u) == 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends clang libclang-rt-dev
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
