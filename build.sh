#!/usr/bin/env bash
# build.sh run   - install what is missing, build, install for this user, start the program
# build.sh test  - install what is missing, build, run every test
# build.sh sanitize - the same suite built with the address and undefined-behaviour sanitizers
# build.sh fuzz [SECONDS] - every libFuzzer harness of tests/fuzz for SECONDS (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
mode=${1:-run}

install_deps() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < deps.txt
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# build [TARGET...]: configure build/ and build the targets (all without any).
build() {
    local type=${CIRRO_BUILD_TYPE:-RelWithDebInfo}
    cmake -S . -B build -DCMAKE_BUILD_TYPE="$type" -DCMAKE_INSTALL_PREFIX="${CIRRO_PREFIX:-$HOME/.local}" >/dev/null
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build -j"$(nproc)" "${targets[@]}"
}

install_deps
case "$mode" in
    run)
        # Only what the program needs: the programs, the bundled database
        # and the desktop icons (the other resources are files of data/);
        # tests and benchmarks wait for "test".
        build cirrowend cirro navdata desktop_icons
        cmake --install build >/dev/null
        exec "${CIRRO_PREFIX:-$HOME/.local}/bin/cirrowend-session" "${@:2}"
        ;;
    test)
        build
        cd build && ctest --output-on-failure -j"$(nproc)"
        ;;
    sanitize)
        # The suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
        # in a build folder of its own.
        cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIRRO_SANITIZE=ON \
            -DCIRRO_BUILD_BENCH=OFF >/dev/null
        cmake --build build-sanitize -j"$(nproc)"
        cd build-sanitize
        ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j"$(nproc)"
        ;;
    fuzz)
        # The fuzz harnesses, built with clang in build-fuzz/.
        exec tests/fuzz/run-fuzzers.sh "${2:-5}"
        ;;
    *)
        echo "usage: $0 run|test|sanitize|fuzz [SECONDS]" >&2
        exit 2
        ;;
esac
