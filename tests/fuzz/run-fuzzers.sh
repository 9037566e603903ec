#!/bin/sh
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour
# sanitizers) in their own build folder and runs each for SECONDS on its
# seed corpus and its regression inputs. Fails when any harness finds a
# crash, a leak, a hang or undefined behaviour; the input is then left in
# the work folder's artifacts/ (copy it to tests/fuzz/regressions/<harness>/
# once fixed).
#
#   tests/fuzz/run-fuzzers.sh [SECONDS] [HARNESS...]     (default 5 s, all)
#
# Environment: CIRRO_FUZZ_BUILD (build folder, default build-fuzz),
# CIRRO_FUZZ_WORK (work folder: grown corpora, artifacts, logs; default
# BUILD/fuzz-work), CIRRO_FUZZ_JOBS (build jobs, default 6),
# CIRRO_FUZZ_ARGS (more libFuzzer options, e.g. "-workers=4 -jobs=4").
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-5}
[ $# -gt 0 ] && shift
case $seconds in ''|*[!0-9]*) echo "run-fuzzers: SECONDS must be a whole number" >&2; exit 2;; esac
build=${CIRRO_FUZZ_BUILD:-$root/build-fuzz}
work=${CIRRO_FUZZ_WORK:-$build/fuzz-work}
jobs=${CIRRO_FUZZ_JOBS:-6}

command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is not installed" >&2; exit 2; }
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCIRRO_BUILD_FUZZERS=ON -DCIRRO_BUILD_TESTS=OFF -DCIRRO_BUILD_BENCH=OFF -DCIRRO_WITH_SDL=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target fuzzers >"$build/fuzz-build.log" 2>&1 || {
    tail -n 40 "$build/fuzz-build.log" >&2
    echo "run-fuzzers: build failed (log: $build/fuzz-build.log)" >&2
    exit 2
}

if [ $# -eq 0 ]; then
    set -- $(cd "$here/corpus" && ls)
fi

# Sanitizer reports end the run; leaks are reported by libFuzzer itself.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:abort_on_error=1}

failed=""
mkdir -p "$work"
cd "$work"  # libFuzzer's -jobs write their fuzz-N.log files here
for harness in "$@"; do
    program=$build/tests/fuzz/fuzz_$harness
    [ -x "$program" ] || { echo "run-fuzzers: no harness $harness" >&2; exit 2; }
    mkdir -p "$work/corpus/$harness" "$work/artifacts/$harness"
    seeds="$here/corpus/$harness"
    [ -d "$here/regressions/$harness" ] && seeds="$seeds $here/regressions/$harness"
    log=$work/$harness.log
    # The first folder takes what the run finds; the tree's seeds stay as they are.
    # shellcheck disable=SC2086
    if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/$harness/" ${CIRRO_FUZZ_ARGS:-} \
        "$work/corpus/$harness" $seeds >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s += $1} END {print s + 0}')
        printf '%-14s ok     %10s runs\n' "$harness" "$runs"
    else
        printf '%-14s FAILED (log: %s)\n' "$harness" "$log"
        grep -m 3 -E 'ERROR|runtime error|Test unit written' "$log" | sed 's/^/    /' || true
        failed="$failed $harness"
    fi
done

if [ -n "$failed" ]; then
    echo "run-fuzzers: findings in:$failed (inputs under $work/artifacts)" >&2
    exit 1
fi
